#!/usr/bin/env node
// Reads texts as Mandarin: the pinyin of every character, chosen in context by pinyin-pro with
// the word dictionary of @pinyin-pro/data (words decide the reading of polyphonic characters).
//
// Usage: node pinyin_reader.js PINYIN_PRO_DIR DATA_DIR < texts.json > readings.json
// texts.json is a JSON array of strings. The answer holds for each text one pair per code point:
// its pinyin with the tone as a digit (0 for the neutral tone), or null where the character is no
// Han character or the dictionary does not know it; and whether the dictionary's segmentation
// leaves the character a word of its own.
"use strict";

const fs = require("fs");
const path = require("path");

const [pinyinProDir, dataDir] = process.argv.slice(2);
const { pinyin, segment, addDict } = require(path.resolve(pinyinProDir, "dist", "index.js"));
const dictionary = require(path.resolve(dataDir, "dist", "complete.js"));
addDict(dictionary.default || dictionary);

function reading(text) {
  const syllables = [];
  for (const item of pinyin(text, { type: "all", toneType: "num", v: false })) {
    const chars = Array.from(item.origin);
    const known = item.isZh && chars.length === 1 && /^[a-zü]+[0-4]$/.test(item.pinyin);
    for (const c of chars) syllables.push(known ? item.pinyin : null);
  }
  const alone = [];
  for (const word of segment(text)) {
    const length = Array.from(word.origin).length;
    for (let i = 0; i < length; i++) alone.push(length === 1);
  }
  return syllables.map((s, i) => [s, alone[i] === true]);
}

const texts = JSON.parse(fs.readFileSync(0, "utf8"));
process.stdout.write(JSON.stringify(texts.map(reading)));
