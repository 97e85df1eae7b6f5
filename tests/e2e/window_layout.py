"""Where the window's controls lie, so that real clicks land on them.

Controls of the option panel are placed relative to that panel, which starts at column 640 of
the window's client area; controls inside a group box are placed relative to the group's client
area. Where that client area begins inside the drawn group box is the toolkit's affair, so it is
read from the window's Designer form: the offset by which the form moved the group's children.
`group_offsets` also checks that every child of a group moved by the same offset, and that the
panel's own controls stand where they belong.
"""

import xml.etree.ElementTree as ElementTree

IMAGE = (2, 2, 636, 600)  # the picture, in the client area
PANEL = (640, 0)          # the option panel's origin

# Controls of the option panel: (left, top, width, height), relative to the panel.
PANEL_CONTROLS = {
    "CbAngle": (104, 6, 63, 23),
    "EdPts": (76, 36, 69, 23),
    "GrCoul": (10, 71, 154, 78),
    "EdZoom": (48, 157, 64, 23),
    "SpMoins": (114, 156, 23, 25),
    "SpPlus": (137, 156, 23, 25),
    "GrTr": (10, 192, 154, 82),
    "GrRotations": (2, 282, 170, 121),
    "SpObj1": (10, 419, 154, 22),
    "SpObj2": (10, 441, 62, 22),
    "SpObj3": (72, 441, 92, 22),
    "SpObj4": (10, 463, 76, 22),
    "SpObjet5": (86, 463, 78, 22),
    "SpObjet7": (10, 485, 54, 22),
    "SpObj6": (64, 485, 100, 22),
    "SpObjet10": (10, 515, 149, 22),
    "SpObj11": (10, 537, 154, 22),
    "SpSauve": (10, 572, 94, 22),
    "SpQuitter": (104, 572, 60, 22),
}

# Controls inside the three groups, relative to their group's client area.
GROUP_CONTROLS = {
    "GrCoul": {
        "SpSatMoins": (64, 3, 23, 25),
        "SpSatPlus": (87, 3, 23, 25),
        "EdSat": (110, 4, 32, 23),
        "SpLumMoins": (64, 28, 23, 25),
        "SpLumPlus": (87, 28, 23, 25),
        "EdLum": (110, 29, 32, 23),
    },
    "GrTr": {
        "RdP": (12, 0, 57, 19),
        "Rd4P": (12, 19, 62, 19),
        "RdR": (12, 38, 72, 19),
        "CkRGB": (88, 6, 42, 19),
        "CkTrace": (88, 25, 63, 19),
    },
    "GrRotations": {
        "SpRotXMoins": (4, 8, 24, 22),
        "SpRotXPlus": (28, 8, 24, 22),
        "SpX90": (52, 8, 30, 22),
        "PaAutoXMoins": (82, 8, 40, 22),
        "PaAutoXPlus": (122, 8, 36, 22),
        "SpRotYMoins": (4, 30, 24, 22),
        "SpRotYPlus": (28, 30, 24, 22),
        "SpY90": (52, 30, 30, 22),
        "PaAutoYMoins": (82, 30, 40, 22),
        "PaAutoYPlus": (122, 30, 36, 22),
        "SpRotZMoins": (4, 52, 24, 22),
        "SpRotZplus": (28, 52, 23, 22),
        "SpZ90": (51, 52, 30, 22),
        "PaAutoZMoins": (81, 52, 40, 22),
        "PaAutoZPlus": (121, 52, 37, 22),
        "PaAutoXYZ": (4, 74, 154, 22),
    },
}


class LayoutError(AssertionError):
    pass


def _form_geometries(ui_path):
    """name -> (left, top, width, height, parent name) for every widget of the form that has a
    geometry of its own."""
    root = ElementTree.parse(ui_path).getroot()
    found = {}

    def walk(element, parent):
        for child in element:
            if child.tag == "widget":
                name = child.get("name")
                rect = child.find("./property[@name='geometry']/rect")
                if rect is not None:
                    values = [int(rect.findtext(k, "0")) for k in ("x", "y", "width", "height")]
                    found[name] = (*values, parent)
                walk(child, name)
            elif child.tag in ("layout", "item"):
                walk(child, parent)

    walk(root, None)
    return found


def group_offsets(ui_path):
    """For each group box, the offset of its client area inside it, as the form has it, and the
    list of layout faults found on the way (empty when the form matches the layout)."""
    form = _form_geometries(ui_path)
    faults = []
    for name, (x, y, w, h) in PANEL_CONTROLS.items():
        got = form.get(name)
        if got is None:
            faults.append(f"{name} is not in the form")
        elif got[:4] != (x, y, w, h):
            faults.append(f"{name} at {got[:4]} in the form, not {(x, y, w, h)}")
    offsets = {}
    for group, children in GROUP_CONTROLS.items():
        moved = set()
        for name, (x, y, w, h) in children.items():
            got = form.get(name)
            if got is None:
                faults.append(f"{name} is not in the form")
                continue
            if got[4] != group:
                faults.append(f"{name} is in {got[4]}, not in {group}")
            if got[2:4] != (w, h):
                faults.append(f"{name} is {got[2]}x{got[3]} in the form, not {w}x{h}")
            moved.add((got[0] - x, got[1] - y))
        if len(moved) != 1:
            faults.append(f"the children of {group} are not moved by one offset: {sorted(moved)}")
        offsets[group] = min(moved) if moved else (0, 0)
    return offsets, faults


class Layout:
    """Client-area rectangles and click points of the controls."""

    def __init__(self, offsets):
        self.offsets = offsets

    def rect(self, name):
        if name in PANEL_CONTROLS:
            x, y, w, h = PANEL_CONTROLS[name]
            return PANEL[0] + x, PANEL[1] + y, w, h
        for group, children in GROUP_CONTROLS.items():
            if name in children:
                gx, gy, _, _ = self.rect(group)
                ox, oy = self.offsets[group]
                x, y, w, h = children[name]
                return gx + ox + x, gy + oy + y, w, h
        raise KeyError(name)

    def centre(self, name):
        x, y, w, h = self.rect(name)
        return x + w // 2, y + h // 2

    def left_middle(self, name, inset=6):
        """A point near the left edge: radio buttons and check boxes react on their box."""
        x, y, w, h = self.rect(name)
        return x + inset, y + h // 2

    @staticmethod
    def image_centre():
        x, y, w, h = IMAGE
        return x + w // 2, y + h // 2
