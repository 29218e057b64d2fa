#!/usr/bin/env bash
# Runs every QA script (or the ones named, e.g. tools/qa.sh guardian first_start) headless at
# 480x800 and 720x1280 with a fresh data folder each, after a release build. Screenshots, settings dumps and traces go to build/qa/<script>/<size>/. A script
# with a line "# qa-service: ARGS" runs against its own local development service (plimo-service
# ARGS, on a free port of 127.0.0.1), which then serves the app's static and web-service hosts;
# what reached the service is listed in service-list.txt beside the trace.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target plimo assets plimo-service
root=$PWD
bin=$root/build/release

# Starts plimo-service with the given arguments in the current folder; sets service_pid and
# host_args.
start_service() {
  mkdir -p service
  "$bin/plimo-service" --port 0 --data-dir service "$@" >service/ready 2>service/log &
  service_pid=$!
  local ready=""
  for _ in $(seq 100); do
    ready=$(head -n 1 service/ready)
    [[ $ready == "listening on https://"* ]] && break
    sleep 0.1
  done
  [[ $ready == "listening on https://"* ]] || { echo "qa: plimo-service did not start" >&2; exit 1; }
  local address=${ready#listening on https://}
  host_args=(--service-host "$address" --static-host "$address" --ca-file "$("$bin/plimo-service" --print-ca)")
}

scripts=(qa/*.qa)
if (($#)); then scripts=("${@/#/qa/}") && scripts=("${scripts[@]/%/.qa}"); fi
for script in "${scripts[@]}"; do
  name=$(basename "$script" .qa)
  service_line=$(sed -n 's/^# qa-service: //p' "$script" | head -n 1)
  for size in 480x800 720x1280; do
    out="build/qa/$name/$size"
    rm -rf "$out" && mkdir -p "$out"
    (
      cd "$out"
      host_args=()
      if [ -n "$service_line" ]; then
        read -r -a service_args <<<"$service_line"
        start_service "${service_args[@]}"
        trap 'kill "$service_pid" 2>/dev/null; wait "$service_pid" 2>/dev/null || true' EXIT
      fi
      "$bin/plimo" --headless --size "$size" --data-dir data "${host_args[@]}" \
        --script "$root/$script" --trace trace.jsonl
      if [ -n "$service_line" ]; then
        "$bin/plimo-service" --list --data-dir service >service-list.txt
      fi
    )
    echo "qa: $out: $(ls "$out" | grep -c '\.png$') screenshots"
  done
done
