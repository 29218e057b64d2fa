#!/usr/bin/env python3
"""Reads every story and poem aloud with espeak-ng's Mandarin voice into small mono mp3 tracks.

Stories come from stories.json (written by build_strings.py), poems from gushici.db. Tracks are
kept in a cache named by a hash of their text and the voice settings, so a rebuild synthesises
only texts that changed; the products are hard links (or copies) of cached tracks.
"""

import argparse
import hashlib
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
from multiprocessing import Pool

ESPEAK = ["espeak-ng", "-v", "cmn", "-s", "150"]
LAME = ["lame", "--quiet", "-m", "m", "--resample", "16", "-b", "24"]
SETTINGS = " ".join(ESPEAK + LAME)
STORY_FOLDERS = {"game631": "gushi_36ji", "game632": "gushi_24xiao"}
POEM_FOLDER = "gushici"


class VoiceError(Exception):
    pass


def story_tracks(path):
    """(track path, text) for every story reading of stories.json."""
    try:
        with open(path, encoding="utf-8") as f:
            readings = json.load(f)
    except (OSError, ValueError) as e:
        raise VoiceError(f"cannot read {path}: {e}") from None
    tracks = []
    for r in readings:
        folder = STORY_FOLDERS.get(r.get("collection"))
        if folder is None or not isinstance(r.get("id"), int) or not isinstance(r.get("reading"), str):
            raise VoiceError(f"{path}: malformed reading {str(r)[:80]}")
        tracks.append((f"{folder}/{r['collection']}_{r['id']}.mp3", r["reading"]))
    return tracks


def poem_text(title, author, content):
    lines = [title or "", author or ""] + (content or "").split("#")
    return "。\n".join(l.strip() for l in lines if l.strip())


def poem_tracks(path):
    """(track path, text) for every poem of the database: title, author, then the poem."""
    if not os.path.isfile(path):
        raise VoiceError(f"no poem database at {path}")
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
        rows = db.execute("select s.d_filename, s.d_title, a.d_name, s.d_content from t_shici s "
                          "left join t_author a on s.fk_author_id = a.id order by s.id").fetchall()
        db.close()
    except sqlite3.Error as e:
        raise VoiceError(f"{path}: {e}") from None
    tracks = []
    for filename, title, author, content in rows:
        if not filename or "/" in filename or filename.startswith("."):
            raise VoiceError(f"{path}: poem '{title}' has the unusable d_filename {filename!r}")
        tracks.append((f"{POEM_FOLDER}/{filename}.mp3", poem_text(title, author, content)))
    return tracks


def cache_name(text):
    return hashlib.sha256((SETTINGS + "\n" + text).encode("utf-8")).hexdigest()[:24] + ".mp3"


def synthesise(job):
    """Makes one cached track; returns an error message or None."""
    text, cached = job
    if os.path.exists(cached):
        return None
    with tempfile.TemporaryDirectory() as work:
        txt, wav, mp3 = (os.path.join(work, n) for n in ("text.txt", "voice.wav", "voice.mp3"))
        with open(txt, "w", encoding="utf-8") as f:
            f.write(text)
        steps = [ESPEAK + ["-w", wav, "-f", txt], LAME + [wav, mp3]]
        for cmd in steps:
            result = subprocess.run(cmd, capture_output=True, text=True)
            if result.returncode != 0 or cmd is steps[0] and os.path.getsize(wav) <= 44:
                return f"{cmd[0]} failed for '{text[:30]}': {result.stderr.strip() or 'no audio'}"
        shutil.move(mp3, cached + ".part")
        os.replace(cached + ".part", cached)
    return None


def place(cached, target):
    if os.path.exists(target):
        os.unlink(target)
    try:
        os.link(cached, target)
    except OSError:
        shutil.copyfile(cached, target)


def remove_stale(out, tracks):
    wanted = {os.path.normpath(os.path.join(out, t)) for t, _ in tracks}
    for folder in list(STORY_FOLDERS.values()) + [POEM_FOLDER]:
        root = os.path.join(out, folder)
        for name in os.listdir(root) if os.path.isdir(root) else []:
            path = os.path.normpath(os.path.join(root, name))
            if name.endswith(".mp3") and path not in wanted:
                os.unlink(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--stories", required=True, help="stories.json")
    parser.add_argument("--db", required=True, help="gushici.db")
    parser.add_argument("--out", required=True, help="assets folder that receives the track folders")
    parser.add_argument("--cache", required=True, help="folder of synthesised tracks, kept between builds")
    parser.add_argument("--stamp", help="file written when every track is in place")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    args = parser.parse_args()
    try:
        tracks = story_tracks(args.stories) + poem_tracks(args.db)
    except VoiceError as e:
        sys.exit(f"make_voices: {e}")
    os.makedirs(args.cache, exist_ok=True)
    jobs = {cache_name(text): text for _, text in tracks}
    todo = [(text, os.path.join(args.cache, name)) for name, text in jobs.items()
            if not os.path.exists(os.path.join(args.cache, name))]
    with Pool(max(1, args.jobs)) as pool:
        errors = [e for e in pool.imap_unordered(synthesise, todo, chunksize=4) if e]
    if errors:
        sys.exit("make_voices: " + "\nmake_voices: ".join(errors[:20]))
    for folder in list(STORY_FOLDERS.values()) + [POEM_FOLDER]:
        os.makedirs(os.path.join(args.out, folder), exist_ok=True)
    for target, text in tracks:
        place(os.path.join(args.cache, cache_name(text)), os.path.join(args.out, target))
    remove_stale(args.out, tracks)
    summary = f"{len(tracks)} tracks ({len(todo)} synthesised, {len(tracks) - len(todo)} from the cache)"
    print(f"make_voices: {summary}")
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write(summary + "\n")


if __name__ == "__main__":
    main()
