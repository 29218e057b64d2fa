#!/usr/bin/env bash
# Sets up, builds and starts plimo in a desktop window. Extra arguments go to plimo.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target plimo assets
exec build/release/plimo "$@"
