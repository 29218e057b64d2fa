"""Finds the font faces of the Debian font packages that the app's font aliases point to.

A face is a font file and the index of the face inside it (font collections hold several)."""

import os
import subprocess

from PIL import ImageFont

NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"

# Per role, the faces to use by preference, as (file, family name of the face). Noto Sans CJK SC
# draws simplified Chinese in its mainland forms; the kai face is the story font.
CANDIDATES = {
    "sans": [(NOTO_CJK, "Noto Sans CJK SC"),
             ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "WenQuanYi Micro Hei")],
    "story": [("/usr/share/fonts/truetype/arphic/ukai.ttc", "AR PL UKai CN"),
              (NOTO_CJK, "Noto Sans CJK SC")],
}
FC_PATTERNS = {"sans": "Noto Sans CJK SC:lang=zh-cn", "story": "AR PL UKai CN:lang=zh-cn"}

# Faces asked, in order, for the characters the chosen face lacks: the common ideographs, symbols
# and emoji, then the rare ideographs of the extension blocks (BabelStone Han covers them all).
FALLBACKS = [
    (NOTO_CJK, "Noto Sans CJK SC"),
    ("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", "Symbola"),
    ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans"),
    ("/usr/share/fonts/truetype/babelstone/BabelStoneHan.ttf", "BabelStone Han"),
]

PACKAGES = "fonts-noto-cjk, fonts-babelstone-han, fonts-arphic-ukai and fonts-symbola"


class FontNotFound(Exception):
    pass


def face_index(path, family):
    """Index of the face named `family` in the font file, or None."""
    for index in range(16):
        try:
            name = ImageFont.truetype(path, 10, index=index).getname()[0]
        except OSError:
            return None
        if name == family:
            return index
    return None


def _fc_match(pattern):
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}\t%{index}", pattern], capture_output=True,
                             text=True, check=False).stdout.strip()
    except OSError:
        return None
    path, _, index = out.partition("\t")
    return (path, int(index or 0)) if path and os.path.isfile(path) else None


def _installed(faces):
    for path, family in faces:
        if os.path.isfile(path):
            index = face_index(path, family)
            if index is not None:
                yield path, index


def font_face(role):
    """(file, face index) of an installed font for the role "sans" or "story"."""
    face = next(_installed(CANDIDATES[role]), None) or _fc_match(FC_PATTERNS[role])
    if face:
        return face
    raise FontNotFound(f"no CJK font for '{role}': install {PACKAGES}")


def fallback_faces():
    """The installed faces of FALLBACKS, in order."""
    return list(_installed(FALLBACKS))
