"""Finds the CJK font files of the Debian font packages that the app's font aliases point to."""

import os
import subprocess

# Clear sans for the system font; a rounded or kai face for the story font.
CANDIDATES = {
    "sans": ["/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
             "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"],
    "story": ["/usr/share/fonts/truetype/arphic/ukai.ttc",
              "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
              "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"],
}
FC_PATTERNS = {"sans": "WenQuanYi Micro Hei:lang=zh-cn", "story": "AR PL UKai CN:lang=zh-cn"}


class FontNotFound(Exception):
    pass


def _fc_match(pattern):
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True,
                             check=False).stdout.strip()
    except OSError:
        return ""
    return out if out and os.path.isfile(out) else ""


def font_path(role):
    """Absolute path of an installed font file for the role "sans" or "story"."""
    for path in CANDIDATES[role]:
        if os.path.isfile(path):
            return path
    found = _fc_match(FC_PATTERNS[role])
    if found:
        return found
    raise FontNotFound(f"no CJK font for '{role}': install fonts-wqy-microhei and fonts-arphic-ukai")
