"""What the real-window scripts work out about point sets without the core."""


def centred(points):
    """The points moved so that the middle of their bounding box (min/2 + max/2) is the origin."""
    middle = [min(p[a] for p in points) / 2 + max(p[a] for p in points) / 2 for a in range(3)]
    return [tuple(p[a] - middle[a] for a in range(3)) for p in points]
