#!/usr/bin/env python3
"""Writes font_aliases.txt: the app's font names mapped to installed font faces, and the faces
asked in turn for the characters a face lacks."""

import argparse
import sys

from fontpaths import FontNotFound, fallback_faces, font_face

# Font names used by the scenes, by role.
ALIASES = [
    ("system", "sans"),
    ("Arial", "sans"),
    ("Marker Felt", "sans"),
    ("fonts/huawenyuanti.ttf", "story"),
]


def spec(face):
    path, index = face
    return f"{path}:{index}" if index else path


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True, help="font_aliases.txt to write")
    args = parser.parse_args()
    try:
        lines = [f"{name} = {spec(font_face(role))}" for name, role in ALIASES]
    except FontNotFound as e:
        sys.exit(f"write_font_aliases: {e}")
    lines += [f"fallback = {spec(face)}" for face in fallback_faces()]
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("# Font names of the app -> font file[:face index] (written at build time).\n")
        f.write("# The fallback lines, in order, name the faces asked for characters a face lacks.\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
