#!/usr/bin/env python3
"""Makes one PNG contact sheet of the app's pictures, each shown on a checkerboard with its name."""

import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets"))
from fontpaths import font_face  # noqa: E402
from manifest import read_manifest  # noqa: E402

CELL = 150  # thumbnail box
LABEL = 30  # room for the name under it
COLUMNS = 12


def checkerboard(w, h, step=10):
    board = Image.new("RGBA", (w, h), (236, 236, 236, 255))
    d = ImageDraw.Draw(board)
    for y in range(0, h, step):
        for x in range((y // step % 2) * step, w, 2 * step):
            d.rectangle((x, y, x + step - 1, y + step - 1), fill=(206, 206, 206, 255))
    return board


def thumbnail(path):
    img = Image.open(path).convert("RGBA")
    img.thumbnail((CELL - 10, CELL - 10), Image.LANCZOS)
    return img


def label_lines(label, font, width):
    """The picture's name on one line, or two broken after an underscore, so that names
    differing only at their end stay apart."""
    if font.getlength(label) <= width:
        return [label]
    breaks = [i + 1 for i, c in enumerate(label) if c == "_" and font.getlength(label[:i + 1]) <= width]
    cut = breaks[-1] if breaks else len(label) // 2
    first, rest = label[:cut], label[cut:]
    while font.getlength(rest) > width:
        rest = rest[:-2] + "…"
    return [first, rest]


def picture_names(args):
    if args.manifest:
        return [p.name for p in read_manifest(args.manifest)]
    return sorted(n for n in os.listdir(args.assets) if n.endswith(".png"))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--assets", required=True, help="folder holding the pictures")
    parser.add_argument("--manifest", help="picture manifest giving the order (default: every PNG, by name)")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    names = picture_names(args)
    rows = (len(names) + COLUMNS - 1) // COLUMNS
    sheet = Image.new("RGBA", (COLUMNS * CELL, rows * (CELL + LABEL)), (255, 255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    path, index = font_face("sans")
    font = ImageFont.truetype(path, 11, index=index)
    for i, name in enumerate(names):
        x, y = (i % COLUMNS) * CELL, (i // COLUMNS) * (CELL + LABEL)
        sheet.paste(checkerboard(CELL - 6, CELL - 6), (x + 3, y + 3))
        path = os.path.join(args.assets, name)
        if os.path.isfile(path):
            thumb = thumbnail(path)
            sheet.alpha_composite(thumb, (x + (CELL - thumb.width) // 2, y + (CELL - thumb.height) // 2))
        else:
            draw.text((x + CELL // 2, y + CELL // 2), "missing", fill=(200, 0, 0, 255), font=font, anchor="mm")
        for n, line in enumerate(label_lines(name[:-4], font, CELL - 4)):
            draw.text((x + CELL // 2, y + CELL + 2 + 13 * n), line, fill=(40, 40, 40, 255), font=font, anchor="mt")
    sheet.convert("RGB").save(args.out, optimize=True)
    print(f"contact sheet: {len(names)} pictures -> {args.out}")


if __name__ == "__main__":
    main()
