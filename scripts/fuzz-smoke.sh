#!/usr/bin/env bash
# Short bounded libFuzzer runs of the parsers, when clang is there.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, skipped"
  exit 0
fi
BUILD=build-fuzz
cmake -S . -B $BUILD -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTREMLIN_FUZZ_ONLY=ON >/dev/null
cmake --build $BUILD --target fuzz_targets -j "$(nproc)" >/dev/null
# An undefined-behaviour report is a finding like a crash.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
for target in $BUILD/fuzz-bin/*; do
  [ -x "$target" ] || continue
  corpus=$(mktemp -d)
  # New inputs go to the scratch folder; the seeds of fuzz/corpus/ stay as they are.
  seeds=fuzz/corpus/$(basename "$target")
  [ -d "$seeds" ] || seeds=
  # A finding makes the fuzzer exit non-zero, and so this script.
  if ! QT_QPA_PLATFORM=offscreen "$target" -max_total_time="${FUZZ_SECONDS:-15}" -max_len=4096 -timeout=5 \
      -rss_limit_mb=2048 -artifact_prefix="$corpus.crash-" "$corpus" $seeds > "$corpus.log" 2>&1; then
    tail -n 40 "$corpus.log"
    echo "fuzz: $(basename "$target") found a fault; the input is in $corpus.crash-*"
    exit 1
  fi
  echo "fuzz: $(basename "$target"): $(grep -Eo 'Done [0-9]+ runs' "$corpus.log"), no finding"
  rm -rf "$corpus" "$corpus.log"
done
