#!/usr/bin/env bash
# Runs every QA script headless at 480x800 and 720x1280 with a fresh data folder each, after a
# release build. Screenshots, settings dumps and traces go to build/qa/<script>/<size>/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target plimo assets
root=$PWD
for script in qa/*.qa; do
  name=$(basename "$script" .qa)
  for size in 480x800 720x1280; do
    out="build/qa/$name/$size"
    rm -rf "$out" && mkdir -p "$out"
    (cd "$out" && "$root/build/release/plimo" --headless --size "$size" --data-dir data \
       --script "$root/$script" --trace trace.jsonl)
    echo "qa: $out: $(ls "$out" | grep -c '\.png$') screenshots"
  done
done
