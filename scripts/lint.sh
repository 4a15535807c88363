#!/usr/bin/env bash
# The house style (clang-format) and the fault-finding checks (clang-tidy,
# .clang-tidy) over the project's own sources. Needs a configured and built
# tree in $BUILD (generated headers); any finding fails. TIDY_FILES (a regex
# on the source paths) narrows clang-tidy to some files.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
JOBS=${JOBS:-$(nproc)}

mkdir -p "$BUILD/lint"
status=0
# Which folder may include which (docs/architecture.md).
python3 scripts/check-layers.py || status=1

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "lint: clang-format over ${#sources[@]} files"
if ! clang-format --dry-run --Werror "${sources[@]}" 2> "$BUILD/lint/clang-format.log"; then
  # The files only; clang-format --dry-run FILE shows what it would change.
  grep -oE '^[^: ]+:[0-9]+:[0-9]+: (warning|error)' "$BUILD/lint/clang-format.log" | cut -d: -f1 | uniq -c
  echo "lint: clang-format wants changes (above: places per file); scripts/format.sh makes them"
  status=1
fi

# GCC's compile commands, without the flags clang does not know.
sed -e 's/ -fno-gnu-unique//g' "$BUILD/compile_commands.json" > "$BUILD/lint/compile_commands.json"
# The product's own translation units: not Qt's generated ones, and not the
# tests and benchmarks, which would double the time (see docs/checks.md).
own=${TIDY_FILES:-'^'"$PWD"'/(appserver|common|configtool|modules|plugins|sdk|shell|tools)/.*\.cpp$'}
echo "lint: clang-tidy with $JOBS jobs"
start=$(date +%s)
if [ "${LINT_FORMAT_ONLY:-0}" != 1 ]; then
  run-clang-tidy -quiet -j "$JOBS" -p "$BUILD/lint" "$own" > "$BUILD/lint/clang-tidy.log" 2>&1 || status=1
  # Findings without the colours run-clang-tidy asks for.
  sed -e 's/\x1b\[[0-9;]*m//g' "$BUILD/lint/clang-tidy.log" | grep -E '(warning|error): ' | sort -u || true
  echo "lint: clang-tidy took $(( $(date +%s) - start )) s"
fi
exit "$status"
