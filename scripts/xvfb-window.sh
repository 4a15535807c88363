# Sourced by the headless scripts (demo.sh, ovido-screenshots.sh, bench.sh): an Xvfb
# screen of a given density and the first visible window of a program on it.
# The caller defines die() and $work (where xvfb.log goes).

# start_xvfb FIRST_DISPLAY WIDTH HEIGHT DPI: a free display from FIRST_DISPLAY
# on, WIDTH x HEIGHT at 96 dpi grown with the density so a window fits as at
# 96 dpi. Sets xvfb_pid and exports DISPLAY.
start_xvfb() {
  local number=$1 width=$2 height=$3 dpi=$4
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
  done
  Xvfb ":$number" -screen 0 "$((width * dpi / 96))x$((height * dpi / 96))x24" -dpi "$dpi" \
    -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$number"
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 || die "Xvfb did not start: $(cat "$work/xvfb.log")"
}

# wait_window CLASS PID LOG NAME: waits up to 30 s for a visible window of
# CLASS while PID runs (its output in LOG). Sets window and its screen
# geometry win_x, win_y, win_w, win_h.
wait_window() {
  local class=$1 pid=$2 log=$3 name=$4
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --class "$class" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || die "$name ended early: $(cat "$log")"
    sleep 0.1
  done
  [ -n "$window" ] || die "$name's window did not appear"
}

# window_geometry: win_x, win_y, win_w, win_h of $window in screen coordinates.
window_geometry() {
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")"
  win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
}
