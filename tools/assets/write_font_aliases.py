#!/usr/bin/env python3
"""Writes font_aliases.txt: the app's font names mapped to installed CJK font files."""

import argparse
import sys

from fontpaths import FontNotFound, font_path

# Font names used by the scenes, by role.
ALIASES = [
    ("system", "sans"),
    ("Arial", "sans"),
    ("Marker Felt", "sans"),
    ("fonts/huawenyuanti.ttf", "story"),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True, help="font_aliases.txt to write")
    args = parser.parse_args()
    try:
        lines = [f"{name} = {font_path(role)}" for name, role in ALIASES]
    except FontNotFound as e:
        sys.exit(f"write_font_aliases: {e}")
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("# Font names of the app -> font files (written at build time).\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
