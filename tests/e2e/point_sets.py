"""What the real-window scripts work out about point sets without the core."""


def box_middle(points):
    """The middle of the points' bounding box, min/2 + max/2 on each axis."""
    return [min(p[a] for p in points) / 2 + max(p[a] for p in points) / 2 for a in range(3)]


def centred(points):
    """The points moved so that the middle of their bounding box is the origin."""
    middle = box_middle(points)
    return [tuple(p[a] - middle[a] for a in range(3)) for p in points]


def moved_by(points, offset):
    """The points moved by the offset: centred ones back into the coordinates of their file."""
    return [tuple(p[a] + offset[a] for a in range(3)) for p in points]
