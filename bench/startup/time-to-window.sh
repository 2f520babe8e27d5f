#!/usr/bin/env bash
# Times the real program from its start to its main window mapped on an X server, as a user sees it.
# Usage: bench/startup/time-to-window.sh PATH/TO/kestrum [RUNS]     (needs Xvfb, xev and xwininfo)
# Runs a virtual X server, a settings store, a data folder and a runtime folder of its own, with confirmations
# off so that the program ends at once when asked to. The first run is a first start; the others read what it
# saved. The root window's map events are stamped as they arrive; the main window is told from the splash
# screen by its title afterwards.
set -euo pipefail
program=$(realpath "$1")
runs=${2:-5}
title="Corvane Kestrum Plus"

work=$(mktemp -d)
# The server picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 300); do grep -q '^[0-9]' "$work/display" && break; sleep 0.1; done
# A runtime folder of its own too: the single-copy lock lives there, and another copy running on this machine
# would take the start over.
mkdir -m 700 "$work/runtime"
export DISPLAY=":$(head -n1 "$work/display")" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work/data" \
  XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
mkdir -p "$work/Corvane"
printf '[HKEY_CURRENT_USER\\Software\\Corvane\\Kestrum\\Settings]\n"Confirmations"=dword:00000000\n' \
  >"$work/Corvane/registry.reg"

now_us() { echo "${EPOCHREALTIME/./}"; }
maps="$work/maps"
stdbuf -oL xev -root -event substructure | while IFS= read -r line; do
  [[ $line == *override* ]] && echo "$(now_us) $line"
done >"$maps" &
sleep 0.3

times=()
for run in $(seq "$runs"); do
  start=$(now_us)
  "$program" >/dev/null 2>&1 &
  pid=$!
  window=""
  until [ -n "$window" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window was shown" >&2; exit 1; }
    sleep 0.2
    window=$(xwininfo -name "$title" 2>/dev/null | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p' || true)
  done
  mapped=$(awk -v start="$start" -v window="$window," '$1 >= start && $0 ~ "window " window { print $1; exit }' "$maps")
  times+=($(((mapped - start) / 1000)))
  kill -TERM "$pid"
  wait "$pid" || true
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "runs (ms): ${times[*]}"
echo "median (ms): ${sorted[$((runs / 2))]}"
