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

display_number=$(( 500 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
  display_number=$((display_number + 1))
done
Xvfb ":$display_number" -screen 0 "$((1200 * dpi / 96))x$((700 * dpi / 96))x24" -dpi "$dpi" \
  -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display_number"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || die "Xvfb did not start: $(cat "$work/xvfb.log")"

"$work/ovido" >"$work/ovido.log" 2>&1 &
ovido_pid=$!
window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --class ovido 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$ovido_pid" 2>/dev/null || die "Ovido ended early: $(cat "$work/ovido.log")"
  sleep 0.1
done
[ -n "$window" ] || die "Ovido's window did not appear"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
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
