"""Where a window of the running program shows its controls, read from the
program's accessibility tree (AT-SPI) as a screen reader reads it.

    control_rect.py [--wait SECONDS] TITLE CONTROL...

TITLE is the exact title of a shown window. A CONTROL is the accessible name
a screen reader hears for it (a button's caption, a label's text, the name
the window gives a picture), with these additions:

    ROLE:NAME   only objects of this role ("push button", "radio button", ...)
    NAME*       any name that begins so, for texts that change ("You scored*")
    NAME#N      the Nth of the objects so named, counted from the left

Names are compared with their spaces evened out. Only what is on screen
counts: a control that is hidden, or lies outside the window, is not there.
Every object a CONTROL names is taken, so "Coin card" names both cards of a
two-card drill.

Prints "LEFT TOP WIDTH HEIGHT ROLE": the rectangle that holds every control
named, from the top left of the window (its menu bar included), and the role
of the first. Exit status 0: printed; 1: a control was not there within the
wait (none by default); 2: wrong use; 77: no accessibility bus or bindings.
"""

import re
import sys
import time

USAGE = 2
MISSING = 1
NO_BUS = 77


def evened(text):
    return " ".join((text or "").split())


class Wanted:
    def __init__(self, text):
        self.role = None
        self.index = None
        match = re.fullmatch(r"(.*)#([0-9]+)", text)
        if match:
            text, self.index = match.group(1), int(match.group(2))
        for role in ("push button", "radio button", "check box", "label", "notification", "text", "panel",
                     "filler", "canvas", "image", "frame"):
            if text.startswith(role + ":"):
                self.role, text = role, text[len(role) + 1:]
                break
        self.prefix = text.endswith("*")
        self.name = evened(text[:-1] if self.prefix else text)

    def matches(self, name, role):
        if self.role is not None and role != self.role:
            return False
        name = evened(name)
        return name.startswith(self.name) if self.prefix else name == self.name


def main(arguments):
    wait = 0.0
    if len(arguments) >= 2 and arguments[0] == "--wait":
        wait = float(arguments[1])
        arguments = arguments[2:]
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return USAGE
    title, wanted_controls = arguments[0], [Wanted(text) for text in arguments[1:]]

    try:
        import pyatspi
    except ImportError as error:
        print("no Python bindings for the accessibility bus: %s" % error, file=sys.stderr)
        return NO_BUS

    def extents(node):
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def window_titled():
        for app in pyatspi.Registry.getDesktop(0):
            if app is None:
                continue
            for window in app:
                if window is not None and window.name == title \
                        and window.getState().contains(pyatspi.STATE_SHOWING):
                    return window
        return None

    def on_screen(node, frame):
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            return None
        x, y, w, h = extents(node)
        fx, fy, fw, fh = frame
        if w <= 0 or h <= 0 or x >= fx + fw or y >= fy + fh or x + w <= fx or y + h <= fy:
            return None
        return x, y, w, h

    def look():
        window = window_titled()
        if window is None:
            return None, "no shown window \"%s\"" % title
        frame = extents(window)
        found = [[] for _ in wanted_controls]
        stack = [window[i] for i in range(window.childCount)]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            try:
                name, role = node.name, node.getRoleName()
                for i, text in enumerate(wanted_controls):
                    if text.matches(name, role):
                        box = on_screen(node, frame)
                        if box is not None:
                            found[i].append((box, role))
                stack.extend(node[i] for i in range(node.childCount))
            except Exception:  # an object may go away while it is read
                continue
        boxes = []
        for text, hits in zip(wanted_controls, found):
            hits.sort(key=lambda hit: (hit[0][0], hit[0][1]))
            if text.index is not None:
                hits = hits[text.index - 1:text.index]
            if not hits:
                return None, "\"%s\" shows no control \"%s\"" % (title, text.name)
            boxes.extend(hits)
        left = min(box[0] for box, _ in boxes)
        top = min(box[1] for box, _ in boxes)
        right = max(box[0] + box[2] for box, _ in boxes)
        bottom = max(box[1] + box[3] for box, _ in boxes)
        return (left - frame[0], top - frame[1], right - left, bottom - top, boxes[0][1]), None

    deadline = time.monotonic() + wait
    while True:
        try:
            rect, why = look()
        except Exception as error:  # the bus itself did not answer
            rect, why = None, "the accessibility bus did not answer: %s" % error
        if rect is not None:
            print("%d %d %d %d %s" % rect)
            return 0
        if time.monotonic() >= deadline:
            print(why, file=sys.stderr)
            return MISSING
        time.sleep(0.2)


sys.exit(main(sys.argv[1:]))
