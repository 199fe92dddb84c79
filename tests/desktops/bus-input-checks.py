#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""bus-input-checks.py PROGRAM

The accessibility bus as an input, from a client that means no good: on the
real program on the X11 display $DISPLAY, it calls every method of every
AT-SPI interface on the window, the net, its positions and a button, whether
the object offers that interface or not, with arguments out of range,
negative, of the wrong kind or missing. The program must answer every call
and stay alive. A careful client is answered too: each method and property
that an object describes, asked as described with arguments in range, gets
an answer of the described type, not an error. Then, with "Transition cannot
fire!" open, it presses, toggles and focuses everything: when the box
closes, the net, the mode and the controls are as they were. Prints one "ok"
or "not ok" line a check (TAP).
"""

import os
import sys
import time
import xml.etree.ElementTree as ElementTree

from gi.repository import Gio, GLib

from a11yclient import PROGRAM_TITLE, act, check, find, find_net, key, pyatspi, run_checks, wait_for

ROOT = "/org/a11y/atspi/accessible/root"
LARGE, SMALL = 2**31 - 1, -2**31
INDICES = [-1, SMALL, LARGE, 312, 13, 24, 0]
PAIRS = [(-1, -1), (13, 0), (0, 24), (LARGE, LARGE), (SMALL, 0), (0, SMALL), (12, 23)]
COORDS = [0, 1, 2, 99, -1]  # screen, window, parent, and none of them

# Each interface's methods with the arguments to try: (method, signature, argument tuples).
METHODS = {
    "org.a11y.atspi.Accessible": [
        ("GetChildAtIndex", "(i)", [(i,) for i in INDICES]),
        ("GetChildren", None, [()]), ("GetIndexInParent", None, [()]), ("GetRelationSet", None, [()]),
        ("GetRole", None, [()]), ("GetRoleName", None, [()]), ("GetLocalizedRoleName", None, [()]),
        ("GetState", None, [()]), ("GetAttributes", None, [()]), ("GetApplication", None, [()]),
        ("GetInterfaces", None, [()]),
    ],
    "org.a11y.atspi.Table": [
        (m, "(ii)", PAIRS) for m in ("GetAccessibleAt", "GetIndexAt", "GetRowExtentAt", "GetColumnExtentAt",
                                      "IsSelected")
    ] + [
        (m, "(i)", [(i,) for i in INDICES]) for m in (
            "GetRowAtIndex", "GetColumnAtIndex", "GetRowDescription", "GetColumnDescription", "GetRowHeader",
            "GetColumnHeader", "IsRowSelected", "IsColumnSelected", "AddRowSelection", "AddColumnSelection",
            "RemoveRowSelection", "RemoveColumnSelection", "GetRowColumnExtentsAtIndex")
    ] + [("GetSelectedRows", None, [()]), ("GetSelectedColumns", None, [()])],
    "org.a11y.atspi.TableCell": [
        ("GetRowColumnSpan", None, [()]), ("GetRowHeaderCells", None, [()]), ("GetColumnHeaderCells", None, [()]),
    ],
    "org.a11y.atspi.Component": [
        ("Contains", "(iiu)", [(x, y, c) for (x, y) in PAIRS for c in (0, 99)]),
        ("GetAccessibleAtPoint", "(iiu)", [(x, y, c) for (x, y) in PAIRS for c in COORDS if c >= 0]),
        ("GetExtents", "(u)", [(c,) for c in COORDS if c >= 0]),
        ("GetPosition", "(u)", [(c,) for c in COORDS if c >= 0]),
        ("GetSize", None, [()]), ("GetLayer", None, [()]), ("GetMDIZOrder", None, [()]), ("GetAlpha", None, [()]),
        ("SetExtents", "(iiiiu)", [(SMALL, SMALL, LARGE, LARGE, 0), (-1, -1, -1, -1, 99)]),
        ("SetPosition", "(iiu)", [(SMALL, LARGE, 0)]), ("SetSize", "(ii)", [(-5, LARGE)]),
        ("ScrollTo", "(u)", [(99,)]), ("ScrollToPoint", "(uii)", [(0, SMALL, LARGE)]),
    ],
    "org.a11y.atspi.Action": [
        (m, "(i)", [(i,) for i in INDICES if i not in (0, 13)]) for m in (
            "GetName", "GetLocalizedName", "GetDescription", "GetKeyBinding", "DoAction")
    ] + [("GetActions", None, [()])],
    "org.a11y.atspi.Text": [
        ("GetText", "(ii)", PAIRS), ("SetCaretOffset", "(i)", [(-1,)]), ("GetCharacterAtOffset", "(i)", [(LARGE,)]),
        ("GetStringAtOffset", "(iu)", [(SMALL, 99)]), ("GetNSelections", None, [()]),
    ],
    "org.a11y.atspi.EditableText": [("SetTextContents", "(s)", [("x",)]), ("DeleteText", "(ii)", [(0, LARGE)])],
    "org.a11y.atspi.Selection": [
        (m, "(i)", [(i,) for i in INDICES]) for m in ("GetSelectedChild", "SelectChild", "DeselectSelectedChild",
                                                       "IsChildSelected", "DeselectChild")
    ] + [("SelectAll", None, [()]), ("ClearSelection", None, [()])],
    "org.a11y.atspi.Image": [("GetImageExtents", "(u)", [(99,)]), ("GetImagePosition", "(u)", [(0,)])],
    "org.a11y.atspi.Value": [("GetCurrentValue", None, [()])],
}

# Properties read, and written with what no object takes.
PROPERTIES = {
    "org.a11y.atspi.Table": ["NRows", "NColumns", "Caption", "Summary", "NSelectedRows", "NSelectedColumns"],
    "org.a11y.atspi.TableCell": ["Position", "RowSpan", "ColumnSpan", "Table"],
    "org.a11y.atspi.Action": ["NActions"],
    "org.a11y.atspi.Value": ["CurrentValue", "MinimumValue", "MaximumValue", "MinimumIncrement"],
    "org.a11y.atspi.Accessible": ["Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId"],
}
WRITES = [GLib.Variant("d", v) for v in (-5.0, 1e300, float("nan"), float("inf"))] + [GLib.Variant("s", "x")]


class Bus:
    """Raw calls on the accessibility bus: whatever the object offers."""

    def __init__(self, bus_name):
        self.name = bus_name
        self.connection = Gio.DBusConnection.new_for_address_sync(
            os.environ["AT_SPI_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self.unanswered = []  # calls the program never answered

    def call(self, path, interface, method, signature, arguments):
        parameters = GLib.Variant(signature, arguments) if signature else None
        try:
            self.connection.call_sync(self.name, path, interface, method, parameters, None,
                                      Gio.DBusCallFlags.NONE, 5000, None)
        except GLib.Error as error:  # an error is an answer; silence or a vanished peer is not
            if any(word in error.message for word in ("Timeout", "NoReply", "did not receive", "not provided by",
                                                       "ServiceUnknown", "Disconnected")):
                self.unanswered.append(f"{interface}.{method}{arguments} on {path}: {error.message}")

    def answer(self, path, interface, method, signature, arguments):
        """The type of the answer, as a D-Bus signature "(...)", with a
        variant's own type after a slash; or the error."""
        parameters = GLib.Variant(signature, arguments) if signature else None
        try:
            reply = self.connection.call_sync(self.name, path, interface, method, parameters, None,
                                              Gio.DBusCallFlags.NONE, 5000, None)
        except GLib.Error as error:
            return error.message
        got = reply.get_type_string()
        if got == "(v)":
            got += "/" + reply.get_child_value(0).get_variant().get_type_string()
        return got

    def description(self, path):
        """What an object says it offers, from its own introspection: for each
        (interface, method) its argument types and its answer's, each as
        "(...)"; for each (interface, property) its type."""
        methods, properties = {}, {}
        xml = self.connection.call_sync(self.name, path, "org.freedesktop.DBus.Introspectable", "Introspect", None,
                                        None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        for interface in ElementTree.fromstring(xml).iter("interface"):
            name = interface.get("name")
            for method in interface.iter("method"):
                arguments = method.findall("arg")
                methods[(name, method.get("name"))] = tuple(
                    "(" + "".join(a.get("type") for a in arguments if a.get("direction", "in") == way) + ")"
                    for way in ("in", "out"))
            for prop in interface.iter("property"):
                properties[(name, prop.get("name"))] = prop.get("type")
        return methods, properties

    def alive(self):
        """Whether the program still answers: its application object tells its role."""
        try:
            self.connection.call_sync(self.name, ROOT, "org.a11y.atspi.Accessible", "GetRole", None, None,
                                      Gio.DBusCallFlags.NONE, 5000, None)
            return True
        except GLib.Error:
            return False


def every_call(bus, paths):
    """Every method and property of every interface on each object; whether
    the program answered them all and lives."""
    for path in paths:
        for interface, methods in METHODS.items():
            for method, signature, argument_lists in methods:
                if interface == "org.a11y.atspi.Action" and method == "DoAction" and path != paths[0]:
                    continue  # out-of-range indices only, on one object, below
                for arguments in argument_lists:
                    bus.call(path, interface, method, signature, arguments)
                # Missing and foreign arguments to anything that takes some.
                if signature:
                    bus.call(path, interface, method, None, ())
                    if method != "DoAction" and interface != "org.a11y.atspi.EditableText":
                        bus.call(path, interface, method, "(s)", ("foreign",))
        for interface, names in PROPERTIES.items():
            for name in names:
                bus.call(path, "org.freedesktop.DBus.Properties", "Get", "(ss)", (interface, name))
        for value in WRITES:
            bus.call(path, "org.freedesktop.DBus.Properties", "Set", "(ssv)",
                     ("org.a11y.atspi.Value", "CurrentValue", value))
        bus.call(path, "org.freedesktop.DBus.Properties", "GetAll", "(s)", ("org.a11y.atspi.NoSuchInterface",))
        bus.call(path, "org.a11y.atspi.NoSuchInterface", "NoSuchMethod", None, ())
        if not bus.alive():
            return False
    return True


def careful_calls(bus, path):
    """Each method and property the object describes, asked as described,
    with arguments in range for that object: (interface, method, signature,
    arguments, the answer's type). Actions are named, not done: doing one is
    checked elsewhere."""
    methods, properties = bus.description(path)
    calls = [("org.freedesktop.DBus.Properties", "Get", "(ss)", key, f"(v)/{kind}")
             for key, kind in properties.items()]

    def ask(interface, method, signature=None, arguments=()):
        return bus.connection.call_sync(bus.name, path, interface, method,
                                        GLib.Variant(signature, arguments) if signature else None, None,
                                        Gio.DBusCallFlags.NONE, 5000, None).unpack()

    x, y, width, height = ask("org.a11y.atspi.Component", "GetExtents", "(u)", (0,))[0] \
        if ("org.a11y.atspi.Component", "GetExtents") in methods else (0, 0, 0, 0)
    children = ask("org.freedesktop.DBus.Properties", "Get", "(ss)", ("org.a11y.atspi.Accessible", "ChildCount"))[0]
    actions = len(ask("org.a11y.atspi.Action", "GetActions")[0]) \
        if ("org.a11y.atspi.Action", "GetActions") in methods else 0
    centre = (x + width // 2, y + height // 2, 0)
    arguments = {  # by method: what is in range here, or None to leave it
        "GetChildAtIndex": (0,) if children else None, "Contains": centre, "GetAccessibleAtPoint": centre,
        "GetExtents": (0,), "GetPosition": (0,), "SetExtents": (x, y, width, height, 0), "SetPosition": (x, y, 0),
        "SetSize": (width, height), "GetName": (0,) if actions else None,
        "GetDescription": (0,) if actions else None, "GetKeyBinding": (0,) if actions else None,
        "GetLocale": (0,), "DoAction": None, "GrabFocus": None,
        "GetApplicationBusAddress": None}  # described by Qt 6.4, but not served
    for (interface, method), (taken, answer) in methods.items():
        if interface.startswith("org.a11y.atspi.") and arguments.get(method, ()) is not None:
            given = arguments.get(method, ())
            if len(given) == len(taken) - 2:
                calls.append((interface, method, taken if given else None, given, answer))
    return calls


def checks(app, program):
    frame = wait_for(10, lambda: find(app, pyatspi.ROLE_FRAME, PROGRAM_TITLE))
    net = find_net(frame) if frame else None
    if not check(net is not None, "the window and its net are on the bus"):
        return
    bus = Bus(app.app.bus_name if hasattr(app, "app") and app.app else app.get_application().app.bus_name)

    # Draw a place feeding a transition, and run it: the transition cannot fire.
    net.act(1, 1, "Press")
    net.act(3, 1, "Press", times=2)
    net.act(2, 1, "Press", times=2)
    button = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Run Petri net")
    targets = [net.cell(1, 1).path, net.canvas.path, net.cell(24, 13).path, net.cell(2, 1).path, frame.path,
               button.path, ROOT, "/org/a11y/atspi/accessible/2147483647",
               "/no/such/object"]
    started = time.monotonic()
    lived = every_call(bus, targets)
    check(lived and program.poll() is None, "the program lives through every call on every object",
          f"exit status {program.poll()}")
    check(not bus.unanswered, f"it answered every call ({time.monotonic() - started:.0f} s)", *bus.unanswered[:10])
    check(net.becomes(1, 1, "place, no tokens, column 1, row 1") and net.becomes(3, 1, "transition, column 2, row 1"),
          "nothing the calls asked changed the net", net.name(1, 1), net.name(3, 1))

    # A careful client: what each object describes, asked as it describes it.
    wrong, asked = [], 0
    for path in [net.cell(1, 1).path, net.canvas.path, net.cell(24, 13).path, frame.path, button.path, ROOT]:
        for interface, method, signature, arguments, expected in careful_calls(bus, path):
            asked += 1
            got = bus.answer(path, interface, method, signature, arguments)
            if got != expected:
                wrong.append(f"{interface}.{method}{tuple(arguments)} on {path}: {got}, not {expected}")
    check(asked > 100 and not wrong, f"every call made as the object describes it gets its answer ({asked} calls)",
          *wrong[:10])
    described = {}
    for path in targets[:6]:
        described.update(bus.description(path)[0])
    differ = [f"{i}.{m}{s}: the program takes {described[(i, m)][0]}" for i, methods in METHODS.items()
              for m, s, _ in methods if (i, m) in described and described[(i, m)][0] != (s or "()")]
    check(not differ, "the program takes the arguments that AT-SPI describes", *differ)

    # A box open, and a client acting on everything meanwhile.
    act(button, "Press")
    if not check(net.becomes(3, 1, "transition, cannot fire, column 2, row 1"), "the net runs", net.name(3, 1)):
        return
    act(net.cell(3, 1), "Press")
    alert = wait_for(10, lambda: find(app, pyatspi.ROLE_ALERT))
    if not check(alert is not None, '"Transition cannot fire!" opens'):
        return
    names = {(c, r): net.name(c, r) for c in range(1, 6) for r in range(1, 3)}
    controls = [find(frame, role, name) for role, name in (
        (pyatspi.ROLE_PUSH_BUTTON, "Back to editing"), (pyatspi.ROLE_PUSH_BUTTON, "Start auto"),
        (pyatspi.ROLE_PUSH_BUTTON, "Quit"), (pyatspi.ROLE_CHECK_BOX, "Show grid"),
        (pyatspi.ROLE_RADIO_BUTTON, "Edit item types"), (pyatspi.ROLE_RADIO_BUTTON, "Edit place values"))]
    for obj in [net.cell(c, r) for (c, r) in names] + [c for c in controls if c is not None]:
        for index in range(obj.queryAction().nActions):
            bus.call(obj.path, "org.a11y.atspi.Action", "DoAction", "(i)", (index,))
        for value in WRITES[:2]:
            bus.call(obj.path, "org.freedesktop.DBus.Properties", "Set", "(ssv)",
                     ("org.a11y.atspi.Value", "CurrentValue", value))
    time.sleep(1)  # a button's Press clicks a moment later
    check(find(app, pyatspi.ROLE_ALERT) is not None and program.poll() is None,
          "the box is still the only one open, and the program lives")
    key("Return")
    check(wait_for(5, lambda: not find(app, pyatspi.ROLE_ALERT)), "Return closes the box")
    time.sleep(0.5)
    changed = [f"{p}: {names[p]!r} became {net.name(*p)!r}" for p in names if net.name(*p) != names[p]]
    check(not changed, "the actions during the box changed no position", *changed)
    back = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Back to editing")
    grid = find(frame, pyatspi.ROLE_CHECK_BOX, "Show grid")
    check(back is not None and back.getState().contains(pyatspi.STATE_SHOWING)
          and grid.getState().contains(pyatspi.STATE_CHECKED) and net.canvas.name == "Petri net, run mode",
          "the window is still in run mode, its grid shown", net.canvas.name)


if __name__ == "__main__":
    sys.exit(run_checks(checks))
