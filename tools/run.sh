#!/usr/bin/env bash
# Sets up, builds and starts plimo in a desktop window, pointed at the local development service:
# plimo-service on a free port of 127.0.0.1, with its data (and its request log, service.log) in
# the user's data folder; the service stops when the app exits. With --real-hosts the app uses
# the build's own hosts and no service runs. Other arguments go to plimo.
set -euo pipefail
cd "$(dirname "$0")/.."

real_hosts=0
args=()
for a in "$@"; do
  if [ "$a" = --real-hosts ]; then real_hosts=1; else args+=("$a"); fi
done

tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target plimo assets plimo-service
bin=build/release
if ((real_hosts)); then exec "$bin/plimo" "${args[@]}"; fi

data="${XDG_DATA_HOME:-$HOME/.local/share}/plimo-service"
mkdir -p "$data"
ready_file=$(mktemp)
"$bin/plimo-service" --port 0 --data-dir "$data" >"$ready_file" 2>>"$data/service.log" &
service=$!
trap 'kill "$service" 2>/dev/null; wait "$service" 2>/dev/null; rm -f "$ready_file"' EXIT

ready=""
for _ in $(seq 100); do
  ready=$(head -n 1 "$ready_file")
  [[ $ready == "listening on https://"* ]] && break
  kill -0 "$service" 2>/dev/null || { echo "run: plimo-service did not start, see $data/service.log" >&2; exit 1; }
  sleep 0.1
done
[[ $ready == "listening on https://"* ]] || { echo "run: plimo-service is not ready" >&2; exit 1; }
address=${ready#listening on https://}
echo "run: local service at $address (its submissions: $bin/plimo-service --list --data-dir $data)"

status=0
"$bin/plimo" --service-host "$address" --static-host "$address" \
  --ca-file "$("$bin/plimo-service" --print-ca)" "${args[@]}" || status=$?
exit "$status"
