#!/usr/bin/env python3
"""Writes FAHRZEUG.DAT, the vehicle file of the demonstration: six vehicles of
every class on addresses the simulator knows. Run it in this folder; the file is
committed. Check it with:  morant --list FAHRZEUG.DAT

Record layout of the program's own version "MORANT 1.3": each record begins with
its 16-bit type number (little endian); names are a length byte and 16 bytes in
the DOS code page; the first record (type 3000) carries the version text and the
vehicle count; type 0 ends the file.

It also writes MORANT.INI, the demo's settings: the frame's placement and three
saved throttles (the Krokodil, the V 200 with the E 103 in double heading, the
crane car as an icon), so that the demo starts with throttles on the screen. The
frame stands below the demo page's drawing (which ends about 450 pixels down), so
that the signal box's trains stay in sight. The saved positions are screen
coordinates; the program keeps every caption inside the frame even when the
window manager's decorations differ."""
import struct

VERSION = "MORANT 1.3      "


def name_field(s, width):
    raw = s.encode("cp850")
    return bytes([len(raw)]) + raw.ljust(width, b"\0")


def common(kind, name, address, symbol):
    return struct.pack("<H", kind) + name_field(name, 16) + bytes([address]) + struct.pack("<h", symbol)


def function_block(pairs):
    return b"".join(bytes([on]) + name_field(label, 8) for on, label in pairs)


LIGHT_ON = 16
records = [
    # DELTA loco: stored speed, acceleration.
    common(3010, "Köf II", 3, 31) + bytes([0, 2]),
    # Locos with light: speed, light, light's name, acceleration, hardware delay.
    common(3001, "BR 01 118", 1, 1) + bytes([0, LIGHT_ON]) + name_field("Licht", 8) + bytes([4, 0]),
    common(3001, "V 200 027", 20, 20) + bytes([0, 0]) + name_field("Licht", 8) + bytes([3, 0]),
    common(3001, "E 103 113", 24, 104) + bytes([0, LIGHT_ON]) + name_field("Licht", 8) + bytes([5, 1]),
    # Loco with light and four functions: light, its name, f1-f4, acceleration, delay.
    common(3003, "Krokodil", 12, 8) + bytes([0]) + name_field("Licht", 8)
    + function_block([(0, "Pfeife"), (0, "Glocke"), (1, "Fernl."), (0, "Rangier")]) + bytes([6, 0]),
    # Function car: four functions.
    common(3002, "Kranwagen", 40, 57)
    + function_block([(0, "Haken"), (0, "Drehen"), (1, "Licht"), (0, "Horn")]),
]

data = common(3000, VERSION, len(records), 1) + b"".join(records) + struct.pack("<H", 0)
with open("FAHRZEUG.DAT", "wb") as out:
    out.write(data)

# Vehicle indices in the order of the records above: 0 Köf II, 1 BR 01 118,
# 2 V 200 027, 3 E 103 113, 4 Krokodil, 5 Kranwagen.
SETTINGS = [
    "[MORANT 1.00]",
    "MainWinX=40",
    "MainWinY=450",
    "MainWinW=840",
    "MainWinH=500",
    "Tachoanzahl=3",
    # index, left, top, right, bottom on the screen, partner index or -1, Icon|Window
    "Tacho1=4,50,520,338,703,-1,Window",
    "Tacho2=2,50,720,340,853,3,Window",
    "Tacho3=5,0,0,0,0,-1,Icon",
]
with open("MORANT.INI", "w", encoding="utf-8", newline="\n") as out:
    out.write("\n".join(SETTINGS) + "\n")
print("\n".join(SETTINGS))
