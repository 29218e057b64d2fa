#!/usr/bin/env bash
# Headless runs that draw only the frames looked at (screenshots) against runs that draw every
# frame, as a window does: the QA scripts at 480x800 and 720x1280 as tools/qa.sh runs them (those
# that need a local service left out: they wait for it in real time either way), and the scene
# tests. Prints the seconds of each and their ratio; the goal is at least 10 for both.
# Run after the release build (plimo) and the debug build (plimo_tests), e.g. under taskset -c.
# PLIMO and PLIMO_TESTS name other builds of the two, an earlier commit's say, to time them alike.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
plimo=${PLIMO:-$root/build/release/plimo}
tests=${PLIMO_TESTS:-$root/build/debug/plimo_tests}
# Suites that drive scenes through the harness.
scenes='*Sence*:*Scene*:*StoryPlayer*:*PlayMode*:*Browse*:*Detail*:*Search*:*Widget*:*ListView*:*ScrollView*:*EditBox*:*Slider*'
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

seconds() { local s=$(date +%s.%N); "$@" >/dev/null 2>&1; echo "$(date +%s.%N) - $s" | bc; }

qa() {
  local flag=$1 total=0
  for script in qa/*.qa; do
    grep -q '^# qa-service:' "$script" && continue
    for size in 480x800 720x1280; do
      local dir="$out/$(basename "$script" .qa)-$size$flag"
      mkdir -p "$dir"
      t=$(cd "$dir" && seconds "$plimo" --headless --size "$size" --data-dir data \
            --script "$root/$script" $flag)
      total=$(echo "$total + $t" | bc)
    done
  done
  echo "$total"
}

shown=$(qa "")
every=$(qa " --draw-every-frame")
printf 'qa scripts:  %7.2f s drawing every frame, %6.2f s drawing shots only: %5.1fx\n' \
  "$every" "$shown" "$(echo "$every / $shown" | bc -l)"

scene_every=$(cd "$out" && PLIMO_DRAW_EVERY_FRAME=1 SDL_AUDIODRIVER=dummy seconds "$tests" --gtest_filter="$scenes")
scene_shown=$(cd "$out" && SDL_AUDIODRIVER=dummy seconds "$tests" --gtest_filter="$scenes")
printf 'scene tests: %7.2f s drawing every frame, %6.2f s drawing shots only: %5.1fx\n' \
  "$scene_every" "$scene_shown" "$(echo "$scene_every / $scene_shown" | bc -l)"
