#!/usr/bin/python3
"""Turns the screens of a recorded terminal session (ptysession.py's JSON) into the frames file
the renderer's replay test reads: a header "cols rows frames", then per frame "F row col visible"
and one line a row, "=" where the row is as in the frame before, else runs of PC attributes
"aa*count ..." and, after a '|', the row's characters as UTF-8.

    frames.py ours.json > tests/platform/data/painter.frames
"""
import json
import sys

# ANSI colour number to the PC's (red 1 and blue 4 change places); the mapping is its own inverse.
PC = [0, 4, 2, 6, 1, 5, 3, 7]


def attribute(fg, bg):
    fg = 7 if fg < 0 else fg
    bg = 0 if bg < 0 else bg
    a = (fg & 8) | PC[fg & 7]
    a |= PC[bg & 7] << 4
    if bg & 8:
        a |= 0x80  # a bright background is the blink bit
    return a


def row_line(frame, r):
    runs = []
    for c in range(len(frame["chars"][r])):
        a = attribute(frame["fg"][r][c], frame["bg"][r][c])
        if runs and runs[-1][0] == a:
            runs[-1][1] += 1
        else:
            runs.append([a, 1])
    text = "".join(ch if ch else " " for ch in frame["chars"][r])
    return " ".join("%02x*%d" % (a, n) for a, n in runs) + "|" + text


def main():
    rec = json.load(open(sys.argv[1]))
    frames = rec["frames"]
    out = sys.stdout
    out.write("%d %d %d\n" % (rec["cols"], rec["rows"], len(frames)))
    before = None
    for f in frames:
        col, row = f["cursor"]
        out.write("F %d %d %d\n" % (row, col, 1 if f["cursor_visible"] else 0))
        for r in range(rec["rows"]):
            line = row_line(f, r)
            out.write("=\n" if before is not None and before[r] == line else line + "\n")
        before = [row_line(f, r) for r in range(rec["rows"])]


main()
