#!/usr/bin/env python3
"""Prints the accessibility tree of the program with process id PID, as a screen reader reads it
over AT-SPI: one line per object, depth-first, with the fields role, name, description, its
states (those below, by name, separated by commas), the object's text (empty when it has no text
interface), the line at the caret and the caret's offset, read as a screen reader reads them,
separated by tabs (tabs and line breaks in them escaped).

    read_tree.py PID

With --events TEXT..., it prints "ready" once it listens, then the text-changed events of the
program (kind and text, tab-separated) until each TEXT has been inserted (or a minute passed).

    read_tree.py PID --events TEXT...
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


STATES = [("checked", pyatspi.STATE_CHECKED), ("editable", pyatspi.STATE_EDITABLE),
          ("read-only", pyatspi.STATE_READ_ONLY), ("focusable", pyatspi.STATE_FOCUSABLE),
          ("enabled", pyatspi.STATE_ENABLED), ("multi-line", pyatspi.STATE_MULTI_LINE),
          ("showing", pyatspi.STATE_SHOWING)]


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    try:
        text, line, caret = "", "", ""
        try:
            t = node.queryText()
            text = t.getText(0, t.characterCount)
            caret = str(t.caretOffset)
            line = t.getTextAtOffset(max(0, t.caretOffset), pyatspi.TEXT_BOUNDARY_LINE_START)[0]
        except NotImplementedError:
            pass
        state = node.getState()
        states = ",".join(name for name, s in STATES if state.contains(s))
        print("\t".join([field(node.getRoleName()), field(node.name), field(node.description), states,
                         field(text), field(line), caret]))
        for child in node:
            walk(child, depth + 1)
    except Exception as error:  # an object that went away while it was read
        print("\t".join(["error", field(str(error)), "", "", "", "", ""]))


def listen(pid, wanted):
    from gi.repository import GLib

    missing = list(wanted)

    def changed(event):
        try:
            if event.host_application.get_process_id() != pid:
                return
        except Exception:
            return
        kind = event.type.split(":")[-1]
        text = str(event.any_data or "")
        print("\t".join([field(kind), field(text)]), flush=True)
        if kind == "insert":
            for w in list(missing):
                if w in text:
                    missing.remove(w)
        if not missing:
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(changed, "object:text-changed")
    print("ready", flush=True)
    GLib.timeout_add_seconds(60, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    return 0 if not missing else 1


def main():
    pid = int(sys.argv[1])
    app = find_application(pid)
    if app is None:
        print("no application with that process id on the accessibility bus", file=sys.stderr)
        return 1
    if len(sys.argv) > 2 and sys.argv[2] == "--events":
        return listen(pid, sys.argv[3:])
    walk(app)
    return 0


if __name__ == "__main__":
    sys.exit(main())
