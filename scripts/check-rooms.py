#!/usr/bin/env python3
"""Checks that each folder of the program includes only the folders it may
(see ARCHITECTURE.md): the layers point down, the rooms above the window
reach it through its host, and the label and sheet rooms share what they
share through designs/ only. Prints every include that breaks a rule and
exits 1; exits 0 when there is none.

Usage: scripts/check-rooms.py [source root]
"""
import os
import re
import sys

HEADLESS = {
    "platform": set(),
    "values": {"platform"},
    "model": {"platform", "values"},
    "formula": {"platform", "values", "model"},
    "io": {"platform", "values", "model"},
    "document": {"platform", "values", "model", "formula", "io"},
}
BELOW_WIDGETS = {"platform", "values", "model", "formula", "io", "document", "values/gui"}
WIDGETS = BELOW_WIDGETS | {"appearance", "controls", "table", "formula/views", "io/sheets"}
BELOW_WINDOW = WIDGETS | {"graphics"}
UPPER = BELOW_WINDOW | {"window", "window/sheets"}

MAY_INCLUDE = dict(HEADLESS)
MAY_INCLUDE.update({
    "values/gui": {"platform", "values"},
    "appearance": {"platform", "values", "values/gui"},
    "formula/views": {"platform", "values", "model", "formula", "values/gui"},
    "controls": {"platform", "values", "model", "values/gui", "appearance"},
    "table": {"platform", "values", "model", "values/gui", "appearance", "controls"},
    "io/sheets": {"platform", "values", "model", "io", "values/gui"},
    "graphics": WIDGETS - {"formula/views", "io/sheets"},
    "window/sheets": {"platform", "values", "model", "document", "values/gui"},
    "window": BELOW_WINDOW | {"app", "window/sheets"},
    "editors": UPPER,
    "designs": UPPER,
    "labels": UPPER | {"designs"},
    "sheets": UPPER | {"designs"},
})

# The window's own class: the rooms above it ask its host instead.
WINDOW_CLASS = "window/QVDocument.h"
ABOVE_THE_WINDOW = {"editors", "designs", "labels", "sheets", "graphics"}

# The places where the window still reaches up, each for a reason of its own.
EXCEPTIONS = {
    # The design controllers the label and sheet pages register, kept by
    # family and watched for their end.
    ("window/QVDocumentDesigns.cpp", "designs/QVDesignController.h"),
    # The list prints as a record sheet: through the sheets' printer.
    ("window/QVDocumentPrint.cpp", "designs/QVPrintOperation.h"),
    ("window/QVDocumentPrint.cpp", "sheets/QVSheetPrintOperation.h"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def room_of(path):
    parts = path.split("/")
    if len(parts) > 2 and f"{parts[0]}/{parts[1]}" in MAY_INCLUDE:
        return f"{parts[0]}/{parts[1]}"
    return parts[0]


def main():
    root = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = []
    for top in sorted({r.split("/")[0] for r in MAY_INCLUDE}):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                room = room_of(path)
                allowed = MAY_INCLUDE[room]
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match or "/" not in match.group(1):
                            continue
                        included = match.group(1)
                        target = room_of(included)
                        if target not in MAY_INCLUDE and target != "app":
                            continue  # not one of the program's folders
                        if (path, included) in EXCEPTIONS:
                            continue
                        if room in ABOVE_THE_WINDOW and included == WINDOW_CLASS:
                            faults.append(f"{path}:{number}: {room}/ asks the window through window/QVDocumentHost.h, "
                                          f"not {WINDOW_CLASS}")
                        elif target != room and target not in allowed:
                            faults.append(f"{path}:{number}: {room}/ may not include {included}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
