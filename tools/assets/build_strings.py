#!/usr/bin/env python3
"""Builds the app's text table strings.plist and the narration list stories.json.

Sources (assets/text/*.txt, UTF-8):

  # a comment
  key = value                 one text per line; "\\n" in a value is a line break, "\\\\" a backslash

A file named after a story collection (game631.txt, game632.txt) holds one block per story:

  [5]
  title = 趁火打劫
  py = chèn huǒ dǎ jié
  zhushi =
      first note
      second note

"[N]" opens story N; each field becomes the key <collection>_<N>_<field>. A value may go on over
the following indented lines: each line is one paragraph (or note), and the lines are joined
with "||", the separator the players break lines at.

"{guardian_code_sum}" in any value is replaced by the guardian code sum of the build.
Every fault (duplicate key, malformed line, a story without one of its fields, pinyin that does
not match its title) stops the build with a message naming the file, the line and the key; no
product is written then.
"""

import argparse
import json
import os
import re
import sys
import tempfile
from dataclasses import dataclass, field
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SRC = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "text"))

KEY_RE = re.compile(r"[a-z0-9_]+")
HEADER_RE = re.compile(r"\[(\d+)\]")
SYLLABLE_RE = re.compile(r"[a-zāáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜü]+")
HAN_RE = re.compile(r"[\u3400-\u9fff]")  # three UTF-8 bytes each, as the title row cuts them
CODE_SUM = "{guardian_code_sum}"
SENTENCE_ENDS = ("。", "！", "？")


class SourceError(Exception):
    pass


@dataclass
class Collection:
    name: str
    count: int
    fields: list
    title_lengths: tuple
    headings: dict = field(default_factory=dict)  # field -> narrator's lead-in
    single_lines: dict = field(default_factory=dict)  # field -> most characters, one line only
    lengths: dict = field(default_factory=dict)  # field -> (fewest, most) Chinese characters


COLLECTIONS = [
    Collection("game631", 36, ["title", "py", "jieshi", "yuanwen", "zhushi", "gushi", "story"],
               (3, 4),
               {"jieshi": "释义", "yuanwen": "原文", "gushi": "故事"},
               # the player wraps the explanation and the classical text at 19 characters a
               # line, 17 on the indented first, and has room for three and two lines of them
               # with a clear gap before the next heading bar; the story line is one label
               # centred on the player bar, between the play-mode button and the time label of
               # the same row: ten characters leave a gap at every size
               {"jieshi": 55, "yuanwen": 36, "gushi": 10},
               # the story told after the caption that names it: a few minutes of listening
               {"story": (300, 500)}),
    Collection("game632", 24, ["title", "py", "jianjie"], (4,)),
]


@dataclass
class Entry:
    key: str
    value: str
    where: str  # "file:line"


class Table:
    """Keys in source order; refuses a key that is already there."""

    def __init__(self):
        self.entries = {}

    def add(self, key, value, where):
        if key in self.entries:
            raise SourceError(
                f"{where}: duplicate key '{key}' (first defined at {self.entries[key].where})")
        self.entries[key] = Entry(key, value, where)


def unescape(text, where):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            nxt = text[i + 1:i + 2]
            if nxt == "n":
                out.append("\n")
            elif nxt == "\\":
                out.append("\\")
            else:
                raise SourceError(f"{where}: unknown escape '\\{nxt}'")
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def split_assignment(line, where):
    key, sep, value = line.partition("=")
    key = key.strip()
    if not sep or not KEY_RE.fullmatch(key):
        raise SourceError(f"{where}: malformed line (expected 'key = value'): {line.strip()[:60]}")
    return key, value.strip()


def read_lines(path):
    name = os.path.basename(path)
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8-sig")
    except UnicodeDecodeError as e:
        line = 1 + data[:e.start].count(b"\n")
        raise SourceError(f"{name}:{line}: not valid UTF-8") from None
    for number, line in enumerate(text.splitlines(), 1):
        where = f"{name}:{number}"
        if any(ord(c) < 32 and c != "\t" for c in line):
            raise SourceError(f"{where}: control character in line")
        yield where, line


def is_blank_or_comment(line):
    return not line.strip() or line.lstrip().startswith("#")


def read_plain(path, table):
    for where, line in read_lines(path):
        if is_blank_or_comment(line):
            continue
        if line[0].isspace():
            raise SourceError(f"{where}: malformed line (indented line outside a story)")
        key, value = split_assignment(line, where)
        table.add(key, unescape(value, where), where)


@dataclass
class Story:
    number: int
    where: str
    values: dict = field(default_factory=dict)  # field -> [paragraphs]
    places: dict = field(default_factory=dict)  # field -> "file:line"


def read_stories(path, coll):
    stories, current, last_field = {}, None, None
    for where, line in read_lines(path):
        if is_blank_or_comment(line):
            continue
        header = HEADER_RE.fullmatch(line.strip())
        if header and not line[0].isspace():
            number = int(header.group(1))
            if not 1 <= number <= coll.count:
                raise SourceError(f"{where}: story [{number}] is outside 1..{coll.count}")
            if number in stories:
                raise SourceError(f"{where}: duplicate story [{number}] "
                                  f"(first at {stories[number].where})")
            current = stories[number] = Story(number, where)
            last_field = None
        elif current is None:
            raise SourceError(f"{where}: malformed line (text before the first [N] story header)")
        elif line[0].isspace():
            if last_field is None:
                raise SourceError(f"{where}: malformed line (continuation without a field)")
            current.values[last_field].append(unescape(line.strip(), where))
        else:
            name, value = split_assignment(line, where)
            key = f"{coll.name}_{current.number}_{name}"
            if name not in coll.fields:
                raise SourceError(f"{where}: unknown field '{name}' (key {key})")
            if name in current.values:
                raise SourceError(f"{where}: duplicate key '{key}' "
                                  f"(first defined at {current.places[name]})")
            current.values[name] = [unescape(value, where)] if value else []
            current.places[name] = where
            last_field = name
    return stories


def check_story(story, coll):
    for f in coll.fields:
        if not "||".join(story.values.get(f, [])).strip():
            raise SourceError(f"{story.where}: story {story.number} has no '{f}' "
                              f"(key {coll.name}_{story.number}_{f})")
    title = story.values["title"][0] if len(story.values["title"]) == 1 else None
    title_key = f"{coll.name}_{story.number}_title"
    title_where = story.places["title"]
    if title is None or not all(HAN_RE.fullmatch(c) for c in title):
        raise SourceError(f"{title_where}: key '{title_key}': a title is one line of Chinese "
                          f"characters only")
    if len(title) not in coll.title_lengths:
        allowed = " or ".join(map(str, coll.title_lengths))
        raise SourceError(f"{title_where}: key '{title_key}': title '{title}' has {len(title)} "
                          f"characters, expected {allowed}")
    py_key, py_where = f"{coll.name}_{story.number}_py", story.places["py"]
    py = "||".join(story.values["py"])
    syllables = py.split(" ")
    if not all(SYLLABLE_RE.fullmatch(s) for s in syllables):
        raise SourceError(f"{py_where}: key '{py_key}': pinyin '{py}' must be lower-case "
                          f"syllables with tone marks, separated by single spaces")
    if len(syllables) != len(title):
        raise SourceError(f"{py_where}: key '{py_key}': pinyin has {len(syllables)} syllables "
                          f"but the title '{title}' has {len(title)} characters")
    for f, most in coll.single_lines.items():
        text = "||".join(story.values[f])
        if "||" in text or "\n" in text or len(text) > most:
            raise SourceError(f"{story.places[f]}: key '{coll.name}_{story.number}_{f}': "
                              f"must be one line of at most {most} characters")
    for f, (fewest, most) in coll.lengths.items():
        count = len(HAN_RE.findall("".join(story.values[f])))
        if not fewest <= count <= most:
            raise SourceError(f"{story.places[f]}: key '{coll.name}_{story.number}_{f}': "
                              f"the {f} of '{title}' has {count} Chinese characters, "
                              f"expected {fewest} to {most}")


def add_collection(path, coll, table):
    name = os.path.basename(path)
    stories = read_stories(path, coll)
    missing = [n for n in range(1, coll.count + 1) if n not in stories]
    if missing:
        raise SourceError(f"{name}: stories missing: {', '.join(map(str, missing))} "
                          f"(keys {coll.name}_{missing[0]}_title ...)")
    readings = []
    for number in sorted(stories):
        story = stories[number]
        check_story(story, coll)
        for f in coll.fields:
            table.add(f"{coll.name}_{number}_{f}", "||".join(story.values[f]), story.places[f])
        readings.append({"collection": coll.name, "id": number,
                         "reading": narration(story, coll)})
    return readings


def narration(story, coll):
    """The text a narrator reads: the title, then each text field in source order after its
    lead-in, each ending a sentence so that the voice pauses before the next one (a stratagem's
    story line names the story that follows it)."""
    parts = [story.values["title"][0]]
    for f in coll.fields:
        if f in ("title", "py", "zhushi"):
            continue
        text = "\n".join(story.values[f])
        lead = coll.headings.get(f)
        parts.append(f"{lead}：{text}" if lead else text)
    return "\n".join(p if p.endswith(SENTENCE_ENDS) else p + "。" for p in parts)


def build(src, collections=COLLECTIONS, code_sum=27):
    """Reads every source of src; returns (entries in order, story readings)."""
    if not os.path.isdir(src):
        raise SourceError(f"{src}: no such folder of text sources")
    table, readings = Table(), []
    by_name = {c.name: c for c in collections}
    files = sorted(f for f in os.listdir(src) if f.endswith(".txt"))
    plain = [f for f in files if f[:-4] not in by_name]
    for f in plain:
        read_plain(os.path.join(src, f), table)
    for coll in collections:
        path = os.path.join(src, coll.name + ".txt")
        if not os.path.isfile(path):
            raise SourceError(f"{coll.name}.txt: missing story source (keys {coll.name}_1_title ...)")
        readings += add_collection(path, coll, table)
    entries = list(table.entries.values())
    for e in entries:
        e.value = e.value.replace(CODE_SUM, str(code_sum))
    for r in readings:
        r["reading"] = r["reading"].replace(CODE_SUM, str(code_sum))
    return entries, readings


def plist_text(entries):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for e in entries:
        lines.append(f"\t<key>{escape(e.key)}</key>")
        lines.append(f"\t<string>{escape(e.value)}</string>")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def write_atomic(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".strings-")
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(text)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def selftest():
    """Feeds broken sources to the builder and checks that each fails with the right message."""
    import plistlib
    import shutil

    tiny = [Collection("game631", 2, ["title", "py", "gushi", "story"], (3, 4), {"gushi": "故事"},
                       {"gushi": 26}, {"story": (4, 12)}),
            Collection("game632", 1, ["title", "py", "jianjie"], (4,))]
    good = {
        "ui.txt": "# captions\nloading = 加载中 & <请稍候>\nparent_verify_tip1 = 和为{guardian_code_sum}\n"
                  "two_lines = 第一行\\n第二行\n",
        "game631.txt": "[1]\ntitle = 瞒天过海\npy = mán tiān guò hǎi\ngushi = 一句话\n"
                       "story =\n    从前有座山。\n    山里有座庙。\n"
                       "[2]\ntitle = 空城计\npy = kōng chéng jì\ngushi = 又一句。\nstory = 又一个故事。\n",
        "game632.txt": "[1]\ntitle = 孝感动天\npy = xiào gǎn dòng tiān\njianjie =\n"
                       "    第一段。\n    第二段。\n",
    }
    cases = [  # (file, text replaced, replacement, expected part of the message)
        ("ui.txt", "two_lines", "loading", "ui.txt:4: duplicate key 'loading' (first defined at ui.txt:2)"),
        ("game631.txt", "gushi = 又一句。", "title = 再来", "game631.txt:11: duplicate key 'game631_2_title'"),
        ("game631.txt", "[2]", "[1]", "game631.txt:8: duplicate story [1]"),
        ("ui.txt", "loading =", "loading:", "ui.txt:2: malformed line"),
        ("ui.txt", "two_lines", "Two-Lines", "ui.txt:4: malformed line"),
        ("game631.txt", "gushi = 又一句。\n", "", "game631.txt:8: story 2 has no 'gushi' (key game631_2_gushi)"),
        ("game632.txt", "    第一段。\n    第二段。\n", "", "story 1 has no 'jianjie' (key game632_1_jianjie)"),
        ("game631.txt", "kōng chéng jì", "kōng chéng", "game631.txt:10: key 'game631_2_py': pinyin has 2 syllables but the title '空城计' has 3"),
        ("game632.txt", "xiào gǎn dòng tiān", "xiào  gǎn dòng tiān", "key 'game632_1_py': pinyin"),
        ("game632.txt", "孝感动天", "孝感天", "key 'game632_1_title': title '孝感天' has 3 characters"),
        ("game631.txt", "[2]\ntitle = 空城计\npy = kōng chéng jì\ngushi = 又一句。\nstory = 又一个故事。\n", "",
         "stories missing: 2"),
        ("game631.txt", "[2]", "[3]", "story [3] is outside 1..2"),
        ("game631.txt", "gushi = 一句话", "gushi = 一句话\nmoral = 多余", "unknown field 'moral' (key game631_1_moral)"),
        ("game631.txt", "一句话", "很长" * 14, "at most 26 characters"),
        ("game631.txt", "story = 又一个故事。\n", "", "story 2 has no 'story' (key game631_2_story)"),
        ("game631.txt", "又一个故事。", "短，", "game631.txt:12: key 'game631_2_story': the story of "
         "'空城计' has 1 Chinese characters, expected 4 to 12"),
        ("game631.txt", "又一个故事。", "长" * 13, "key 'game631_2_story': the story of '空城计' has 13"),
        ("ui.txt", "第一行", "第一\\t行", "unknown escape"),
        ("ui.txt", "# captions\n", "  stray = x\n", "ui.txt:1: malformed line"),
    ]
    tmp = tempfile.mkdtemp(prefix="build_strings_selftest-")
    failures = []
    try:
        def run(files):
            for name in os.listdir(tmp):
                os.unlink(os.path.join(tmp, name))
            for name, text in files.items():
                with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                    f.write(text)
            return build(tmp, tiny, code_sum=31)

        entries, readings = run(good)
        table = plistlib.loads(plist_text(entries).encode("utf-8"))
        expect = {"loading": "加载中 & <请稍候>", "parent_verify_tip1": "和为31",
                  "two_lines": "第一行\n第二行", "game632_1_jianjie": "第一段。||第二段。",
                  "game631_2_py": "kōng chéng jì", "game631_1_story": "从前有座山。||山里有座庙。"}
        for k, v in expect.items():
            if table.get(k) != v:
                failures.append(f"good sources: {k} = {table.get(k)!r}, expected {v!r}")
        if [(r["collection"], r["id"]) for r in readings] != [("game631", 1), ("game631", 2),
                                                              ("game632", 1)]:
            failures.append(f"good sources: readings {readings!r}")
        elif readings[2]["reading"] != "孝感动天。\n第一段。\n第二段。":
            failures.append(f"good sources: reading {readings[2]['reading']!r}")
        elif readings[0]["reading"] != "瞒天过海。\n故事：一句话。\n从前有座山。\n山里有座庙。":
            failures.append(f"good sources: reading {readings[0]['reading']!r}")

        for name, old, new, expected in cases:
            if old not in good[name]:
                failures.append(f"case '{expected}': '{old}' not in {name}")
                continue
            broken = dict(good, **{name: good[name].replace(old, new, 1)})
            try:
                run(broken)
                failures.append(f"case '{expected}': the build passed")
            except SourceError as e:
                if expected not in str(e):
                    failures.append(f"case '{expected}': got '{e}'")

        with open(os.path.join(tmp, "ui.txt"), "wb") as f:
            f.write(b"loading = ok\nbad = \xff\xfe\n")
        try:
            build(tmp, tiny)
            failures.append("invalid UTF-8: the build passed")
        except SourceError as e:
            if "ui.txt:2: not valid UTF-8" not in str(e):
                failures.append(f"invalid UTF-8: got '{e}'")
    finally:
        shutil.rmtree(tmp)
    for f in failures:
        print(f"selftest: FAIL {f}", file=sys.stderr)
    if not failures:
        print("selftest: ok")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description="Builds strings.plist and stories.json.")
    parser.add_argument("--src", default=DEFAULT_SRC, help="folder of the text sources")
    parser.add_argument("--out", help="strings.plist to write")
    parser.add_argument("--stories-out", help="stories.json to write")
    parser.add_argument("--guardian-code-sum", type=int, default=27,
                        help="sum of the guardian code's digits, named in the verification tips")
    parser.add_argument("--list-keys", action="store_true", help="print every key, one a line")
    parser.add_argument("--selftest", action="store_true", help="check the builder's own errors")
    args = parser.parse_args()
    if args.selftest:
        return selftest()
    if not 0 <= args.guardian_code_sum <= 54:
        parser.error("--guardian-code-sum must be 0 to 54")
    if not (args.out or args.stories_out or args.list_keys):
        parser.error("nothing to do: give --out, --stories-out or --list-keys")
    try:
        entries, readings = build(args.src, code_sum=args.guardian_code_sum)
    except (SourceError, OSError) as e:
        print(f"build_strings: {e}", file=sys.stderr)
        return 1
    if args.out:
        write_atomic(args.out, plist_text(entries))
    if args.stories_out:
        write_atomic(args.stories_out, json.dumps(readings, ensure_ascii=False, indent=1) + "\n")
    if args.list_keys:
        print("\n".join(e.key for e in entries))
    return 0


if __name__ == "__main__":
    sys.exit(main())
