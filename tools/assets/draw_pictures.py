#!/usr/bin/env python3
"""Draws every picture of the manifest as a PNG with alpha.

Each picture kind is one drawing function; a picture whose kind has no function fails the whole
run before anything is written, with a message naming the picture.
"""

import argparse
import math
import os
import random
import sys
from multiprocessing import Pool

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

from fontpaths import font_face
from manifest import ManifestError, read_manifest

SS = 2  # pictures are drawn at twice their size and scaled down for smooth edges

PALETTE = {
    "red": "#e9534f", "coral": "#ff7a59", "orange": "#ffa630", "yellow": "#ffcc33",
    "green": "#5cb85c", "grass": "#8bc34a", "teal": "#22a699", "sky": "#4fb3f6",
    "blue": "#3f88e0", "indigo": "#5c6bc0", "purple": "#a461d8", "pink": "#f06292",
    "brown": "#8d5a3b", "grey": "#a0a4a8", "cream": "#fff6df", "white": "#ffffff",
    "ink": "#3b2a20", "gold": "#f2b233", "jade": "#3aa57a", "plum": "#c2185b",
}


# ---------------------------------------------------------------- colours and text

def colour(value, alpha=None):
    if isinstance(value, tuple):
        return value[:3] + (alpha,) if alpha is not None else value
    value = PALETTE.get(value, value)
    if not value.startswith("#") or len(value) not in (7, 9):
        raise ValueError(f"colour '{value}' is not a palette name or #rrggbb[aa]")
    rgba = tuple(int(value[i:i + 2], 16) for i in range(1, len(value), 2))
    if len(rgba) == 3:
        rgba += (255,)
    return rgba[:3] + (alpha,) if alpha is not None else rgba


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3)) + (a[3],)


def lighter(c, t=0.35):
    return mix(c, (255, 255, 255, 255), t)


def darker(c, t=0.3):
    return mix(c, (0, 0, 0, 255), t)


def greyed(c):
    g = round(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2])
    return mix((g, g, g, c[3]), (200, 200, 200, 255), 0.35)


_fonts = {}


def font(role, size):
    key = (role, size)
    if key not in _fonts:
        path, index = font_face(role)
        _fonts[key] = ImageFont.truetype(path, size, index=index)
    return _fonts[key]


# Marks that close a phrase never start a line: the character before them moves down with them.
NO_LINE_START = set("，。、；：？！）」』”’》〉…—,.;:?!)")


def wrap(text, fnt, width):
    """Breaks text into lines no wider than width, between any two characters but before a
    closing mark."""
    lines = []
    for paragraph in text.split("\\n"):
        line = ""
        for ch in paragraph:
            if line and fnt.getlength(line + ch) > width:
                carried = line[-1] if ch in NO_LINE_START and len(line) > 1 else ""
                lines.append(line[:len(line) - len(carried)])
                line = carried + ch
            else:
                line += ch
        lines.append(line)
    return lines


def fit_text(text, role, box_w, box_h, max_size, multiline=False):
    size = max_size
    while size > 8:
        fnt = font(role, size)
        lines = wrap(text, fnt, box_w) if multiline else [text]
        line_h = size * (1.3 if multiline else 1.1)
        if max(fnt.getlength(l) for l in lines) <= box_w and line_h * len(lines) <= box_h:
            return fnt, lines, line_h
        size -= max(1, size // 20)
    fnt = font(role, size)
    return fnt, wrap(text, fnt, box_w) if multiline else [text], size * 1.3


def draw_text(img, text, box, role="sans", fill="white", stroke=None, max_size=None,
              multiline=False, align="center"):
    """Writes text centred (or left-aligned) in box = (x0, y0, x1, y1), shrunk to fit."""
    if not text:
        return
    x0, y0, x1, y1 = box
    bw, bh = x1 - x0, y1 - y0
    fnt, lines, line_h = fit_text(text, role, bw, bh, max_size or int(bh * 0.8), multiline)
    d = ImageDraw.Draw(img)
    sw = max(1, fnt.size // 12) if stroke else 0
    top = y0 + (bh - line_h * len(lines)) / 2
    for i, line in enumerate(lines):
        w = fnt.getlength(line)
        x = x0 if align == "left" else x0 + (bw - w) / 2
        cy = top + line_h * (i + 0.5)
        d.text((x, cy), line, font=fnt, fill=colour(fill), anchor="lm", stroke_width=sw,
               stroke_fill=colour(stroke) if stroke else None)


# ---------------------------------------------------------------- shapes

def vgradient(w, h, top, bottom):
    grad = Image.new("RGBA", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        grad.putpixel((0, y), mix(top, bottom, t)[:3] + (round(top[3] + (bottom[3] - top[3]) * t),))
    return grad.resize((w, h))


def shape_mask(w, h, draw_shape):
    mask = Image.new("L", (w, h), 0)
    draw_shape(ImageDraw.Draw(mask))
    return mask


def paste_gradient(img, box, top, bottom, draw_shape):
    """Fills the shape drawn by draw_shape (on a mask of img's size) with a vertical gradient."""
    x0, y0, x1, y1 = (round(v) for v in box)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    layer.paste(vgradient(max(1, x1 - x0), max(1, y1 - y0), top, bottom), (x0, y0))
    layer.putalpha(ImageChops.multiply(layer.getchannel("A"), shape_mask(img.width, img.height, draw_shape)))
    img.alpha_composite(layer)


def soft_shadow(img, draw_shape, offset, blur, alpha=90):
    mask = shape_mask(img.width, img.height, draw_shape)
    shadow = Image.new("RGBA", img.size, (40, 25, 10, 0))
    shadow.putalpha(mask.point(lambda v: v * alpha // 255))
    shadow = shadow.filter(ImageFilter.GaussianBlur(blur))
    moved = Image.new("RGBA", img.size, (0, 0, 0, 0))
    moved.paste(shadow, offset)
    img.alpha_composite(moved)


def rounded_box(img, box, radius, base, border=None, border_w=0, shadow=True, gloss=True):
    """A raised rounded rectangle: soft shadow, gradient body, optional border and gloss."""
    x0, y0, x1, y1 = box
    body = lambda d: d.rounded_rectangle(box, radius, fill=255)
    if shadow:
        size = min(x1 - x0, y1 - y0)
        soft_shadow(img, body, (0, round(size * 0.05)), max(2, size * 0.04))
    paste_gradient(img, box, lighter(base, 0.25), darker(base, 0.12), body)
    d = ImageDraw.Draw(img)
    if gloss:
        gh = (y1 - y0) * 0.42
        inset = border_w + (y1 - y0) * 0.06
        gloss_layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        ImageDraw.Draw(gloss_layer).rounded_rectangle(
            (x0 + inset, y0 + inset * 0.6, x1 - inset, y0 + gh), max(1, radius - inset),
            fill=(255, 255, 255, 70))
        img.alpha_composite(gloss_layer)
    if border:
        d.rounded_rectangle(box, radius, outline=border, width=round(border_w))


def star_points(cx, cy, r_out, r_in, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---------------------------------------------------------------- glyphs (white symbols on icons)

def glyph(d, name, cx, cy, r, fill):
    w = max(2, round(r * 0.16))
    if name == "back":
        d.line([(cx + r * 0.55, cy), (cx - r * 0.45, cy)], fill=fill, width=w)
        d.line([(cx - r * 0.55, cy), (cx - r * 0.05, cy - r * 0.5)], fill=fill, width=w)
        d.line([(cx - r * 0.55, cy), (cx - r * 0.05, cy + r * 0.5)], fill=fill, width=w)
        for p in [(cx - r * 0.55, cy), (cx + r * 0.55, cy)]:
            d.ellipse((p[0] - w / 2, p[1] - w / 2, p[0] + w / 2, p[1] + w / 2), fill=fill)
    elif name == "exit":
        d.arc((cx - r * 0.6, cy - r * 0.55, cx + r * 0.6, cy + r * 0.65), -60, 240, fill=fill,
              width=w)
        d.line([(cx, cy - r * 0.75), (cx, cy + r * 0.05)], fill=fill, width=w)
    elif name in ("sound_on", "sound_off"):
        d.polygon([(cx - r * 0.65, cy - r * 0.22), (cx - r * 0.35, cy - r * 0.22),
                   (cx + r * 0.05, cy - r * 0.6), (cx + r * 0.05, cy + r * 0.6),
                   (cx - r * 0.35, cy + r * 0.22), (cx - r * 0.65, cy + r * 0.22)], fill=fill)
        if name == "sound_on":
            for k in (0.35, 0.6):
                d.arc((cx - r * k + r * 0.1, cy - r * k, cx + r * k + r * 0.1, cy + r * k), -50, 50,
                      fill=fill, width=round(w * 0.8))
        else:
            d.line([(cx + r * 0.25, cy - r * 0.25), (cx + r * 0.7, cy + r * 0.25)], fill=fill, width=w)
            d.line([(cx + r * 0.25, cy + r * 0.25), (cx + r * 0.7, cy - r * 0.25)], fill=fill, width=w)
    elif name == "play":
        d.polygon([(cx - r * 0.35, cy - r * 0.55), (cx + r * 0.6, cy), (cx - r * 0.35, cy + r * 0.55)],
                  fill=fill)
    elif name == "pause":
        d.rounded_rectangle((cx - r * 0.45, cy - r * 0.5, cx - r * 0.12, cy + r * 0.5), w / 2, fill=fill)
        d.rounded_rectangle((cx + r * 0.12, cy - r * 0.5, cx + r * 0.45, cy + r * 0.5), w / 2, fill=fill)
    elif name in ("prev", "next"):
        s = 1 if name == "next" else -1
        for off in (-0.3, 0.22):
            x = cx + s * r * off
            d.polygon([(x - s * r * 0.3, cy - r * 0.45), (x + s * r * 0.3, cy), (x - s * r * 0.3, cy + r * 0.45)],
                      fill=fill)
        d.rectangle((cx + s * r * 0.52 - w / 2, cy - r * 0.45, cx + s * r * 0.52 + w / 2, cy + r * 0.45),
                    fill=fill)
    elif name == "gear":
        for i in range(8):
            a = math.radians(i * 45)
            d.line([(cx, cy), (cx + r * 0.68 * math.cos(a), cy + r * 0.68 * math.sin(a))], fill=fill,
                   width=round(r * 0.28))
        d.ellipse((cx - r * 0.5, cy - r * 0.5, cx + r * 0.5, cy + r * 0.5), fill=fill)
        d.ellipse((cx - r * 0.2, cy - r * 0.2, cx + r * 0.2, cy + r * 0.2), fill=(0, 0, 0, 0))
    elif name in ("close", "cross"):
        k = 0.45 if name == "close" else 0.55
        ww = w if name == "close" else round(w * 1.6)
        d.line([(cx - r * k, cy - r * k), (cx + r * k, cy + r * k)], fill=fill, width=ww)
        d.line([(cx - r * k, cy + r * k), (cx + r * k, cy - r * k)], fill=fill, width=ww)
    elif name == "check":
        d.line([(cx - r * 0.55, cy), (cx - r * 0.15, cy + r * 0.42), (cx + r * 0.6, cy - r * 0.45)],
               fill=fill, width=round(w * 1.6), joint="curve")
    elif name == "star":
        d.polygon(star_points(cx, cy, r * 0.7, r * 0.3), fill=fill)
    elif name == "clock":
        d.ellipse((cx - r * 0.62, cy - r * 0.62, cx + r * 0.62, cy + r * 0.62), outline=fill, width=w)
        d.line([(cx, cy), (cx, cy - r * 0.4)], fill=fill, width=w)
        d.line([(cx, cy), (cx + r * 0.3, cy + r * 0.1)], fill=fill, width=w)
    elif name == "flag":
        d.line([(cx - r * 0.45, cy - r * 0.6), (cx - r * 0.45, cy + r * 0.65)], fill=fill, width=w)
        d.polygon([(cx - r * 0.45, cy - r * 0.6), (cx + r * 0.55, cy - r * 0.35), (cx - r * 0.45, cy - r * 0.05)],
                  fill=fill)
    elif name == "steps":
        for dx, dy in ((-0.28, 0.22), (0.28, -0.22)):
            x, y = cx + r * dx, cy + r * dy
            d.ellipse((x - r * 0.18, y - r * 0.3, x + r * 0.18, y + r * 0.3), fill=fill)
            d.ellipse((x - r * 0.12, y - r * 0.55, x + r * 0.12, y - r * 0.35), fill=fill)
    elif name == "book":
        d.polygon([(cx, cy - r * 0.35), (cx - r * 0.65, cy - r * 0.5), (cx - r * 0.65, cy + r * 0.45),
                   (cx, cy + r * 0.6)], fill=fill)
        d.polygon([(cx + r * 0.06, cy - r * 0.35), (cx + r * 0.7, cy - r * 0.5), (cx + r * 0.7, cy + r * 0.45),
                   (cx + r * 0.06, cy + r * 0.6)], fill=fill)
    elif name == "person":
        d.ellipse((cx - r * 0.25, cy - r * 0.65, cx + r * 0.25, cy - r * 0.15), fill=fill)
        d.pieslice((cx - r * 0.55, cy - r * 0.05, cx + r * 0.55, cy + r * 1.05), 180, 360, fill=fill)
    elif name == "shield":
        d.polygon([(cx, cy - r * 0.65), (cx + r * 0.55, cy - r * 0.42), (cx + r * 0.45, cy + r * 0.25),
                   (cx, cy + r * 0.68), (cx - r * 0.45, cy + r * 0.25), (cx - r * 0.55, cy - r * 0.42)],
                  fill=fill)
    elif name == "document":
        d.rounded_rectangle((cx - r * 0.45, cy - r * 0.6, cx + r * 0.45, cy + r * 0.6), w, fill=fill)
    elif name == "megaphone":
        d.polygon([(cx - r * 0.55, cy - r * 0.2), (cx + r * 0.45, cy - r * 0.6), (cx + r * 0.45, cy + r * 0.6),
                   (cx - r * 0.55, cy + r * 0.2)], fill=fill)
        d.rectangle((cx - r * 0.45, cy + r * 0.15, cx - r * 0.2, cy + r * 0.55), fill=fill)
    elif name == "home":
        d.polygon([(cx, cy - r * 0.65), (cx + r * 0.65, cy - r * 0.05), (cx - r * 0.65, cy - r * 0.05)], fill=fill)
        d.rectangle((cx - r * 0.45, cy - r * 0.1, cx + r * 0.45, cy + r * 0.55), fill=fill)
    elif name == "retry":
        d.arc((cx - r * 0.55, cy - r * 0.55, cx + r * 0.55, cy + r * 0.55), 40, 330, fill=fill, width=w)
        a = math.radians(330)
        px, py = cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a)
        d.polygon([(px - r * 0.25, py - r * 0.1), (px + r * 0.2, py - r * 0.25), (px + r * 0.1, py + r * 0.22)],
                  fill=fill)
    elif name == "lock":
        d.arc((cx - r * 0.32, cy - r * 0.7, cx + r * 0.32, cy - r * 0.05), 180, 360, fill=fill, width=w)
        d.line([(cx - r * 0.32, cy - r * 0.38), (cx - r * 0.32, cy - r * 0.1)], fill=fill, width=w)
        d.line([(cx + r * 0.32, cy - r * 0.38), (cx + r * 0.32, cy - r * 0.1)], fill=fill, width=w)
        d.rounded_rectangle((cx - r * 0.5, cy - r * 0.12, cx + r * 0.5, cy + r * 0.58), w, fill=fill)
    elif name == "brush":
        d.line([(cx + r * 0.5, cy - r * 0.6), (cx - r * 0.15, cy + r * 0.15)], fill=fill, width=round(w * 1.3))
        d.polygon([(cx - r * 0.1, cy + r * 0.05), (cx - r * 0.55, cy + r * 0.65), (cx + r * 0.05, cy + r * 0.3)],
                  fill=fill)
    elif name == "heart":
        d.ellipse((cx - r * 0.6, cy - r * 0.5, cx, cy + r * 0.05), fill=fill)
        d.ellipse((cx, cy - r * 0.5, cx + r * 0.6, cy + r * 0.05), fill=fill)
        d.polygon([(cx - r * 0.57, cy - r * 0.12), (cx + r * 0.57, cy - r * 0.12), (cx, cy + r * 0.62)], fill=fill)
    elif name == "scroll":
        d.rounded_rectangle((cx - r * 0.45, cy - r * 0.5, cx + r * 0.45, cy + r * 0.5), w, fill=fill)
        d.rounded_rectangle((cx - r * 0.6, cy - r * 0.62, cx + r * 0.6, cy - r * 0.42), w, fill=fill)
        d.rounded_rectangle((cx - r * 0.6, cy + r * 0.42, cx + r * 0.6, cy + r * 0.62), w, fill=fill)
    else:
        raise ValueError(f"unknown glyph '{name}'")


def draw_glyph(img, name, cx, cy, r, fill, shadow=True):
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    glyph(ImageDraw.Draw(layer), name, cx, cy, r, colour(fill) if isinstance(fill, str) else fill)
    if shadow:
        sh = Image.new("RGBA", img.size, (60, 30, 10, 0))
        sh.putalpha(layer.getchannel("A").point(lambda v: v * 90 // 255))
        moved = Image.new("RGBA", img.size, (0, 0, 0, 0))
        moved.paste(sh.filter(ImageFilter.GaussianBlur(max(1, r * 0.04))), (0, round(r * 0.06)))
        img.alpha_composite(moved)
    img.alpha_composite(layer)


# ---------------------------------------------------------------- picture kinds

def frame_count(pic):
    """Number of pictures in the series that pic belongs to; kinds drawn per frame need one."""
    if pic.index is None:
        raise ValueError(f"kind '{pic.kind}' draws numbered pictures: give it a %d name and a series")
    first, last = (int(v) for v in pic.opt("series").split("-"))
    return last - first + 1


def style_colour(pic, key="colour", default="orange"):
    c = colour(pic.opt(key, default))
    style = pic.opt("style", "normal")
    if style == "grey":
        return greyed(c)
    if style == "light":
        return lighter(c, 0.2)
    return c


def glow(img, box, radius, c):
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).rounded_rectangle(box, radius, outline=c, width=max(3, img.height // 14))
    img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(max(2, img.height // 24))))


def kind_backdrop(img, pic):
    w, h = img.size
    img.alpha_composite(vgradient(w, h, colour(pic.opt("top", "sky")), colour(pic.opt("bottom", "cream"))))
    decor = pic.opt("decor", "clouds")
    if decor not in DECOR:
        raise ValueError(f"unknown decor '{decor}'")
    DECOR[decor](img, random.Random(pic.name), pic)
    if pic.opt("band"):
        y0, y1 = (float(v) for v in pic.opt("band_at", "46-55").split("-"))
        band = colour(pic.opt("band"), 200)
        layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        ImageDraw.Draw(layer).rounded_rectangle(
            (w * 0.08, h * (1 - y1 / 100), w * 0.92, h * (1 - y0 / 100)), h * 0.02, fill=band)
        img.alpha_composite(layer)
    if pic.opt("ribbon"):
        d = ImageDraw.Draw(img)
        c = colour(pic.opt("ribbon"))
        rw, rh = w * 0.095, h * float(pic.opt("ribbon_length", "0.36"))
        d.polygon([(0, 0), (rw, 0), (rw, rh), (rw / 2, rh - rw * 0.4), (0, rh)], fill=c)
        d.line([(rw * 0.85, 0), (rw * 0.85, rh - rw * 0.1)], fill=lighter(c, 0.4), width=max(1, w // 240))


def cloud(d, cx, cy, s, fill):
    for dx, dy, r in ((-0.55, 0.1, 0.38), (0, -0.15, 0.5), (0.55, 0.08, 0.36), (0.2, 0.2, 0.35), (-0.2, 0.22, 0.33)):
        d.ellipse((cx + (dx - r) * s, cy + (dy - r) * s, cx + (dx + r) * s, cy + (dy + r) * s), fill=fill)


def decor_clouds(img, rng, pic):
    w, h = img.size
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for _ in range(6):
        cloud(d, rng.uniform(0, w), rng.uniform(0.03, 0.9) * h, rng.uniform(0.08, 0.16) * w, (255, 255, 255, 120))
    img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(w / 300)))


def decor_hills(img, rng, pic):
    w, h = img.size
    decor_clouds(img, rng, pic)
    d = ImageDraw.Draw(img)
    base = colour(pic.opt("hill", "grass"))
    for i, (cx, top, rx) in enumerate(((0.2, 0.8, 0.55), (0.85, 0.83, 0.5), (0.5, 0.89, 0.8))):
        c = mix(base, darker(base, 0.25), i / 2)
        d.ellipse((w * (cx - rx), h * top, w * (cx + rx), h * (top + 0.5)), fill=c)
    for _ in range(14):
        x, y = rng.uniform(0.03, 0.97) * w, rng.uniform(0.91, 0.99) * h
        r = w * 0.008
        for k in range(5):
            a = math.radians(k * 72)
            d.ellipse((x + r * 1.3 * math.cos(a) - r, y + r * 1.3 * math.sin(a) - r,
                       x + r * 1.3 * math.cos(a) + r, y + r * 1.3 * math.sin(a) + r),
                      fill=colour(rng.choice(["white", "yellow", "pink"])))
        d.ellipse((x - r * 0.7, y - r * 0.7, x + r * 0.7, y + r * 0.7), fill=colour("orange"))


def decor_mountains(img, rng, pic):
    w, h = img.size
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    d.ellipse((w * 0.68, h * 0.08, w * 0.86, h * 0.08 + w * 0.18), fill=colour("red", 200))
    ink = colour(pic.opt("ink", "#6d5a4a"))
    for row, (base_y, alpha) in enumerate(((0.78, 60), (0.86, 95), (0.95, 130))):
        x = -w * 0.1
        while x < w * 1.1:
            pw = rng.uniform(0.2, 0.38) * w
            ph = rng.uniform(0.08, 0.16) * h
            d.polygon([(x, h * base_y + ph * 0.5), (x + pw / 2, h * base_y - ph), (x + pw, h * base_y + ph * 0.5),
                       (x + pw, h), (x, h)], fill=ink[:3] + (alpha,))
            x += pw * 0.7
    img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(w / 400)))
    decor_clouds(img, rng, pic)


def blossom(d, x, y, r, c):
    for k in range(5):
        a = math.radians(k * 72 - 90)
        px, py = x + r * math.cos(a), y + r * math.sin(a)
        d.ellipse((px - r * 0.75, py - r * 0.75, px + r * 0.75, py + r * 0.75), fill=c)
    d.ellipse((x - r * 0.45, y - r * 0.45, x + r * 0.45, y + r * 0.45), fill=colour("yellow"))


def decor_blossom(img, rng, pic):
    w, h = img.size
    d = ImageDraw.Draw(img)
    branch = colour("brown")
    pts = [(w * 1.02, h * 0.12), (w * 0.78, h * 0.16), (w * 0.62, h * 0.13), (w * 0.45, h * 0.2)]
    d.line(pts, fill=branch, width=round(w * 0.018), joint="curve")
    d.line([(w * 0.7, h * 0.15), (w * 0.62, h * 0.25)], fill=branch, width=round(w * 0.01))
    for x, y in pts[1:] + [(w * 0.62, h * 0.25), (w * 0.9, h * 0.1), (w * 0.55, h * 0.16)]:
        blossom(d, x + rng.uniform(-8, 8), y + rng.uniform(-8, 8), w * rng.uniform(0.018, 0.028),
                colour(rng.choice(["pink", "#f8bbd0", "white"])))
    decor_hills(img, rng, pic) if pic.opt("hill") else decor_clouds(img, rng, pic)


def decor_paper(img, rng, pic):
    w, h = img.size
    d = ImageDraw.Draw(img)
    edge = colour(pic.opt("edge", "#c8a270"))
    m = w * 0.03
    d.rounded_rectangle((m, m, w - m, h - m), w * 0.03, outline=edge, width=max(2, w // 160))
    d.rounded_rectangle((m * 1.8, m * 1.8, w - m * 1.8, h - m * 1.8), w * 0.02, outline=edge[:3] + (120,),
                        width=max(1, w // 320))
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ld = ImageDraw.Draw(layer)
    for _ in range(160):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(1, 3) * SS
        ld.ellipse((x - r, y - r, x + r, y + r), fill=edge[:3] + (30,))
    img.alpha_composite(layer)


def decor_bamboo(img, rng, pic):
    w, h = img.size
    d = ImageDraw.Draw(img)
    green = colour(pic.opt("leaf", "jade"))
    for x in (w * 0.04, w * 0.1, w * 0.93):
        sw = w * 0.028
        y = h
        while y > -10:
            seg = h * rng.uniform(0.09, 0.13)
            d.rounded_rectangle((x - sw / 2, y - seg, x + sw / 2, y - 2), sw / 3, fill=mix(green, lighter(green), 0.3))
            d.line([(x - sw * 0.7, y - seg), (x + sw * 0.7, y - seg)], fill=darker(green), width=max(2, w // 200))
            if rng.random() < 0.5:
                s = 1 if x < w / 2 else -1
                d.polygon([(x, y - seg), (x + s * w * 0.12, y - seg - h * 0.02), (x + s * w * 0.02, y - seg + h * 0.01)],
                          fill=darker(green, 0.1))
            y -= seg


def decor_stars(img, rng, pic):
    w, h = img.size
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for _ in range(28):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h), w * rng.uniform(0.008, 0.022)
        d.polygon(star_points(x, y, r, r * 0.45), fill=(255, 255, 255, rng.randint(90, 200)))
    img.alpha_composite(layer)
    if pic.opt("hill"):
        decor_hills(img, rng, pic)


def decor_confetti(img, rng, pic):
    w, h = img.size
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for _ in range(60):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h), w * rng.uniform(0.006, 0.016)
        c = colour(rng.choice(["red", "yellow", "sky", "green", "pink", "purple"]), 150)
        if rng.random() < 0.5:
            d.ellipse((x - r, y - r, x + r, y + r), fill=c)
        else:
            d.polygon(star_points(x, y, r * 1.4, r * 0.6), fill=c)
    img.alpha_composite(layer)
    decor_clouds(img, rng, pic)


DECOR = {"clouds": decor_clouds, "hills": decor_hills, "mountains": decor_mountains,
         "blossom": decor_blossom, "paper": decor_paper, "bamboo": decor_bamboo,
         "stars": decor_stars, "confetti": decor_confetti}


def kind_dimmer(img, pic):
    img.paste(colour(pic.opt("colour", "#000000a0")), (0, 0, img.width, img.height))


def kind_panel(img, pic):
    w, h = img.size
    pad = min(w, h) * 0.03
    box = (pad, pad, w - pad, h - pad * 1.6)
    radius = (box[3] - box[1]) / 2 if pic.opt("shape") == "pill" else min(w, h) * 0.07
    base = colour(pic.opt("colour", "cream"))
    border = colour(pic.opt("border", "orange")) if pic.opt("border") != "none" else None
    shadow = pic.opt("shadow", "yes") == "yes"
    rounded_box(img, box, radius, base, border, min(w, h) * 0.018 if border else 0, shadow=shadow, gloss=False)
    if pic.opt("header"):
        hh = h * float(pic.opt("header_height", "0.2"))
        hdr = colour(pic.opt("header"))
        body = lambda d: d.rounded_rectangle(box, radius, fill=255)
        layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        ImageDraw.Draw(layer).rectangle((0, 0, w, box[1] + hh), fill=hdr)
        layer.putalpha(ImageChops.multiply(layer.getchannel("A"), shape_mask(w, h, body)))
        img.alpha_composite(layer)
        if border:
            ImageDraw.Draw(img).rounded_rectangle(box, radius, outline=border, width=round(min(w, h) * 0.018))
    if pic.opt("caption"):
        top = h * float(pic.opt("caption_at", "0.06"))
        ch = h * float(pic.opt("caption_height", "0.14"))
        draw_text(img, pic.opt("caption"), (w * 0.1, top, w * 0.9, top + ch), "story",
                  pic.opt("text_colour", "#c0392b"), max_size=int(ch * 0.75))
    if pic.opt("body"):
        top = h * float(pic.opt("body_at", "0.22"))
        bottom = h * float(pic.opt("body_end", "0.5"))
        draw_text(img, pic.opt("body"), (w * 0.12, top, w * 0.88, bottom), "sans",
                  pic.opt("body_colour", "ink"), max_size=int(h * 0.065), multiline=True)


def kind_button(img, pic):
    w, h = img.size
    base = style_colour(pic)
    pad = h * 0.08
    box = (pad, pad * 0.6, w - pad, h - pad * 1.4)
    radius = (box[3] - box[1]) / 2
    if pic.opt("style") == "light":
        glow(img, box, radius, colour("yellow", 220))
    rounded_box(img, box, radius, base, colour("white", 230), h * 0.045)
    text_box = (box[0] + radius * 0.6, box[1], box[2] - radius * 0.6, box[3])
    if pic.opt("glyph"):
        gr = (box[3] - box[1]) * 0.32
        gx = box[0] + radius * 0.9
        draw_glyph(img, pic.opt("glyph"), gx, (box[1] + box[3]) / 2, gr, "white")
        text_box = (gx + gr * 1.1, box[1], box[2] - radius * 0.5, box[3])
    draw_text(img, pic.opt("caption", ""), text_box, pic.opt("font", "sans"), pic.opt("text_colour", "white"),
              stroke=None if pic.opt("text_colour") else darker(base, 0.4), max_size=int((box[3] - box[1]) * 0.52))


def kind_icon(img, pic):
    w, h = img.size
    base = style_colour(pic)
    r = min(w, h) / 2 * 0.9
    cx, cy = w / 2, h / 2 - r * 0.04
    box = (cx - r, cy - r, cx + r, cy + r)
    disc = lambda d: d.ellipse(box, fill=255)
    if pic.opt("style") == "light":
        glow_layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        ImageDraw.Draw(glow_layer).ellipse(box, outline=colour("yellow", 230), width=round(r * 0.12))
        img.alpha_composite(glow_layer.filter(ImageFilter.GaussianBlur(r * 0.06)))
    soft_shadow(img, disc, (0, round(r * 0.07)), r * 0.06)
    paste_gradient(img, box, lighter(base, 0.3), darker(base, 0.1), disc)
    d = ImageDraw.Draw(img)
    d.ellipse(box, outline=colour("white", 235), width=max(2, round(r * 0.08)))
    gloss = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(gloss).ellipse((cx - r * 0.7, cy - r * 0.88, cx + r * 0.7, cy - r * 0.1), fill=(255, 255, 255, 60))
    img.alpha_composite(gloss)
    caption = pic.opt("caption")
    if not caption:
        draw_glyph(img, pic.opt("glyph", "star"), cx, cy, r * 0.62, "white")
        return
    # Captioned icons are shown small (the menu's side buttons): the caption takes most of the
    # face so that it stays readable, the glyph sits small above it.
    draw_glyph(img, pic.opt("glyph", "star"), cx, cy - r * 0.4, r * 0.34, "white")
    draw_text(img, caption, (cx - r * 0.8, cy - r * 0.06, cx + r * 0.8, cy + r * 0.66), "sans", "white",
              stroke=darker(base, 0.45), max_size=int(r * 0.6))


def kind_mark(img, pic):
    """A big check or cross mark with a white outline, for right and wrong answers."""
    w, h = img.size
    r = min(w, h) / 2
    c = colour(pic.opt("colour", "green"))
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    glyph(ImageDraw.Draw(layer), pic.opt("glyph", "check"), w / 2, h / 2, r * 0.95, (255, 255, 255, 255))
    outline = layer.filter(ImageFilter.MaxFilter(max(3, round(r * 0.1)) | 1))
    img.alpha_composite(outline)
    inner = Image.new("RGBA", img.size, (0, 0, 0, 0))
    glyph(ImageDraw.Draw(inner), pic.opt("glyph", "check"), w / 2, h / 2, r * 0.95, c)
    img.alpha_composite(inner)


def kind_tile(img, pic):
    """One character of the app title on a flower-shaped badge."""
    w, h = img.size
    frame_count(pic)
    colours = pic.opt("colours", "red,orange,green,sky,purple,pink,teal,coral").split(",")
    base = colour(colours[(pic.index - 1) % len(colours)])
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 * 0.92
    petals = lambda d: [d.ellipse((cx + r * 0.62 * math.cos(a) - r * 0.38, cy + r * 0.62 * math.sin(a) - r * 0.38,
                                   cx + r * 0.62 * math.cos(a) + r * 0.38, cy + r * 0.62 * math.sin(a) + r * 0.38),
                                  fill=255) for a in (math.radians(k * 45 + 22.5) for k in range(8))]
    soft_shadow(img, petals, (0, round(r * 0.06)), r * 0.05)
    paste_gradient(img, (0, 0, w, h), lighter(base, 0.45), lighter(base, 0.15), petals)
    core = lambda d: d.ellipse((cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7), fill=255)
    paste_gradient(img, (cx - r, cy - r, cx + r, cy + r), lighter(base, 0.2), darker(base, 0.15), core)
    ImageDraw.Draw(img).ellipse((cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7), outline=colour("white"),
                                width=round(r * 0.06))
    text = pic.opt("captions", "")
    ch = text[pic.index - 1] if pic.index - 1 < len(text) else ""
    draw_text(img, ch, (cx - r * 0.55, cy - r * 0.6, cx + r * 0.55, cy + r * 0.5), "story", "white",
              stroke="#5a2d0c", max_size=int(r * 0.95))


def kind_sun(img, pic):
    w, h = img.size
    cx, cy, r = w / 2, h / 2, min(w, h) / 2
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for k in range(16):
        a0, a1 = math.radians(k * 22.5 - 5), math.radians(k * 22.5 + 5)
        c = colour("yellow", 150) if k % 2 else colour("orange", 120)
        d.polygon([(cx + r * 0.3 * math.cos(a0), cy + r * 0.3 * math.sin(a0)),
                   (cx + r * math.cos((a0 + a1) / 2), cy + r * math.sin((a0 + a1) / 2)),
                   (cx + r * 0.3 * math.cos(a1), cy + r * 0.3 * math.sin(a1))], fill=c)
    img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(r * 0.01)))
    halo = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(halo).ellipse((cx - r * 0.42, cy - r * 0.42, cx + r * 0.42, cy + r * 0.42), fill=colour("yellow", 110))
    img.alpha_composite(halo.filter(ImageFilter.GaussianBlur(r * 0.06)))
    disc = lambda dd: dd.ellipse((cx - r * 0.3, cy - r * 0.3, cx + r * 0.3, cy + r * 0.3), fill=255)
    paste_gradient(img, (cx - r * 0.3, cy - r * 0.3, cx + r * 0.3, cy + r * 0.3), colour("#fff3a0"),
                   colour("orange"), disc)


def kind_firework(img, pic):
    """Frame pic.index of a firework: sparks fly out, trail and fade."""
    w, h = img.size
    frames = frame_count(pic)
    t = pic.index / frames
    cx, cy, R = w / 2, h / 2, min(w, h) / 2 * 0.95
    rng = random.Random(pic.opt("seed", "fw"))
    colours = [colour(c) for c in pic.opt("colours", "red,yellow,sky,pink,grass,purple").split(",")]
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    fade = 1.0 if t < 0.6 else max(0.0, (1 - t) / 0.4 + 0.15)
    if t <= 1 / frames + 1e-6:
        d.ellipse((cx - R * 0.12, cy - R * 0.12, cx + R * 0.12, cy + R * 0.12), fill=(255, 250, 220, 255))
    for ring in range(2):
        n = 14 + ring * 6
        for k in range(n):
            a = 2 * math.pi * k / n + ring * 0.2 + rng.uniform(-0.05, 0.05)
            dist = R * (0.25 + 0.75 * math.sqrt(t)) * (1 - ring * 0.35)
            c = colours[(k + ring) % len(colours)]
            x, y = cx + dist * math.cos(a), cy + dist * math.sin(a) + R * 0.12 * t * t
            tail = dist * 0.35
            d.line([(cx + (dist - tail) * math.cos(a), cy + (dist - tail) * math.sin(a) + R * 0.1 * t * t), (x, y)],
                   fill=c[:3] + (round(140 * fade),), width=max(2, round(R * 0.025)))
            s = R * (0.05 - 0.02 * t)
            d.ellipse((x - s, y - s, x + s, y + s), fill=c[:3] + (round(255 * fade),))
    img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(R * 0.006)))
    spark = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(spark).ellipse((cx - R * 0.3, cy - R * 0.3, cx + R * 0.3, cy + R * 0.3),
                                  fill=(255, 255, 220, round(120 * (1 - t))))
    img.alpha_composite(spark.filter(ImageFilter.GaussianBlur(R * 0.12)))


def kind_burst(img, pic):
    """Frame pic.index of a cartoon explosion: a growing star of flame."""
    w, h = img.size
    frames = frame_count(pic)
    t = pic.index / frames
    cx, cy, R = w / 2, h / 2, min(w, h) / 2 * (0.5 + 0.45 * t)
    for scale, c in ((1.0, "red"), (0.78, "orange"), (0.5, "yellow"), (0.25, "#fff8d0")):
        pts = star_points(cx, cy, R * scale, R * scale * 0.62, n=10, turn=pic.index * 9)
        ImageDraw.Draw(img).polygon(pts, fill=colour(c, round(255 * (1.15 - t * 0.35))))


def kind_fog(img, pic):
    w, h = img.size
    rng = random.Random(pic.name)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    frame_count(pic)
    for _ in range(3 + pic.index):
        cloud(d, rng.uniform(0.3, 0.7) * w, rng.uniform(0.4, 0.6) * h, rng.uniform(0.18, 0.28) * w,
              (255, 255, 255, 110))
    img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(w * 0.03)))


def kind_spinner(img, pic):
    """Frame pic.index of a loading spinner: eight dots, the bright one moving round."""
    w, h = img.size
    frames = frame_count(pic)
    cx, cy, R = w / 2, h / 2, min(w, h) / 2 * 0.7
    d = ImageDraw.Draw(img)
    base = colour(pic.opt("colour", "orange"))
    for k in range(frames):
        age = (pic.index - 1 - k) % frames
        a = math.radians(k * 360 / frames - 90)
        x, y = cx + R * math.cos(a), cy + R * math.sin(a)
        s = R * (0.26 - 0.015 * age)
        d.ellipse((x - s, y - s, x + s, y + s), fill=base[:3] + (max(50, 255 - age * 30),))


def kind_card(img, pic):
    """A story card: a paper scroll between two wooden rollers."""
    w, h = img.size
    light = pic.opt("style") == "light"
    paper = colour("#fffbe8") if not light else colour("#fff1b8")
    roll = colour(pic.opt("colour", "brown"))
    rh = w * 0.12
    body = (w * 0.1, rh * 0.6, w * 0.9, h - rh * 0.6)
    if light:
        glow(img, body, w * 0.04, colour("yellow", 240))
    rounded_box(img, body, w * 0.04, paper, colour(pic.opt("edge", "#d9b56a")), w * 0.02, gloss=False)
    d = ImageDraw.Draw(img)
    inset = w * 0.16
    d.rounded_rectangle((inset, rh * 1.5, w - inset, h - rh * 1.5), w * 0.03,
                        outline=colour(pic.opt("edge", "#d9b56a"), 160), width=max(2, round(w * 0.012)))
    for y in (rh * 0.1, h - rh * 1.1):
        rounded_box(img, (w * 0.02, y, w * 0.98, y + rh), rh / 2, roll, shadow=True)


def kind_section(img, pic):
    """A section picture: big card with an emblem, a name and a line below it."""
    w, h = img.size
    base = colour(pic.opt("colour", "orange"))
    box = (w * 0.04, h * 0.03, w * 0.96, h * 0.95)
    rounded_box(img, box, w * 0.09, base, colour("white"), w * 0.025, gloss=False)
    cx, cy, r = w / 2, h * 0.3, w * 0.25
    d = ImageDraw.Draw(img)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour("white", 235))
    d.ellipse((cx - r * 0.86, cy - r * 0.86, cx + r * 0.86, cy + r * 0.86), fill=lighter(base, 0.1))
    draw_glyph(img, pic.opt("glyph", "book"), cx, cy, r * 0.72, "white")
    draw_text(img, pic.opt("caption", ""), (w * 0.1, h * 0.52, w * 0.9, h * 0.7), "story", "white",
              stroke="#5a2d0c", max_size=int(h * 0.12))
    draw_text(img, pic.opt("subtitle", ""), (w * 0.12, h * 0.72, w * 0.88, h * 0.82), "sans",
              "#fffbe8", max_size=int(h * 0.05))
    rng = random.Random(pic.name)
    for _ in range(7):
        x, y, rr = rng.uniform(0.12, 0.88) * w, rng.uniform(0.84, 0.91) * h, w * 0.018
        d.polygon(star_points(x, y, rr, rr * 0.45), fill=colour("yellow"))


def kind_bar(img, pic):
    """A slider or progress bar: the empty track or the filled part."""
    w, h = img.size
    box = (h * 0.1, h * 0.12, w - h * 0.1, h * 0.88)
    r = (box[3] - box[1]) / 2
    if pic.opt("style", "fill") == "track":
        c = colour(pic.opt("colour", "#e8dcc8"))
        body = lambda d: d.rounded_rectangle(box, r, fill=255)
        paste_gradient(img, box, darker(c, 0.12), lighter(c, 0.2), body)
        ImageDraw.Draw(img).rounded_rectangle(box, r, outline=darker(c, 0.25), width=max(1, round(h * 0.08)))
    else:
        rounded_box(img, box, r, colour(pic.opt("colour", "orange")), shadow=False)


def kind_knob(img, pic):
    w, h = img.size
    base = style_colour(pic)
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 * (0.86 if pic.opt("state") == "press" else 0.78)
    disc = lambda d: d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=255)
    soft_shadow(img, disc, (0, round(r * 0.1)), r * 0.1)
    paste_gradient(img, (cx - r, cy - r, cx + r, cy + r), colour("white"), colour("#eeeeee"), disc)
    d = ImageDraw.Draw(img)
    d.ellipse((cx - r * 0.55, cy - r * 0.55, cx + r * 0.55, cy + r * 0.55), fill=base)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=darker(base, 0.1), width=max(1, round(r * 0.12)))


def kind_radio(img, pic):
    w, h = img.size
    base = colour(pic.opt("colour", "orange"))
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 * 0.85
    disc = lambda d: d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=255)
    soft_shadow(img, disc, (0, round(r * 0.08)), r * 0.08)
    paste_gradient(img, (cx - r, cy - r, cx + r, cy + r), colour("white"), colour("#f2f2f2"), disc)
    d = ImageDraw.Draw(img)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=base, width=max(2, round(r * 0.14)))
    if pic.opt("state") == "on":
        d.ellipse((cx - r * 0.58, cy - r * 0.58, cx + r * 0.58, cy + r * 0.58), fill=base)
        draw_glyph(img, "check", cx, cy, r * 0.5, "white", shadow=False)


def kind_keycap(img, pic):
    """A number key: its digit on a rounded square."""
    w, h = img.size
    frame_count(pic)
    colours = pic.opt("colours", "sky").split(",")
    base = colour(colours[pic.index % len(colours)])
    box = (w * 0.06, h * 0.05, w * 0.94, h * 0.9)
    rounded_box(img, box, min(w, h) * 0.2, base, colour("white"), min(w, h) * 0.05)
    draw_text(img, str(pic.index), (box[0], box[1], box[2], box[3] - h * 0.04), "sans", "white", stroke=darker(base, 0.4),
              max_size=int(h * 0.62))


def kind_box(img, pic):
    w, h = img.size
    box = (w * 0.06, h * 0.06, w * 0.94, h * 0.92)
    rounded_box(img, box, min(w, h) * 0.16, colour("white"), colour(pic.opt("colour", "orange")), min(w, h) * 0.06,
                gloss=False)


def kind_disc(img, pic):
    """A spinning record: grooves, a coloured label with a star (so the turning shows) and a hole."""
    w, h = img.size
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 * 0.94
    disc = lambda d: d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=255)
    soft_shadow(img, disc, (0, round(r * 0.04)), r * 0.04)
    paste_gradient(img, (cx - r, cy - r, cx + r, cy + r), colour("#4a4a55"), colour("#1d1d24"), disc)
    shine = Image.new("RGBA", img.size, (0, 0, 0, 0))
    sd = ImageDraw.Draw(shine)
    for k in range(6):
        rr = r * (0.55 + k * 0.07)
        sd.ellipse((cx - rr, cy - rr, cx + rr, cy + rr), outline=(255, 255, 255, 28), width=max(1, round(r * 0.01)))
    sd.pieslice((cx - r, cy - r, cx + r, cy + r), 200, 240, fill=(255, 255, 255, 30))
    img.alpha_composite(shine)
    d = ImageDraw.Draw(img)
    base = colour(pic.opt("colour", "red"))
    d.ellipse((cx - r * 0.42, cy - r * 0.42, cx + r * 0.42, cy + r * 0.42), fill=base)
    d.polygon(star_points(cx, cy - r * 0.22, r * 0.13, r * 0.06), fill=colour("yellow"))
    d.ellipse((cx - r * 0.07, cy - r * 0.07, cx + r * 0.07, cy + r * 0.07), fill=(0, 0, 0, 0))
    d.ellipse((cx - r * 0.07, cy - r * 0.07, cx + r * 0.07, cy + r * 0.07), outline=colour("white"),
              width=max(1, round(r * 0.02)))


def kind_line(img, pic):
    w, h = img.size
    c = colour(pic.opt("colour", "#c8a270"))
    line = Image.new("RGBA", (w, 1))
    for x in range(w):
        t = min(x, w - 1 - x) / (w * 0.2)
        line.putpixel((x, 0), c[:3] + (round(255 * min(1.0, t)),))
    img.alpha_composite(line.resize((w, max(1, round(h * 0.5)))), (0, round(h * 0.25)))
    s = h * 0.5
    ImageDraw.Draw(img).polygon([(w / 2, h / 2 - s), (w / 2 + s, h / 2), (w / 2, h / 2 + s), (w / 2 - s, h / 2)],
                                fill=c)


def code_digits(total):
    """Six digits with the given sum, spread out so the code looks like a code."""
    digits = [4, 7, 2, 9, 1, 5]
    order = [3, 1, 5, 0, 2, 4]
    step = 0
    while sum(digits) != total:
        i = order[step % 6]
        if sum(digits) < total and digits[i] < 9:
            digits[i] += 1
        elif sum(digits) > total and digits[i] > 0:
            digits[i] -= 1
        step += 1
    return digits


def kind_code(img, pic, code_sum):
    """The guardian code card: a caption and six digits that add up to the build's code sum."""
    w, h = img.size
    rounded_box(img, (w * 0.02, h * 0.04, w * 0.98, h * 0.92), h * 0.12, colour("cream"), colour("orange"),
                h * 0.03, gloss=False)
    caption = pic.opt("caption", "").replace("{guardian_code_sum}", str(code_sum))
    draw_text(img, caption, (w * 0.08, h * 0.1, w * 0.92, h * 0.36), "sans", "ink", max_size=int(h * 0.2))
    bw = w * 0.12
    gap = (w * 0.84 - 6 * bw) / 5
    for i, digit in enumerate(code_digits(code_sum)):
        x0 = w * 0.08 + i * (bw + gap)
        rounded_box(img, (x0, h * 0.42, x0 + bw, h * 0.82), bw * 0.2, colour(["red", "orange", "green", "sky",
                                                                                "purple", "pink"][i]),
                    colour("white"), bw * 0.05)
        draw_text(img, str(digit), (x0, h * 0.44, x0 + bw, h * 0.8), "sans", "white", max_size=int(h * 0.3))


def kind_field(img, pic):
    """An edit-box background: white, rounded, with a coloured frame."""
    w, h = img.size
    box = (3 * SS, 3 * SS, w - 3 * SS, h - 4 * SS)
    rounded_box(img, box, min(h * 0.25, 16 * SS), colour("white"), colour(pic.opt("colour", "orange")), 2.5 * SS,
                shadow=False, gloss=False)


def kind_row(img, pic):
    """A list row: rounded stripe with an accent on the left; light when pressed. "top" and "bottom"
    place the stripe (fractions of the height from the top), "edge_width" its border."""
    w, h = img.size
    light = pic.opt("style") == "light"
    base = colour(pic.opt("colour", "cream"))
    box = (w * 0.01, h * float(pic.opt("top", "0.06")), w * 0.99, h * float(pic.opt("bottom", "0.9")))
    if light:
        glow(img, box, h * 0.2, colour("yellow", 220))
    rounded_box(img, box, min(h * 0.25, w * 0.05), lighter(colour("yellow"), 0.55) if light else base,
                colour(pic.opt("edge", "orange")), max(2, h * float(pic.opt("edge_width", "0.03"))),
                gloss=False)


def kind_banner(img, pic):
    """A ribbon banner carrying a title."""
    w, h = img.size
    base = colour(pic.opt("colour", "red"))
    d = ImageDraw.Draw(img)
    tail = h * 0.5
    for s in (-1, 1):
        x_out, x_in = (0, tail * 1.4) if s < 0 else (w, w - tail * 1.4)
        d.polygon([(x_out, h * 0.28), (x_in, h * 0.28), (x_in, h * 0.9), (x_out, h * 0.9),
                   (x_out + (x_in - x_out) * 0.35, h * 0.59)], fill=darker(base, 0.25))
    box = (tail, h * 0.08, w - tail, h * 0.8)
    rounded_box(img, box, h * 0.12, base, colour("gold"), h * 0.04, gloss=True)
    draw_text(img, pic.opt("caption", ""), (box[0] + h * 0.15, box[1], box[2] - h * 0.15, box[3]),
              pic.opt("font", "story"), "white", stroke=darker(base, 0.5), max_size=int(h * 0.6))


def kind_label(img, pic):
    """Text alone, left-aligned, on a transparent picture."""
    w, h = img.size
    draw_text(img, pic.opt("caption", ""), (0, 0, w, h), pic.opt("font", "sans"), pic.opt("text_colour", "ink"),
              max_size=int(h * 0.75), align=pic.opt("align", "left"))


def kind_strip(img, pic):
    """A heading strip: a rounded bar with a darker tab where the heading sits."""
    w, h = img.size
    base = colour(pic.opt("colour", "brown"))
    box = (h * 0.1, h * 0.1, w - h * 0.1, h * 0.86)
    rounded_box(img, box, (box[3] - box[1]) / 2, base, shadow=False)
    dots = ImageDraw.Draw(img)
    for k in range(3):
        x = w * 0.9 - k * h * 0.5
        dots.ellipse((x - h * 0.09, h * 0.4, x + h * 0.09, h * 0.58), fill=lighter(base, 0.5))


def kind_ball(img, pic):
    w, h = img.size
    base = colour(pic.opt("colour", "red"))
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 * 0.86
    disc = lambda d: d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=255)
    paste_gradient(img, (cx - r, cy - r, cx + r, cy + r), lighter(base, 0.4), darker(base, 0.2), disc)
    d = ImageDraw.Draw(img)
    d.ellipse((cx - r * 0.55, cy - r * 0.7, cx - r * 0.05, cy - r * 0.3), fill=(255, 255, 255, 120))
    if pic.opt("style") == "light":
        d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=colour("yellow"), width=round(r * 0.16))


KINDS = {
    "backdrop": kind_backdrop, "dimmer": kind_dimmer, "panel": kind_panel, "button": kind_button,
    "icon": kind_icon, "mark": kind_mark, "tile": kind_tile, "sun": kind_sun, "firework": kind_firework,
    "burst": kind_burst, "fog": kind_fog, "spinner": kind_spinner, "card": kind_card,
    "section": kind_section, "bar": kind_bar, "knob": kind_knob, "radio": kind_radio,
    "keycap": kind_keycap, "box": kind_box, "disc": kind_disc, "line": kind_line, "code": kind_code,
    "field": kind_field, "row": kind_row, "banner": kind_banner, "label": kind_label,
    "strip": kind_strip, "ball": kind_ball,
}


# ---------------------------------------------------------------- driver

def render(pic, code_sum):
    w, h = pic.size
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    if pic.kind == "code":
        kind_code(img, pic, code_sum)
    else:
        KINDS[pic.kind](img, pic)
    return img.resize((w, h), Image.LANCZOS)


def draw_one(job):
    pic, out_dir, code_sum = job
    try:
        render(pic, code_sum).save(os.path.join(out_dir, pic.name), optimize=True)
    except Exception as e:  # any fault of one picture is reported with its name, not as a trace
        return f"picture '{pic.name}' (manifest line {pic.line}): {e}"
    return None


def check_kinds(pictures):
    for pic in pictures:
        if pic.kind not in KINDS:
            raise ManifestError(f"picture '{pic.name}' (manifest line {pic.line}) has kind '{pic.kind}', "
                                f"which the generator cannot draw")


def remove_stale(out_dir, wanted):
    """Pictures left from an earlier manifest go, so the folder holds exactly the manifest's."""
    for name in os.listdir(out_dir):
        if name.endswith(".png") and name not in wanted:
            os.unlink(os.path.join(out_dir, name))


def selftest():
    """Checks the line breaking of captions against a table of cases."""
    fnt = font("sans", 20)
    four = fnt.getlength("一二三四")
    cases = [  # (text, expected lines at the width of four characters)
        ("一二三四五", ["一二三四", "五"]),
        ("一二三四。", ["一二三", "四。"]),
        ("一二三四”。", ["一二三", "四”。"]),
        ("一二\\n三四五六七", ["一二", "三四五六", "七"]),
        ("一二三，四五", ["一二三，", "四五"]),
    ]
    failures = [f"wrap({text!r}) = {wrap(text, fnt, four)!r}, expected {lines!r}"
                for text, lines in cases if wrap(text, fnt, four) != lines]
    for f in failures:
        print(f"selftest: FAIL {f}", file=sys.stderr)
    if not failures:
        print("selftest: ok")
    return 1 if failures else 0


# Every picture's stated size, so that the app keeps the touch area of a picture that is missing.
SIZES_FILE = "picture_sizes.txt"


def write_sizes(path, pictures):
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        for p in pictures:
            f.write(f"{p.name}\t{p.size[0]}x{p.size[1]}\n")
    os.replace(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--manifest")
    parser.add_argument("--out", help="folder that receives the pictures")
    parser.add_argument("--selftest", action="store_true", help="check the caption line breaking")
    parser.add_argument("--code-sum", type=int, default=27, help="digit sum of the guardian code (0-54)")
    parser.add_argument("--stamp", help="file touched when every picture is drawn")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    args = parser.parse_args()
    if args.selftest:
        return selftest()
    if not (args.manifest and args.out):
        parser.error("--manifest and --out are required")
    if not 0 <= args.code_sum <= 54:
        sys.exit(f"draw_pictures: code sum {args.code_sum} is outside 0-54")
    try:
        pictures = read_manifest(args.manifest)
        check_kinds(pictures)
    except (ManifestError, OSError) as e:
        sys.exit(f"draw_pictures: {e}")
    os.makedirs(args.out, exist_ok=True)
    with Pool(max(1, args.jobs)) as pool:
        errors = [e for e in pool.map(draw_one, [(p, args.out, args.code_sum) for p in pictures]) if e]
    if errors:
        sys.exit("draw_pictures: " + "\ndraw_pictures: ".join(errors))
    remove_stale(args.out, {p.name for p in pictures})
    write_sizes(os.path.join(args.out, SIZES_FILE), pictures)
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write(f"{len(pictures)} pictures\n")


if __name__ == "__main__":
    sys.exit(main())
