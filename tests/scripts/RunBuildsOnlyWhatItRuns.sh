#!/usr/bin/env bash
# scripts/run on a clean tree builds the programs, their libraries and string tables and logger-sim, and no
# test, benchmark or fuzz target: checked on the list of everything its build would link or make.
set -euo pipefail
source_dir=$1
build_dir=$2
rm -rf "$build_dir"
KESTRUM_RUN_BUILD_DIR="$build_dir" "$source_dir/scripts/run" --configure-only
products=$(cmake --build "$build_dir" -- -t targets all | sed -n 's/^\([^:]*\): .*\(LINKER\|CUSTOM_COMMAND\).*/\1/p')
status=0
for wanted in bin/kestrum bin/tollin bin/libPalix1000.so bin/Lexen.dll bin/logger-sim; do
  if ! grep -qx "$wanted" <<<"$products"; then
    echo "scripts/run does not build $wanted" >&2
    status=1
  fi
done
unwanted=$(grep -E '^(tests|fuzz|bench)/|_(tests|fuzz|bench)$' <<<"$products" || true)
if [ -n "$unwanted" ]; then
  echo "scripts/run builds targets it does not run:" >&2
  echo "$unwanted" >&2
  status=1
fi
rm -rf "$build_dir"
exit $status
