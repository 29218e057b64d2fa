#!/usr/bin/env python3
"""Synthesises the app's sound effects and looping music from note lists, with sox and lame.

Every note is rendered with its own envelope that starts and ends at silence, and every voice of a
sound spans the same exact number of samples, so music tracks loop without a click or a gap.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from multiprocessing import Pool

NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
SEAM_SHIFT = 0.05  # seconds of a loop's end moved to its start
WAVES = {"pluck": "pluck", "sine": "sine", "triangle": "triangle", "bell": "sine", "pad": "sine"}


class SoundError(Exception):
    pass


def frequency(name):
    """Frequency in Hz of a note name such as A4, C#5 or Bb3."""
    try:
        letter, rest = name[0].upper(), name[1:]
        shift = {"#": 1, "b": -1}.get(rest[:1], 0)
        octave = int(rest[1:] if shift else rest)
        return 440.0 * 2 ** ((NOTE_STEPS[letter] + shift + 12 * (octave - 4)) / 12)
    except (KeyError, ValueError, IndexError):
        raise SoundError(f"note '{name}' is not a note name") from None


def parse_notes(text):
    """[(pitch or None for a rest, beats)] from 'C5/1 r/0.5 A5:E6/0.1'."""
    notes = []
    for token in text.split():
        pitch, sep, beats = token.partition("/")
        try:
            length = float(beats)
        except ValueError:
            raise SoundError(f"note '{token}' has no length in beats") from None
        if not sep or length <= 0:
            raise SoundError(f"note '{token}' has no length in beats")
        if pitch == "r":
            notes.append((None, length))
        else:
            notes.append((":".join(f"{frequency(p):.2f}" for p in pitch.split(":")), length))
    return notes


def envelope(wave, samples, rate):
    """sox fade arguments for one note of the given length, in samples."""
    def s(n):
        return f"{max(1, int(n))}s"
    if wave == "pluck":
        return ["fade", "h", s(0.004 * rate), s(samples), s(min(0.08 * rate, samples * 0.4))]
    if wave == "bell":
        return ["fade", "l", s(0.004 * rate), s(samples), s(samples * 0.95)]
    if wave == "pad":
        return ["fade", "h", s(samples * 0.3), s(samples), s(samples * 0.45)]
    return ["fade", "q", s(0.01 * rate), s(samples), s(samples * 0.35)]


def render_voice(voice, tempo, rate, work, tag):
    wave = voice.get("wave", "sine")
    if wave not in WAVES:
        raise SoundError(f"wave '{wave}' is unknown")
    beat = 60.0 / tempo
    files, position, total = [], 0.0, 0
    for i, (pitch, beats) in enumerate(parse_notes(voice.get("notes", ""))):
        # Note boundaries fall on exact sample positions so that all voices end together.
        start, position = round(position * rate), position + beats * beat
        samples = round(position * rate) - start
        total += samples
        path = os.path.join(work, f"{tag}_{i}.wav")
        cmd = ["sox", "-r", str(rate), "-c", "1", "-n", "-r", str(rate), "-c", "1", "-b", "16", path]
        if pitch is None:
            cmd += ["trim", "0", f"{samples}s"]
        else:
            cmd += ["synth", f"{samples}s", WAVES[wave], pitch] + envelope(wave, samples, rate) + ["vol", "0.8"]
        run(cmd)
        files.append(path)
    if not files:
        raise SoundError("a voice has no notes")
    out = os.path.join(work, f"{tag}.wav")
    run(["sox"] + files + [out])
    return out, total


def run(cmd):
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0:
        raise SoundError(f"{cmd[0]} failed: {result.stderr.strip()}")


def loop_seam(path, work):
    """Moves the loop's seam into the quiet tail of its last notes, away from the first attack
    (whose coding noise would otherwise reach the file's first samples), and gives both ends
    short matched fades, so the repeat neither clicks nor pauses."""
    tail, head, out = (os.path.join(work, n) for n in ("tail.wav", "head.wav", "loop.wav"))
    run(["sox", path, tail, "trim", f"-{SEAM_SHIFT}"])
    run(["sox", path, head, "trim", "0", f"-{SEAM_SHIFT}"])
    run(["sox", tail, head, out, "fade", "q", "0.01", "-0", "0.01"])
    return out


def make_sound(job):
    name, spec, rate, out_dir = job
    try:
        with tempfile.TemporaryDirectory() as work:
            voices = [render_voice(v, float(spec["tempo"]), rate, work, f"v{i}")
                      for i, v in enumerate(spec["voices"])]
            lengths = {n for _, n in voices}
            if len(lengths) != 1:
                raise SoundError("its voices differ in length; every voice must span the same beats")
            mixed = os.path.join(work, "mix.wav")
            if len(voices) == 1:
                mixed = voices[0][0]
            else:
                cmd = ["sox", "-m"]
                for (path, _), voice in zip(voices, spec["voices"]):
                    cmd += ["-v", f"{10 ** (float(voice.get('gain', 0)) / 20):.4f}", path]
                run(cmd + [mixed])
            final = os.path.join(work, "final.wav")
            run(["sox", mixed, final, "norm", str(spec.get("level", -2))])
            if spec.get("loop"):
                final = loop_seam(final, work)
            run(["lame", "--quiet", "-m", "m", "-b", str(spec.get("bitrate", 64)), final,
                 os.path.join(out_dir, name)])
    except (SoundError, KeyError, TypeError, ValueError) as e:
        return f"sound '{name}': {e}"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--sounds", required=True, help="sounds.json")
    parser.add_argument("--out", required=True, help="folder that receives the mp3 files")
    parser.add_argument("--stamp", help="file touched when every sound is made")
    args = parser.parse_args()
    try:
        with open(args.sounds, encoding="utf-8") as f:
            doc = json.load(f)
        rate, sounds = int(doc.get("rate", 44100)), doc["sounds"]
    except (OSError, ValueError, KeyError) as e:
        sys.exit(f"make_sounds: cannot read {args.sounds}: {e}")
    os.makedirs(args.out, exist_ok=True)
    with Pool(min(len(sounds), os.cpu_count() or 1)) as pool:
        errors = [e for e in pool.map(make_sound, [(n, s, rate, args.out) for n, s in sounds.items()]) if e]
    if errors:
        sys.exit("make_sounds: " + "\nmake_sounds: ".join(errors))
    for name in os.listdir(args.out):  # sounds no longer described go
        if name.endswith(".mp3") and name not in sounds:
            os.unlink(os.path.join(args.out, name))
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write(f"{len(sounds)} sounds\n")


if __name__ == "__main__":
    main()
