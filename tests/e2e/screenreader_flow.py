"""What a screen reader hears from a drill window, read the way one reads it:
through the accessibility bus (AT-SPI), from outside the program's process.

    screenreader_flow.py HOST ARTIFACTS_DIR

HOST shows the program's real drill windows on cards this script names
(tests/app/screenreaderhost.cpp). Run inside a private session bus
(dbus-run-session) on an X server; this script starts the accessibility bus
launcher itself. Exit status 0: every check passed; 1: a check failed; 77:
the accessibility bus or its Python bindings are not there.
"""

import os
import re
import subprocess
import sys
import time

HOST, ARTIFACTS = sys.argv[1], sys.argv[2]
WAIT_SECONDS = 15
NO_BUS = 77

# The cards this script shows, as their pictures show them: how many coins
# of each kind lie on them, and what a pupil who cannot see them should hear.
CARDS = {
    5: {"said": "2 pennies heads up, 2 nickels tails up, 1 quarter heads up",
        "coins": {("heads", "pennies"): 2, ("tails", "nickels"): 2, ("heads", "quarters"): 1}},
    9: {"said": "1 penny heads up, 2 pennies tails up",
        "coins": {("heads", "pennies"): 1, ("tails", "pennies"): 2}},
    12: {"said": "2 dimes heads up, 6 dimes tails up, 1 quarter heads up"},
    46: {"said": "6 quarters heads up"},
}

failures = []
passes = []


def passed(what):
    print("ok   " + what, flush=True)
    passes.append(what)


def failed(what):
    print("FAIL " + what, file=sys.stderr, flush=True)
    failures.append(what)


def check(condition, what, seen=None):
    if condition:
        passed(what)
    else:
        failed(what + ("" if seen is None else " (seen: %r)" % (seen,)))
    return condition


def start_accessibility_bus(log):
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=log, stderr=log)
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                               capture_output=True, timeout=5)
        if reply.returncode == 0 and b"unix:" in reply.stdout:
            return launcher
        time.sleep(0.1)
    launcher.terminate()
    launcher.wait(timeout=10)
    return None


launcher_log = open(os.path.join(ARTIFACTS, "at-spi-bus-launcher.txt"), "w")
launcher = start_accessibility_bus(launcher_log)
if launcher is None:
    print("the accessibility bus did not start (log: at-spi-bus-launcher.txt)", file=sys.stderr)
    sys.exit(NO_BUS)

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as error:
    launcher.terminate()
    print("no Python bindings for the accessibility bus: %s" % error, file=sys.stderr)
    sys.exit(NO_BUS)

events = []


def record(event):
    try:
        source = event.source
        events.append({"type": event.type, "detail1": event.detail1, "name": source.name,
                       "role": source.getRoleName(), "description": source.description})
    except Exception as error:  # the object may be gone already
        events.append({"type": event.type, "detail1": event.detail1, "error": str(error)})


for event_type in ("object:state-changed:showing", "object:property-change:accessible-name",
                   "object:property-change:accessible-description"):
    pyatspi.Registry.registerEventListener(record, event_type)


def pump(until, seconds=WAIT_SECONDS):
    """Delivers the bus's events until `until()` holds; False on time-out."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if until():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)


def find_all(root, wanted):
    found = []
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        try:
            if wanted(node):
                found.append(node)
            stack.extend(node[i] for i in range(node.childCount))
        except Exception:
            continue
    return found


def find_window(title):
    """The program's frame with this title, waited for."""
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for window in app:
                if window is not None and window.name == title:
                    found.append(window)
                    return True
        return False
    pump(look)
    return found[0] if found else None


def named(window, name, role=None):
    hits = find_all(window, lambda n: n.name == name and (role is None or n.getRoleName() == role))
    return hits[0] if hits else None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def press(node):
    action = node.queryAction()
    action.doAction(0)


def event_seen(kind, **fields):
    return any(e["type"] == kind and all(e.get(k) == v for k, v in fields.items()) for e in events)


def left_edge(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x


def screenshot(name):
    subprocess.run(["import", "-window", "root", os.path.join(ARTIFACTS, name + ".png")], check=False)


class Host:
    def __init__(self, exercise, deck1, deck2=""):
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.log = open(os.path.join(ARTIFACTS, "host-%s.txt" % exercise), "w")
        self.process = subprocess.Popen([HOST, exercise, deck1, deck2], env=environment, stdin=subprocess.PIPE,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    def stop(self):
        # Closing its input ends the host normally, so it cleans up after itself.
        self.process.stdin.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


def asked_count(card, question):
    """How many coins of the kind the question names lie on the card."""
    match = re.fullmatch(r"Count the (heads|tails) up ([a-z ]+)\.", question or "")
    if not check(match is not None, "the question reads as an Identify Coins question", question):
        return None
    return CARDS[card]["coins"].get((match.group(1), match.group(2)), 0)


def identify_coins_is_heard():
    """One card: its coins, the correct answer after a wrong one, the next
    card, and the score after a right one."""
    host = Host("IDCurrencyAll", "5,9")
    try:
        window = find_window("Tillwise - Identify Coins")
        if not check(window is not None, "the Identify Coins window is on the accessibility bus"):
            return
        canvas = named(window, "Coin card")
        if not check(canvas is not None, "the card picture is named \"Coin card\""):
            return
        check(canvas.description == CARDS[5]["said"], "the card picture describes card 5's coins", canvas.description)

        labels = find_all(window, lambda n: n.getRoleName() == "label" and n.name.startswith("Count the "))
        question = labels[0].name if labels else None
        count = asked_count(5, question)
        if count is None:
            return

        # A wrong count: the correct one appears, and is announced.
        events.clear()
        press(named(window, str(count + 1), "push button"))
        correction = "The correct answer was %d." % count
        heard = pump(lambda: event_seen("object:state-changed:showing", detail1=1, name=correction,
                                        role="notification"))
        check(heard, "the correct answer is announced as a notification: " + correction,
              [e for e in events if e["type"].endswith("showing")])
        pump(lambda: event_seen("object:property-change:accessible-name", name="Questions Remaining: 9"))
        check(event_seen("object:property-change:accessible-name", name="Questions Remaining: 9"),
              "the count of questions left is announced as it changes",
              [e for e in events if e["type"].endswith("accessible-name")])
        screenshot("identify-coins-correction")

        # OK: the next card, described anew.
        events.clear()
        press(named(window, "OK", "push button"))
        changed = pump(lambda: event_seen("object:property-change:accessible-description",
                                          description=CARDS[9]["said"]))
        check(changed, "the new card's description is announced as it changes",
              [e for e in events if e["type"].endswith("description")])
        check(canvas.description == CARDS[9]["said"], "the card picture describes card 9's coins", canvas.description)
        notification = named(window, correction, "notification")
        check(notification is not None and not showing(notification), "the correct answer is no longer showing")

        # A right count: the score goes up, and is announced.
        labels = find_all(window, lambda n: n.getRoleName() == "label" and n.name.startswith("Count the "))
        count = asked_count(9, labels[0].name if labels else None)
        if count is None:
            return
        events.clear()
        press(named(window, str(count), "push button"))
        scored = pump(lambda: event_seen("object:property-change:accessible-name", name="Score: 1"))
        check(scored, "the new score is announced as it changes",
              [e for e in events if e["type"].endswith("accessible-name")])
    finally:
        host.stop()


def add_money_is_heard():
    """Two cards: each picture describes its own card."""
    host = Host("AddMoneyMoreDollar", "46", "12")
    try:
        window = find_window("Tillwise - Add Money")
        if not check(window is not None, "the Add Money window is on the accessibility bus"):
            return
        canvases = sorted(find_all(window, lambda n: n.name == "Coin card"), key=left_edge)
        said = [c.description for c in canvases]
        check(said == [CARDS[46]["said"], CARDS[12]["said"]],
              "the left picture describes card 46 and the right one card 12", said)
        screenshot("add-money")
    finally:
        host.stop()


try:
    identify_coins_is_heard()
    add_money_is_heard()
finally:
    launcher.terminate()
    try:
        launcher.wait(timeout=10)
    except subprocess.TimeoutExpired:
        launcher.kill()
    launcher_log.close()

print("screen reader checks: %d passed, %d failed" % (len(passes), len(failures)))
sys.exit(1 if failures else 0)
