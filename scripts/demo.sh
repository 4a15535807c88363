#!/usr/bin/env bash
# The demo: the reference application server with its demo catalogue, a
# throw-away POP3 mailbox with sample messages, and Brastel.
#
#   demo.sh                 with $DISPLAY: Brastel on that display, sign in by hand
#   demo.sh --shots DIR     without a display (or when asked): Brastel under Xvfb,
#                           signed in as the demo user, screenshots into DIR
#   options: --frameless    a copy of CLINFO.DB with the frameless style
#            --keep-open    under Xvfb: leave Brastel running until it is killed
#            --dpi N        under Xvfb: a screen of N dots per inch (96); other
#                           than 96, the screenshots' names end in "-Ndpi"
#
# Expects a build in $BUILD (default build); `make demo` does the set-up and
# the build first. Everything started here is stopped when Brastel ends.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/${BUILD:-build}/bin
shots=""
frameless=0
keep_open=0
dpi=96
while [ $# -gt 0 ]; do
  case $1 in
    --shots) shots=$2; shift 2 ;;
    --frameless) frameless=1; shift ;;
    --keep-open) keep_open=1; shift ;;
    --dpi) dpi=$2; shift 2 ;;
    *) sed -n '4,11p' "$0" | sed 's/^# *//' >&2; exit 2 ;;
  esac
done
if [ -z "${DISPLAY:-}" ] && [ -z "$shots" ]; then
  shots=$root/${BUILD:-build}/demo-screenshots
fi

say() { echo "demo: $*" >&2; }
die() { say "$*"; exit 1; }
. "$root/scripts/xvfb-window.sh"

for program in brastel tremlinsvr clinfo-create ini-set Login.so Modules/Zaskar.so; do
  [ -e "$bin/$program" ] || die "$bin/$program is missing: run 'make demo' (or 'make build') first"
done

work=$(mktemp -d /tmp/tremlin-demo.XXXXXX)
chmod 755 "$work" # the mailbox server's own users read its folder
server_pid=""
xvfb_pid=""
brastel_pid=""
cleanup() {
  set +e
  if [ -n "$brastel_pid" ]; then
    kill "$brastel_pid" 2>/dev/null
    sleep 0.5
    kill -KILL "$brastel_pid" 2>/dev/null
  fi
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null
  "$root/scripts/mailbox-server.sh" stop "$work/mailbox" >/dev/null 2>&1
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  # The frameless copy goes with the work folder: point "file" back at the original.
  [ "$frameless" -eq 0 ] || "$bin/ini-set" "$bin/Config.ini" Local file "$bin/CLINFO.DB"
  [ -n "${DEMO_KEEP_LOGS:-}" ] && cp "$work"/*.log "$DEMO_KEEP_LOGS"/ 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The look: CLINFO.DB beside the programs (the build makes it with the sample
# look); the frameless variant works on a copy, so the original stays as it is.
[ -f "$bin/CLINFO.DB" ] || "$bin/clinfo-create" "$bin/CLINFO.DB" --sample
database=$bin/CLINFO.DB
if [ "$frameless" -eq 1 ]; then
  database=$work/CLINFO-frameless.DB
  cp "$bin/CLINFO.DB" "$database"
  # The engine in the programs' shared-file mode (the build has set it up).
  fb=/tmp/tremlin-firebird-$(id -u)
  [ -f "$fb/firebird.conf" ] || die "$fb/firebird.conf is missing: run clinfo-create once"
  echo "update client_info set form_style = 1; commit;" |
    FIREBIRD=$fb FIREBIRD_LOCK=$fb/lock isql-fb -q -bail -user SYSDBA "$database" >"$work/isql.log" 2>&1 ||
    die "cannot switch $database to the frameless style: $(cat "$work/isql.log")"
fi

# The application server, over HTTPS on a free loopback port, with a
# certificate made on the spot; Brastel trusts it through "CAFile".
certificate=$bin/demo-server.pem
openssl req -x509 -newkey rsa:2048 -nodes -days 7 -subj "/O=Tremlin demo/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" -keyout "$work/server.key" -out "$certificate" \
  >"$work/openssl.log" 2>&1 || die "openssl could not make the server's certificate: $(cat "$work/openssl.log")"
# The demo's accounts demo/demo and guest/guest; an installation has none.
"$bin/tremlinsvr" --data "$work/server" --create-demo >"$work/server-create.log" 2>&1 ||
  die "the demo database could not be made: $(cat "$work/server-create.log")"
"$bin/tremlinsvr" --port 0 --data "$work/server" --tls-cert "$certificate" --tls-key "$work/server.key" \
  >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 600); do
  grep -q '^listening ' "$work/server.out" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || die "the application server did not start: $(cat "$work/server.log")"
  sleep 0.1
done
server_port=$(sed -n 's/^listening 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.out")
[ -n "$server_port" ] || die "the application server did not report its port"
say "application server on https://127.0.0.1:$server_port (log: $work/server.log)"

# The mailbox.
# With TLS: the mailbox uses STLS on the plain port and trusts the
# certificate the script made for the server.
mail_line=$("$root/scripts/mailbox-server.sh" start "$work/mailbox" --tls)
read -r mail_port _ mail_cert <<<"$mail_line"
say "POP3 mailbox on 127.0.0.1:$mail_port with STLS (user demo, password demo, certificate $mail_cert)"

# Settings beside the programs, pointing at both. Only the keys the demo
# needs change; the rest of Config.ini (comments, NavWidth) stays. The paths
# are absolute: Brastel takes a relative "file" from the current folder, and
# the programs may be started from anywhere.
"$bin/ini-set" "$bin/Config.ini" Server url "https://127.0.0.1:$server_port" Server CAFile "$certificate" \
  Local file "$database" || die "cannot write $bin/Config.ini"
cat >"$bin/Mail.ini" <<INI
; written by scripts/demo.sh
[Pop3]
ServerName=127.0.0.1
ServerPort=$mail_port
ServerUser=demo
ServerPassword=demo
Security=starttls
CAFile=$mail_cert
INI

if [ -z "$shots" ]; then
  say "starting Brastel on $DISPLAY: sign in as demo / demo"
  (cd "$bin" && exec ./brastel) &
  brastel_pid=$!
  wait "$brastel_pid" || true
  brastel_pid=""
  exit 0
fi

# Without a display: Xvfb, an unattended sign-in, screenshots.
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
# The screen grows with its density, so that the window fits as at 96 dpi.
start_xvfb 90 1400 800 "$dpi"

(cd "$bin" && TREMLIN_LOGIN_USER=demo TREMLIN_LOGIN_PASSWORD=demo exec ./brastel) >"$work/brastel.log" 2>&1 &
brastel_pid=$!
wait_window brastel "$brastel_pid" "$work/brastel.log" Brastel
sleep 1.5

# Window geometry in screen coordinates, for cropping and clicking.
window_geometry
suffix=""
[ "$dpi" -eq 96 ] || suffix="-${dpi}dpi"
shot() {
  local name=${1%.png}$suffix.png
  import -window root -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$shots/$name"
  say "wrote $shots/$name"
}
# Positions in the window's own units, as at 96 dpi.
click() {
  xdotool mousemove "$((win_x + $1 * dpi / 96))" "$((win_y + $2 * dpi / 96))" click 1
  sleep "${3:-1.5}"
}

style=standard
[ "$frameless" -eq 1 ] && style=frameless
shot "main-$style.png"
# The first quick-launch button is the mailbox: it opens in the host panel.
top_height=${DEMO_TOP_HEIGHT:-60}
click 30 $((top_height + 29))
shot "mailbox-$style.png"
# "Check mail" at the left end of the module's tool bar.
click "${DEMO_CHECK_X:-340}" "${DEMO_CHECK_Y:-$((top_height + 80))}" 3
shot "mailbox-checked-$style.png"

if [ "$keep_open" -eq 1 ]; then
  say "Brastel keeps running on $DISPLAY; stop it with Ctrl+C"
  wait "$brastel_pid" || true
fi
# Frameless: the window's own close button; otherwise a signal.
if [ "$frameless" -eq 1 ]; then
  click $((win_w * 96 / dpi - 25)) 10 0.5
fi
stop_brastel() {
  kill -TERM "$brastel_pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$brastel_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$brastel_pid" 2>/dev/null || true
}
for _ in $(seq 30); do
  kill -0 "$brastel_pid" 2>/dev/null || break
  [ "$frameless" -eq 1 ] || break
  sleep 0.1
done
stop_brastel
wait "$brastel_pid" 2>/dev/null || true
brastel_pid=""
say "done"
