#!/usr/bin/env bash
# Screenshots of Ovido for docs/screenshots/: the main window with the
# "主界面" page and with the "登录" page, on an Xvfb screen of the given
# density. Works on a copy of the programs and of CLINFO.DB, so the build's
# files stay as they are.
#
#   ovido-screenshots.sh DIR [DPI]     DPI 96 (default) or e.g. 192; other
#                                      than 96, the names end in "-DPIdpi"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/${BUILD:-build}/bin
out=${1:?usage: ovido-screenshots.sh DIR [DPI]}
dpi=${2:-96}
say() { echo "ovido-screenshots: $*" >&2; }
die() { say "$*"; exit 1; }
. "$root/scripts/xvfb-window.sh"
for f in ovido libtremlincommon.so CLINFO.DB translations; do
  [ -e "$bin/$f" ] || die "$bin/$f is missing: build first"
done
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d /tmp/tremlin-ovido-shots.XXXXXX)
xvfb_pid=""
ovido_pid=""
cleanup() {
  set +e
  [ -z "$ovido_pid" ] || kill "$ovido_pid" 2>/dev/null
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$bin/ovido" "$bin/libtremlincommon.so" "$bin/CLINFO.DB" "$bin/translations" "$work/"

start_xvfb 500 1200 700 "$dpi"

"$work/ovido" >"$work/ovido.log" 2>&1 &
ovido_pid=$!
wait_window ovido "$ovido_pid" "$work/ovido.log" Ovido
sleep 1
window_geometry
suffix=""
[ "$dpi" -eq 96 ] || suffix="-${dpi}dpi"
shot() {
  import -window root -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$out/$1$suffix.png"
  say "wrote $out/$1$suffix.png"
}
# Positions in the window's own units, as at 96 dpi.
click() {
  xdotool mousemove "$((win_x + $1 * dpi / 96))" "$((win_y + $2 * dpi / 96))" click 1
  sleep 1.5
}
click "${OVIDO_NODE_X:-60}" "${OVIDO_MAIN_Y:-68}"
shot ovido-main
click "${OVIDO_NODE_X:-60}" "${OVIDO_LOGIN_Y:-51}"
shot ovido-login
