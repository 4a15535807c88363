#!/usr/bin/env bash
# Builds examples/module-template outside the tree, as a module author does,
# and checks that the module exports exactly its three entries.
#
#   sdk-template-test.sh BUILD_DIR export OUT_DIR
#       against the build tree's package (BUILD_DIR/sdk-export); the module
#       lands in OUT_DIR/Modules/ModuleTemplate.so, where the host's test
#       opens it
#   sdk-template-test.sh BUILD_DIR install
#       installs the dev and common components into a temporary root and
#       builds the template copied from there, with CMake (find_package) and
#       with pkg-config
#   sdk-template-test.sh BUILD_DIR package
#       root only (else it skips, exit 77): installs the tremlin-common and
#       tremlin-dev packages, builds the template from /usr/share/doc with
#       CMake and pkg-config, and purges the packages again
set -uo pipefail

SKIP=77
say() { echo "sdk-template-test: $*"; }
fail() { say "FAILED: $*"; exit 1; }
skip() { say "SKIPPED: $*"; exit $SKIP; }

[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR export|install|package [OUT_DIR]" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
mode=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/tremlin-sdk-test.XXXXXX)
installed=0
group_existed=1
cleanup() {
  if [ "$installed" = 1 ]; then
    dpkg --purge tremlin-dev tremlin-common >/dev/null 2>&1 || say "could not purge the packages"
    # tremlin-common makes the group; the purge keeps it, as Debian does.
    [ "$group_existed" = 1 ] || groupdel tremlin 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

check_exports() {
  local exports
  exports=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ')
  [ "$exports" = "Create_FormInDllAsChild Free_FormInDllAsChild Tremlin_ModuleInterfaceVersion " ] ||
    fail "$1 exports: $exports"
  say "$1 exports the three entries"
}

# cmake_build TEMPLATE_DIR OUT_DIR [cmake arguments...]
cmake_build() {
  local template=$1 out=$2
  shift 2
  cmake -S "$template" -B "$work/cmake-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_LIBRARY_OUTPUT_DIRECTORY="$out" "$@" >"$work/cmake.log" 2>&1 &&
    cmake --build "$work/cmake-build" >>"$work/cmake.log" 2>&1 ||
    { cat "$work/cmake.log"; fail "the template did not build with CMake"; }
  check_exports "$out/ModuleTemplate.so"
}

# pkgconfig_build TEMPLATE_DIR PKG_CONFIG_PATH
pkgconfig_build() {
  local template=$1 out=$work/pkgconfig
  mkdir -p "$out"
  moc=$(command -v moc || echo /usr/lib/qt5/bin/moc)
  "$moc" "$template/TemplateForm.h" -o "$out/moc_TemplateForm.cpp" || fail "moc failed"
  # shellcheck disable=SC2046
  PKG_CONFIG_PATH=$2 g++ -std=c++17 -shared -I"$template" -o "$out/ModuleTemplate.so" \
    "$template/ModuleTemplateExports.cpp" "$template/TemplateForm.cpp" "$out/moc_TemplateForm.cpp" \
    $(PKG_CONFIG_PATH=$2 pkg-config --cflags --libs tremlin-module) 2>"$work/gcc.log" ||
    { cat "$work/gcc.log"; fail "the template did not build with pkg-config"; }
  check_exports "$out/ModuleTemplate.so"
}

case $mode in
export)
  [ $# -eq 3 ] || fail "export needs OUT_DIR"
  mkdir -p "$3/Modules"
  cmake_build "$source_dir/examples/module-template" "$(cd "$3" && pwd)/Modules" \
    -DTremlinModule_DIR="$build/sdk-export"
  ;;
install)
  root=$work/root
  for component in common dev; do
    DESTDIR=$root cmake --install "$build" --prefix / --component $component >"$work/install.log" 2>&1 ||
      { cat "$work/install.log"; fail "cmake --install of $component failed"; }
  done
  cp -r "$root/usr/share/doc/tremlin-dev/examples/module-template" "$work/template"
  cmake_build "$work/template" "$work/out" -DCMAKE_PREFIX_PATH="$root/usr"
  pkgconfig_build "$work/template" "$root/usr/lib/pkgconfig"
  ;;
package)
  [ "$(id -u)" -eq 0 ] || skip "needs root: it installs packages"
  for p in tremlin-common tremlin-dev; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] || skip "$p is on this machine ($status)"
  done
  [ ! -e /opt/tremlin ] || skip "/opt/tremlin exists: the test would replace it"
  getent group tremlin >/dev/null || group_existed=0
  cmake --build "$build" --target package >"$work/package.log" 2>&1 || { cat "$work/package.log"; fail "cpack failed"; }
  installed=1
  apt-get install -y "$build"/tremlin-common_*.deb "$build"/tremlin-dev_*.deb >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "the packages did not install"; }
  cp -r /usr/share/doc/tremlin-dev/examples/module-template "$work/template"
  cmake_build "$work/template" "$work/out"
  pkgconfig_build "$work/template" ""
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
say "passed ($mode)"
