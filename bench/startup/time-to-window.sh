#!/usr/bin/env bash
# Times the real program from its start to its main window mapped on an X server, as a user sees it.
# Usage: bench/startup/time-to-window.sh PATH/TO/kestrum [RUNS]     (needs Xvfb and xwininfo)
# Runs a virtual X server of its own and a settings store of its own, with confirmations off so that the
# program ends at once when asked to. The first run is a first start; the others read what it saved. The
# window is looked for every few milliseconds, so each figure may be late by that much.
set -euo pipefail
program=$(realpath "$1")
runs=${2:-5}
title="Corvane Kestrum Plus"
display=":$((200 + RANDOM % 500))"

work=$(mktemp -d)
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY="$display" XDG_CONFIG_HOME="$work" QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done
mkdir -p "$work/Corvane"
printf '[HKEY_CURRENT_USER\\Software\\Corvane\\Kestrum\\Settings]\n"Confirmations"=dword:00000000\n' \
  >"$work/Corvane/registry.reg"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
times=()
for run in $(seq "$runs"); do
  start=$(now_ms)
  "$program" >/dev/null 2>&1 &
  pid=$!
  until xwininfo -name "$title" 2>/dev/null | grep -q IsViewable; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window was shown" >&2; exit 1; }
  done
  times+=($(($(now_ms) - start)))
  kill -TERM "$pid"
  wait "$pid" || true
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "runs (ms): ${times[*]}"
echo "median (ms): ${sorted[$((runs / 2))]}"
