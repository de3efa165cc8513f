#!/usr/bin/python3
"""What a screen reader gets from Tarvolo over AT-SPI: the accessible tree (role, name,
description, states); with --tab N, the focus stops that N presses of Tab reach; with --press
CAPTION, what opens when that button is pressed (a confirmation, say), which is then cancelled.

Run inside a session with an AT-SPI bus and a running Tarvolo; scripts/accessibility-tree sets
one up under Xvfb. Needs python3-pyatspi (and xdotool for --tab)."""

import argparse
import subprocess
import sys
import time

import pyatspi

STATES = {
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_EXPANDABLE: "expandable",
    pyatspi.STATE_EXPANDED: "expanded",
    pyatspi.STATE_CHECKABLE: "checkable",
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_SELECTED: "selected",
    pyatspi.STATE_IS_DEFAULT: "default",
    pyatspi.STATE_SENSITIVE: None,  # shown only when missing, as "disabled"
}


def describe(acc):
    role = acc.getRoleName()
    name = acc.name or ""
    desc = acc.description or ""
    states = acc.getState()
    flags = [label for s, label in STATES.items() if label and states.contains(s)]
    if not states.contains(pyatspi.STATE_SENSITIVE):
        flags.append("disabled")
    value = ""
    try:
        v = acc.queryValue()
        value = f" value={v.currentValue:g}"
    except NotImplementedError:
        pass
    text = f'{role} "{name}"{value}'
    if desc:
        text += f' — "{desc}"'
    if flags:
        text += " [" + ", ".join(flags) + "]"
    return text


def walk(acc, depth, max_depth, out):
    states = acc.getState()
    # What is not on screen is not read: a collapsed row's details, the hidden cards.
    if depth > 0 and not states.contains(pyatspi.STATE_SHOWING):
        return
    out.append("  " * depth + describe(acc))
    if depth >= max_depth:
        return
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, max_depth, out)


def find_app(name, wait):
    deadline = time.monotonic() + wait
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and name in (app.name or "").lower():
                return app
        time.sleep(0.5)
    return None


def focused(acc):
    states = acc.getState()
    if not states.contains(pyatspi.STATE_SHOWING) and acc.getRole() != pyatspi.ROLE_APPLICATION:
        return None
    if states.contains(pyatspi.STATE_FOCUSED):
        return acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            hit = focused(child)
            if hit is not None:
                return hit
    return None


def find_button(acc, name):
    states = acc.getState()
    if acc.getRole() != pyatspi.ROLE_APPLICATION and not states.contains(pyatspi.STATE_SHOWING):
        return None
    if acc.getRole() == pyatspi.ROLE_PUSH_BUTTON and acc.name == name:
        return acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            hit = find_button(child, name)
            if hit is not None:
                return hit
    return None


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            return action.doAction(i)
    return action.doAction(0)


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount) if app.getChildAtIndex(i) is not None]


def show_press(app, caption, depth):
    button = find_button(app, caption)
    if button is None:
        print(f"\nno button {caption!r} on screen")
        return
    before = {w.name for w in windows(app)}
    press(button)
    time.sleep(1.5)
    print(f"\nAfter pressing {caption!r}:")
    opened = [w for w in windows(app) if w.getRole() != pyatspi.ROLE_MENU_BAR and
              (w.name not in before or w.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG))]
    for w in opened:
        lines = []
        walk(w, 0, depth, lines)
        print("\n".join(lines))
    hit = focused(app)
    print("focus: " + (describe(hit) if hit is not None else "(nothing focused)"))
    # Only ever the safe way out: nothing pressed here acts.
    for w in opened:
        cancel = find_button(w, "Cancel")
        if cancel is not None:
            press(cancel)
            time.sleep(1)
            still = [x for x in windows(app) if x.getRole() == pyatspi.ROLE_ALERT]
            print("pressed Cancel: " + ("still open" if still else "closed"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", default="tarvolo")
    parser.add_argument("--wait", type=float, default=20)
    parser.add_argument("--depth", type=int, default=40)
    parser.add_argument("--tab", type=int, default=0, help="press Tab this many times and print each focus stop")
    parser.add_argument("--press", help="press the button with this caption, print what opens, then cancel it")
    args = parser.parse_args()

    app = find_app(args.app, args.wait)
    if app is None:
        print(f"no application named {args.app!r} on the AT-SPI bus", file=sys.stderr)
        return 1
    lines = []
    walk(app, 0, args.depth, lines)
    print("\n".join(lines))
    if args.tab:
        print("\nFocus stops, pressing Tab:")
        for step in range(1, args.tab + 1):
            subprocess.run(["xdotool", "key", "Tab"], check=False)
            time.sleep(0.4)
            hit = focused(app)
            print(f"{step:3d}. " + (describe(hit) if hit is not None else "(nothing focused)"))
    if args.press:
        show_press(app, args.press, args.depth)
    return 0


if __name__ == "__main__":
    sys.exit(main())
