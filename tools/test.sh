#!/usr/bin/env bash
# Sets up, builds and runs every test (the asset check included). Use PRESET=asan for the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
preset=${PRESET:-debug}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
