#!/usr/bin/env python3
"""Writes the SVG sources of the task editor's button pictures, of the
preference panes' toolbar pictures, of the small state pictures of lists and
fields and of the About box into resources/Artwork/Bundle.

Most of these pictures come in families (three alignments, four numbered
looks, three sort orders), each with a pressed or chosen variant ("_a"), so
they are made here from shared parts rather than drawn one by one. After
running this, render the PNGs with the artwork test:

    tools/make_artwork.py
    QUIREL_WRITE_ARTWORK=1 build/tests/test_appearance --gtest_filter=QVArtwork.*

Every picture keeps its own contrast (a white or tinted tile with a grey
or dark outline), so that it reads on light and dark window colours alike.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, os.pardir, "resources", "Artwork", "Bundle")

# The palette of the bundle's other pictures.
OUTLINE = "#7d8591"
OUTLINE_DARK = "#5b6472"
INK = "#3d4450"
BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE = "#8fb8ff", "#3a78e6", "#2f62c0"
ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE = "#ffc95c", "#e5811b", "#a85f06"
PAPER_TOP, PAPER_BOTTOM = "#ffffff", "#e6eaef"
CHOSEN_PAPER_TOP, CHOSEN_PAPER_BOTTOM = "#f4f8ff", "#d6e4fb"


def svg(size, body, comment, defs=""):
    head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">\n  <!-- {comment} -->\n')
    if defs:
        head += "  <defs>\n" + defs + "  </defs>\n"
    return head + body + "</svg>\n"


def gradient(name, top, bottom, horizontal=False):
    x2, y2 = ("1", "0") if horizontal else ("0", "1")
    return (f'    <linearGradient id="{name}" x1="0" y1="0" x2="{x2}" y2="{y2}">\n'
            f'      <stop offset="0" stop-color="{top}"/>\n'
            f'      <stop offset="1" stop-color="{bottom}"/>\n'
            f'    </linearGradient>\n')


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(text)


# Digits as strokes in a box 6 wide and 8.2 high whose top left is (0, 0),
# so that they look the same whatever fonts the machine has.
DIGITS = {
    "1": "M1.1 1.7L3.4 0V8.2",
    "2": "M0.3 1.9C0.5 0.6 1.5 0 2.8 0C4.2 0 5.2 0.9 5.2 2.1C5.2 3.1 4.6 3.8 3.7 4.6L0.3 8.2H5.5",
    "3": "M0.5 0.7C1 0.2 1.8 0 2.7 0C4.1 0 5 0.8 5 1.9C5 3.1 4 3.9 2.5 3.9C4.2 3.9 5.3 4.8 5.3 6.1"
         "C5.3 7.4 4.2 8.2 2.7 8.2C1.7 8.2 0.8 7.9 0.2 7.3",
    "4": "M4.1 8.2V0L0 5.7H5.6",
    "5": "M5 0H1L0.6 3.6C1.2 3.2 1.9 3.1 2.6 3.1C4.2 3.1 5.4 4.2 5.4 5.7C5.4 7.2 4.2 8.2 2.6 8.2"
         "C1.6 8.2 0.8 7.9 0.2 7.4",
}


def digit(char, x, y, scale, colour, width):
    return (f'  <path transform="translate({x} {y}) scale({scale})" d="{DIGITS[char]}" fill="none" '
            f'stroke="{colour}" stroke-width="{width / scale:.3g}" stroke-linecap="round" '
            f'stroke-linejoin="round"/>\n')


# Task and style buttons: round badges, darker when pressed.
def badge(name, top, bottom, edge, glyph, comment):
    for pressed in (False, True):
        t, b = (bottom, edge) if pressed else (top, bottom)
        defs = gradient("badge", t, b)
        body = (f'  <circle cx="8" cy="8.4" r="7" fill="#000000" opacity="0.16"/>\n'
                f'  <circle cx="8" cy="8" r="6.6" fill="url(#badge)" stroke="{edge}" stroke-width="0.8"/>\n'
                f'  <ellipse cx="8" cy="5.2" rx="4.4" ry="2.4" fill="#ffffff" opacity="{0.12 if pressed else 0.25}"/>\n'
                + glyph)
        write(name + ("_a" if pressed else ""), svg(16, body, comment, defs))


MINUS = '  <path d="M4.8 8H11.2" stroke="#ffffff" stroke-width="1.8" stroke-linecap="round"/>\n'
PLUS = ('  <path d="M4.8 8H11.2M8 4.8V11.2" stroke="#ffffff" stroke-width="1.8" '
        'stroke-linecap="round"/>\n')
RECYCLE = ('  <path d="M11.1 6.4A3.4 3.4 0 1 0 11.2 9.3" fill="none" stroke="#ffffff" stroke-width="1.6" '
           'stroke-linecap="round"/>\n'
           '  <path d="M11.9 3.9L11.6 7.1L8.6 6.3Z" fill="#ffffff" stroke="#ffffff" stroke-width="0.6" '
           'stroke-linejoin="round"/>\n')

RED = ("#f2877c", "#d5382b", "#9d2419")
GREEN = ("#8fd77f", "#3ea23a", "#257224")
BLUE = ("#7fb0ff", "#2f6fe0", "#1f4fa8")


def task_buttons():
    badge("Tache_Moins", *RED, MINUS, "Deletes the task.")
    badge("Tache_Plus", *GREEN, PLUS, "Saves a new task.")
    badge("Tache_Recycle", *BLUE, RECYCLE, "Records or reverts the task.")
    badge("Style_Moins", *RED, MINUS, "Deletes the style.")
    badge("Style_Plus", *GREEN, PLUS, "Saves a new style.")


def note_button():
    for pressed in (False, True):
        top, bottom = ("#f8e27a", "#e9c43c") if pressed else ("#fff7b8", "#fbe27a")
        edge = "#a88a1c" if pressed else "#b59a2a"
        defs = gradient("note", top, bottom)
        body = (f'  <path d="M2.5 2.5H13.5V10.5L10.5 13.5H2.5Z" fill="url(#note)" stroke="{edge}" '
                f'stroke-linejoin="round"/>\n'
                f'  <path d="M13.5 10.5H10.5V13.5Z" fill="#e0c04a" stroke="{edge}" stroke-linejoin="round"/>\n'
                f'  <path d="M4.8 5.5H11.2M4.8 7.8H11.2M4.8 10.1H8.8" stroke="#8a7424" stroke-width="1.1" '
                f'stroke-linecap="round"/>\n')
        write("Notes2" + ("_a" if pressed else ""), svg(16, body, "The note of the list.", defs))


def paper(chosen):
    top, bottom = (CHOSEN_PAPER_TOP, CHOSEN_PAPER_BOTTOM) if chosen else (PAPER_TOP, PAPER_BOTTOM)
    edge = BLUE_EDGE if chosen else OUTLINE
    return (gradient("paper", top, bottom),
            f'  <rect x="1.5" y="1.5" width="13" height="13" rx="2" fill="url(#paper)" stroke="{edge}"/>\n')


def alignments():
    widths = (9, 6, 9, 5)
    for name, where in (("ColumnLeftAlign", "left"), ("ColumnCenterAlign", "centre"),
                        ("ColumnRightAlign", "right")):
        for chosen in (False, True):
            defs, body = paper(chosen)
            ink = BLUE_BOTTOM if chosen else INK
            path = ""
            for line, w in enumerate(widths):
                y = 4.5 + line * 2.4
                x = {"left": 3.5, "centre": 8 - w / 2, "right": 12.5 - w}[where]
                path += f"M{x:g} {y:g}H{x + w:g}"
            body += (f'  <path d="{path}" stroke="{ink}" stroke-width="1.3" stroke-linecap="round"/>\n')
            write(name + ("_a" if chosen else ""), svg(16, body, f"Text aligned {where}.", defs))


def looks():
    # The four alternative looks of a column: numbered tiles, blue when chosen.
    for n in "1234":
        for chosen in (False, True):
            top, bottom, edge = (BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE) if chosen else ("#b9c1cc", "#7c8694", "#5b6472")
            defs = gradient("tile", top, bottom)
            body = (f'  <rect x="1.5" y="1.5" width="13" height="13" rx="3" fill="url(#tile)" stroke="{edge}"/>\n'
                    f'  <path d="M2.5 5.5V4A1.8 1.8 0 0 1 4.3 2.2H11.7A1.8 1.8 0 0 1 13.5 4V5.5Z" fill="#ffffff" '
                    f'opacity="0.22"/>\n'
                    + digit(n, 5.1, 3.9, 1.0, "#ffffff", 1.7))
            write(n + ("_a" if chosen else ""), svg(16, body, f"Alternative look {n}.", defs))


def sort_orders():
    # Bars rising (ascending), falling (descending) or in no order; grey, and
    # in the sort's colours when chosen.
    heights = {"i_croissant": (5, 8.5, 12), "i_decroissant": (12, 8.5, 5), "i_vrac": (8.5, 5, 12)}
    colours = {"i_croissant": (BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE),
               "i_decroissant": (ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE),
               "i_vrac": ("#dfe6f0", "#93a3ba", "#4c5a70")}
    comments = {"i_croissant": "Ascending order.", "i_decroissant": "Descending order.",
                "i_vrac": "No order."}
    for name, hs in heights.items():
        for chosen in (False, True):
            top, bottom, edge = colours[name] if chosen else ("#eef1f5", "#a9b1bd", OUTLINE_DARK)
            defs = gradient("bar", top, bottom)
            body = ""
            for i, h in enumerate(hs):
                x = 1.5 + i * 4.8
                body += (f'  <rect x="{x:g}" y="{14.5 - h:g}" width="3.6" height="{h:g}" rx="0.8" '
                         f'fill="url(#bar)" stroke="{edge}" stroke-width="0.9"/>\n')
            write(name + ("_a" if chosen else ""), svg(16, body, comments[name], defs))


def types():
    for name, comment in (("Texte", "Text column."), ("Nombres", "Number column."),
                          ("Dates", "Date column.")):
        for chosen in (False, True):
            defs, body = paper(chosen)
            ink = BLUE_BOTTOM if chosen else INK
            if name == "Texte":
                body += (f'  <path d="M4.3 12L8 3.8L11.7 12M5.6 9.2H10.4" fill="none" stroke="{ink}" '
                         f'stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>\n')
            elif name == "Nombres":
                body += digit("1", 2.9, 4.6, 0.82, ink, 1.4) + digit("2", 7.9, 4.6, 0.82, ink, 1.4)
            else:
                header = BLUE_BOTTOM if chosen else "#e0574a"
                body = (f'  <rect x="1.5" y="2.5" width="13" height="12" rx="2" fill="url(#paper)" '
                        f'stroke="{BLUE_EDGE if chosen else OUTLINE}"/>\n'
                        f'  <path d="M2 6V4.5A1.5 1.5 0 0 1 3.5 3H12.5A1.5 1.5 0 0 1 14 4.5V6Z" fill="{header}"/>\n'
                        f'  <path d="M5 1.5V4M11 1.5V4" stroke="{INK}" stroke-width="1.2" stroke-linecap="round"/>\n')
                for row in range(2):
                    for col in range(3):
                        body += (f'  <rect x="{3.6 + col * 3.2:g}" y="{7.6 + row * 2.9:g}" width="2" '
                                 f'height="1.8" fill="{ink}" opacity="0.75"/>\n')
            write(name + ("_a" if chosen else ""), svg(16, body, comment, defs))


# The preference panes' toolbar pictures, 32 points square.
def pane(name, comment, defs, body):
    write("QVPreferencePane" + name, svg(32, body, comment, defs))


def shadow(shape):
    return f'  <g transform="translate(0 0.8)" opacity="0.18">{shape}</g>\n'


def panes():
    import math

    # General: a gear.
    teeth, outer, inner = 8, 13.2, 10.4
    points = []
    for i in range(teeth * 4):
        angle = 2 * math.pi * (i - 0.5) / (teeth * 4)
        r = outer if i % 4 in (1, 2) else inner
        points.append(f"{16 + r * math.cos(angle):.2f} {16 + r * math.sin(angle):.2f}")
    gear = "M" + "L".join(points) + "Z"
    defs = gradient("metal", "#d7dde5", "#8793a3") + gradient("hub", "#8fb8ff", "#3a78e6")
    body = (shadow(f'<path d="{gear}" fill="#000000"/>')
            + f'  <path d="{gear}" fill="url(#metal)" stroke="#5b6472" stroke-linejoin="round"/>\n'
            + '  <circle cx="16" cy="16" r="7.2" fill="#f4f6f9" stroke="#5b6472"/>\n'
            + '  <circle cx="16" cy="16" r="4.2" fill="url(#hub)" stroke="#2f62c0"/>\n')
    pane("General", "General settings.", defs, body)

    # Quick search: a list under a magnifier.
    defs = (gradient("sheet", PAPER_TOP, PAPER_BOTTOM) + gradient("header", BLUE_TOP, BLUE_BOTTOM)
            + gradient("lens", "#ffffff", "#d8e8ff"))
    body = ('  <rect x="3.5" y="3.5" width="21" height="24" rx="2.5" fill="url(#sheet)" stroke="#7d8591"/>\n'
            '  <path d="M4 9V6.5A2.5 2.5 0 0 1 6.5 4H21.5A2.5 2.5 0 0 1 24 6.5V9Z" fill="url(#header)"/>\n'
            '  <path d="M4 9H24" stroke="#2f62c0"/>\n'
            '  <path d="M7 13H20M7 17H20M7 21H14" stroke="#b4bcc7" stroke-width="1.4" stroke-linecap="round"/>\n'
            '  <path d="M23.2 23.2L28.6 28.6" stroke="#5b4632" stroke-width="3.6" stroke-linecap="round"/>\n'
            '  <path d="M23.2 23.2L28.6 28.6" stroke="#a77a4c" stroke-width="2" stroke-linecap="round"/>\n'
            '  <circle cx="19" cy="19" r="6.2" fill="url(#lens)" fill-opacity="0.85" stroke="#4c5563" '
            'stroke-width="2"/>\n'
            '  <path d="M15.8 17.4A3.6 3.6 0 0 1 18.4 15.4" fill="none" stroke="#ffffff" stroke-width="1.4" '
            'stroke-linecap="round"/>\n')
    pane("QuickSearch", "Quick search.", defs, body)

    # Editor: a cell being typed in, with its caret.
    defs = gradient("sheet", PAPER_TOP, PAPER_BOTTOM) + gradient("cell", "#ffffff", "#eef4ff")
    body = ('  <rect x="2.5" y="5.5" width="27" height="21" rx="2.5" fill="url(#sheet)" stroke="#7d8591"/>\n'
            '  <path d="M3 12.5H29M3 19.5H29M11.5 6V26M20.5 6V26" stroke="#c3c9d1"/>\n'
            '  <rect x="10.5" y="11.5" width="15" height="9" fill="url(#cell)" stroke="#3a78e6" '
            'stroke-width="1.6"/>\n'
            '  <path d="M13 14.6H19.5M13 17.4H17" stroke="#3d4450" stroke-width="1.4" stroke-linecap="round"/>\n'
            '  <path d="M21.6 13.4V18.6" stroke="#1f4fa8" stroke-width="1.4" stroke-linecap="round"/>\n')
    pane("Editor", "The cell editor.", defs, body)

    # Dates: a calendar page showing 31.
    defs = gradient("sheet", PAPER_TOP, PAPER_BOTTOM) + gradient("band", "#f2877c", "#d5382b")
    body = (shadow('<rect x="3.5" y="5.5" width="25" height="23" rx="3" fill="#000000"/>')
            + '  <rect x="3.5" y="5.5" width="25" height="23" rx="3" fill="url(#sheet)" stroke="#7d8591"/>\n'
            '  <path d="M4 12V8.5A2.5 2.5 0 0 1 6.5 6H25.5A2.5 2.5 0 0 1 28 8.5V12Z" fill="url(#band)"/>\n'
            '  <path d="M4 12H28" stroke="#9d2419"/>\n'
            '  <path d="M10 3.5V8.5M22 3.5V8.5" stroke="#4c5563" stroke-width="2" stroke-linecap="round"/>\n'
            + digit("3", 10.2, 15, 1.2, "#3d4450", 2) + digit("1", 17.4, 15, 1.2, "#3d4450", 2))
    pane("Dates", "Date formats.", defs, body)

    # Numbers: 1,5 on a tile.
    defs = gradient("sheet", PAPER_TOP, PAPER_BOTTOM) + gradient("header", BLUE_TOP, BLUE_BOTTOM)
    body = (shadow('<rect x="3.5" y="4.5" width="25" height="23" rx="3" fill="#000000"/>')
            + '  <rect x="3.5" y="4.5" width="25" height="23" rx="3" fill="url(#sheet)" stroke="#7d8591"/>\n'
            + digit("1", 8, 11.5, 1.22, BLUE_BOTTOM, 2.2)
            + '  <path d="M15.2 21.2L14.4 23.6" stroke="#3d4450" stroke-width="2" stroke-linecap="round"/>\n'
            + digit("5", 17, 11.5, 1.22, "#3d4450", 2.2))
    pane("Numbers", "Number formats.", defs, body)

    # Durations: a stopwatch.
    defs = gradient("case", "#d7dde5", "#8793a3") + gradient("face", "#ffffff", "#e6eaef")
    body = (shadow('<circle cx="16" cy="18" r="11.5" fill="#000000"/>')
            + '  <rect x="13.5" y="2.5" width="5" height="3" rx="1" fill="url(#case)" stroke="#5b6472"/>\n'
            '  <path d="M16 5.5V7" stroke="#5b6472" stroke-width="2"/>\n'
            '  <path d="M24.6 8.4L26.4 6.6" stroke="#5b6472" stroke-width="2.2" stroke-linecap="round"/>\n'
            '  <circle cx="16" cy="18" r="11.5" fill="url(#case)" stroke="#5b6472"/>\n'
            '  <circle cx="16" cy="18" r="9" fill="url(#face)" stroke="#7d8591"/>\n'
            '  <path d="M16 18V11A7 7 0 0 1 22.1 14.6Z" fill="#3a78e6" opacity="0.35"/>\n')
    for i in range(12):
        a = 2 * math.pi * i / 12
        r1, r2 = (6.6 if i % 3 == 0 else 7.4), 8.2
        body += (f'  <path d="M{16 + r1 * math.sin(a):.2f} {18 - r1 * math.cos(a):.2f}L{16 + r2 * math.sin(a):.2f} '
                 f'{18 - r2 * math.cos(a):.2f}" stroke="#5b6472" stroke-width="{1.2 if i % 3 == 0 else 0.8}" '
                 f'stroke-linecap="round"/>\n')
    body += ('  <path d="M16 18L21.3 14.9" stroke="#d5382b" stroke-width="1.6" stroke-linecap="round"/>\n'
             '  <circle cx="16" cy="18" r="1.5" fill="#3d4450"/>\n')
    pane("Durations", "Duration formats.", defs, body)

    # Formats: a page of labels.
    defs = gradient("sheet", PAPER_TOP, PAPER_BOTTOM) + gradient("label", "#fff3d6", "#ffd98a")
    body = (shadow('<rect x="5.5" y="2.5" width="21" height="27" rx="2" fill="#000000"/>')
            + '  <rect x="5.5" y="2.5" width="21" height="27" rx="2" fill="url(#sheet)" stroke="#7d8591"/>\n')
    for row in range(4):
        for col in range(2):
            x, y = 8 + col * 8.5, 5 + row * 6
            body += (f'  <rect x="{x:g}" y="{y:g}" width="7.5" height="4.8" rx="1.2" fill="url(#label)" '
                     f'stroke="#c08a1e" stroke-width="0.8"/>\n'
                     f'  <path d="M{x + 1.5:g} {y + 1.8:g}H{x + 5.5:g}M{x + 1.5:g} {y + 3.2:g}H{x + 4.2:g}" '
                     f'stroke="#8a6a2a" stroke-width="0.7" stroke-linecap="round"/>\n')
    pane("Formats", "Label page formats.", defs, body)


# The small state pictures of the lists and fields: the arrow that opens a
# list (and shows a sorted column), an alert and a check mark.
def small_icons():
    write("i_arrwDwn",
          '<svg xmlns="http://www.w3.org/2000/svg" width="9" height="11" viewBox="0 0 9 11">\n'
          '  <!-- Opens the list of values; a column sorted downwards. -->\n'
          '  <path d="M1 4H8L4.5 8.5Z" fill="#3f5f9f"/>\n'
          '</svg>\n')
    defs = gradient("alert", "#ffd86b", "#f0a81c")
    body = ('  <path d="M8 1.6L15 14.2H1Z" fill="url(#alert)" stroke="#a86c06" stroke-width="1" '
            'stroke-linejoin="round"/>\n'
            '  <path d="M8 5.6V10" stroke="#3d2a04" stroke-width="1.8" stroke-linecap="round"/>\n'
            '  <circle cx="8" cy="12.2" r="1" fill="#3d2a04"/>\n')
    write("i_alert", svg(16, body, "Something needs a look.", defs))
    body = ('  <path d="M3 8.6L6.4 12L13 4.4" fill="none" stroke="#2f8f3a" stroke-width="2.4" '
            'stroke-linecap="round" stroke-linejoin="round"/>\n')
    write("i_checked", svg(16, body, "Chosen."))


# The About box's picture: the program's icon at 64 points.
def about_picture():
    with open(os.path.join(HERE, os.pardir, "desktop", "quirel.svg"), encoding="utf-8") as f:
        icon = f.read()
    start = icon.index("<svg")
    body = icon[icon.index(">", start) + 1:icon.rindex("</svg>")]
    write("QVAbout",
          '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 256 256">\n'
          '  <!-- The About box: the program\'s icon. -->' + body + '</svg>\n')


def main():
    if not os.path.isdir(OUT):
        sys.exit(f"no folder {OUT}")
    task_buttons()
    note_button()
    alignments()
    looks()
    sort_orders()
    types()
    panes()
    small_icons()
    about_picture()


if __name__ == "__main__":
    main()
