#!/usr/bin/env python3
"""Prints the accessibility tree of the program with process id PID, as a screen reader reads it
over AT-SPI: one line per object, depth-first, with the fields role, name, description, the
"checked" state and the object's text, separated by tabs (tabs and line breaks in them escaped).

    read_tree.py PID
"""
import sys
import time

import pyatspi


def find_application(pid, seconds=60.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.1)
    return None


def field(value):
    return (value or "").replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    try:
        text = ""
        try:
            t = node.queryText()
            text = t.getText(0, t.characterCount)
        except NotImplementedError:
            pass
        checked = node.getState().contains(pyatspi.STATE_CHECKED)
        print("\t".join([field(node.getRoleName()), field(node.name), field(node.description),
                         "checked" if checked else "", field(text)]))
        for child in node:
            walk(child, depth + 1)
    except Exception as error:  # an object that went away while it was read
        print("\t".join(["error", field(str(error)), "", "", ""]))


def main():
    app = find_application(int(sys.argv[1]))
    if app is None:
        print("no application with that process id on the accessibility bus", file=sys.stderr)
        return 1
    walk(app)
    return 0


if __name__ == "__main__":
    sys.exit(main())
