#!/usr/bin/env bash
# Rewrites every tracked C++ source in the house style of .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
