#!/usr/bin/env bash
# The packages on a real machine: builds the .deb files, installs them with
# dpkg, and plays a team at work on the one installation: a member of the
# group signs in to Brastel (headless, unattended, against the installed
# server) while the administrator changes the caption with Ovido; a user
# outside the group is refused with the group's name. Then the database is
# verified with the engine's own tool, the packages are removed (not purged)
# and the administrator's files must have stayed. At the end everything it
# made is undone: users, packages (purged), the group when it made it.
#
#   package-test.sh BUILD_DIR
#
# Needs root (CI runs as root); otherwise, or when the packages or the test
# users already exist on this machine, it skips (exit 77) and says why.
set -uo pipefail

SKIP=77
say() { echo "package-test: $*"; }
skip() { say "SKIPPED: $*"; exit $SKIP; }
fail() { say "FAILED: $*"; exit 1; }

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2

packages=(tremlin-common tremlin-brastel tremlin-ovido tremlin-zaskar tremlin-server tremlin-dev)
member=tremlinpkg-user
admin=tremlinpkg-admin
group=tremlin
prefix=/opt/tremlin
confdir=/etc/opt/tremlin

[ "$(id -u)" -eq 0 ] || skip "needs root: it installs packages and adds users (CI runs it as root)"
command -v dpkg >/dev/null && command -v useradd >/dev/null && command -v setpriv >/dev/null ||
  skip "not a Debian system with dpkg, useradd and setpriv"
command -v cpack >/dev/null || skip "cpack is missing"
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] || skip "$p is on this machine ($status): the test would replace it"
done
[ ! -e "$prefix" ] && [ ! -e "$confdir" ] || skip "$prefix or $confdir exists: the test would replace it"
for u in "$member" "$admin"; do
  ! getent passwd "$u" >/dev/null || skip "the user $u exists"
done
group_existed=0
getent group "$group" >/dev/null && group_existed=1

started=$(date +%s)
work=$(mktemp -d /tmp/tremlin-package-test.XXXXXX)
chmod 755 "$work"
server_pid=""
brastel_pid=""
installed=0
cleanup() {
  set +e
  [ -z "$brastel_pid" ] || kill -KILL "$brastel_pid" 2>/dev/null
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null
  wait 2>/dev/null
  for u in "$member" "$admin"; do
    if getent passwd "$u" >/dev/null; then
      rm -rf "/tmp/tremlin-firebird-$(id -u "$u")"
      userdel "$u" || say "could not remove the user $u"
    fi
  done
  if [ "$installed" -eq 1 ]; then
    dpkg --purge "${packages[@]}" >"$work/purge.log" 2>&1 || cat "$work/purge.log"
  fi
  if [ "$group_existed" -eq 0 ] && getent group "$group" >/dev/null; then
    groupdel "$group"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# As USER (with the groups /etc/group gives, as a login would) and a clean
# environment. It replaces the calling shell, so call it in a subshell: the
# subshell, setpriv and env become the program, and $! is the program's id.
as_user() {
  local user=$1 home=$2
  shift 2
  local run=$work/run-$user
  install -d -o "$user" -g "$(id -g "$user")" -m 0700 "$run"
  exec setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups \
    env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$run" \
    QT_QPA_PLATFORM=offscreen "$@"
}
# The engine as the installation's programs run it: the shared folder.
engine() {
  FIREBIRD=$prefix/firebird FIREBIRD_LOCK=$prefix/firebird/lock "$@"
}
stored_caption() {
  echo "select 'caption=' || sys_caption from client_info where id = 1;" |
    engine isql-fb -q -ch UTF8 -user SYSDBA "$prefix/CLINFO.DB" 2>&1
}

# 1. Packages.
say "building the packages"
(cd "$build" && cpack -G DEB -B "$work/debs") >"$work/cpack.log" 2>&1 || fail "cpack: $(tail -20 "$work/cpack.log")"
debs=("$work"/debs/*.deb)
[ ${#debs[@]} -eq ${#packages[@]} ] || fail "expected ${#packages[@]} packages, got: ${debs[*]}"

# 2. Installation.
say "installing ${debs[*]##*/}"
installed=1
dpkg -i "${debs[@]}" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
[ -f "$prefix/CLINFO.DB" ] || fail "$prefix/CLINFO.DB was not created"
[ "$(stat -c '%G %a' "$prefix/CLINFO.DB")" = "$group 660" ] || fail "CLINFO.DB: $(stat -c '%U:%G %a' "$prefix/CLINFO.DB")"
[ "$(stat -c '%G %a' "$prefix/firebird/lock")" = "$group 2770" ] || fail "lock folder: $(stat -c '%U:%G %a' "$prefix/firebird/lock")"
# It holds the database password: the group reads it, nobody else.
[ "$(stat -c '%G %a' "$confdir/Config.ini")" = "$group 640" ] || fail "Config.ini: $(stat -c '%U:%G %a' "$confdir/Config.ini")"
[ -f /lib/systemd/system/tremlinsvr.service ] || fail "the systemd unit is missing"
[ ! -e /etc/systemd/system/multi-user.target.wants/tremlinsvr.service ] || fail "the systemd unit was enabled"
# A Chinese session finds its manual pages and menu texts. The pages are
# looked for in the packages: a machine may leave manual pages out.
contents=$(for deb in "${debs[@]}"; do dpkg-deb -c "$deb"; done)
for page in brastel ovido tremlinsvr; do
  for dir in man1 zh_CN/man1; do
    grep -q " \./usr/share/man/$dir/$page\.1\.gz\$" <<<"$contents" || fail "no package holds /usr/share/man/$dir/$page.1.gz"
  done
done
for entry in brastel ovido; do
  for key in 'Name\[zh_CN\]' 'Comment\[zh_CN\]'; do
    grep -q "^$key=" "/usr/share/applications/$entry.desktop" || fail "$entry.desktop has no $key"
  done
done

# The service as installed: its own system user, its state folder and the
# sandbox. Read from the unit, and judged by systemd where it runs.
unit=/lib/systemd/system/tremlinsvr.service
getent passwd tremlinsvr >/dev/null || fail "the system user tremlinsvr was not made"
[ "$(getent passwd tremlinsvr | cut -d: -f7)" != /bin/sh ] || fail "the user tremlinsvr has a login shell"
for setting in User=tremlinsvr Group=tremlinsvr StateDirectory=tremlinsvr ProtectSystem=strict \
    NoNewPrivileges=yes PrivateTmp=yes Restart=on-failure StartLimitBurst=5 StartLimitIntervalSec=300 \
    "ExecStart=/opt/tremlin/tremlinsvr --listen 127.0.0.1 --port 8181 --data /var/lib/tremlinsvr"; do
  grep -qx "$setting" "$unit" || fail "the unit lacks $setting"
done
! grep -q '^DynamicUser=' "$unit" || fail "the unit asks for a dynamic user"
# Offline: judged from the file, whether systemd runs here or not; 50 is
# an exposure of 5.0, the upper end of "OK".
if command -v systemd-analyze >/dev/null; then
  systemd-analyze security --offline=true --threshold=50 "$unit" >"$work/security.log" 2>&1 ||
    fail "systemd-analyze security: $(tail -5 "$work/security.log")"
fi
# Every installed program and library was built with the hardening flags.
# Not the control-flow mark: Debian 12's C start-up files lack it, so no
# program there has it (see cmake/Hardening.cmake).
if command -v hardening-check >/dev/null; then
  for binary in /opt/tremlin/brastel /opt/tremlin/ovido /opt/tremlin/tremlinsvr /opt/tremlin/clinfo-create \
      /opt/tremlin/*.so /opt/tremlin/Modules/*.so; do
    [ -f "$binary" ] || continue
    # Fortify can only guard calls whose buffer size the compiler knows: a
    # binary whose only such calls are memcpy of unknown sizes shows none,
    # though built with it. Every other finding fails.
    if ! hardening-check --nocfprotection "$binary" >"$work/hardening.log" 2>&1; then
      grep -q 'Fortify Source functions: no, only unprotected functions found' "$work/hardening.log" &&
        hardening-check --quiet --nocfprotection --nofortify "$binary" >/dev/null 2>&1 ||
        fail "hardening-check $binary: $(cat "$work/hardening.log")"
    fi
  done
fi

# 3. The team: a member of the group and the administrator (a member too:
#    Ovido writes the database), each with a home of their own.
for u in "$member" "$admin"; do
  useradd --no-create-home --home-dir "$work/home-$u" --shell /bin/sh --groups "$group" "$u" ||
    fail "cannot add the user $u"
  install -d -o "$u" -g "$u" -m 0700 "$work/home-$u"
  # Left by an earlier holder of this user id: it would hide a fault below.
  rm -rf "/tmp/tremlin-firebird-$(id -u "$u")"
done

# 4. The installed server on a free port; the administrator points the
#    installation's settings at it (the edit that must survive the removal).
/usr/bin/tremlinsvr --data "$work/server" --create-demo >"$work/server-create.log" 2>&1 ||
  fail "the demo accounts could not be made: $(cat "$work/server-create.log")"
/usr/bin/tremlinsvr --port 0 --data "$work/server" >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 300); do
  grep -q '^listening ' "$work/server.out" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || fail "the server did not start: $(cat "$work/server.log")"
  sleep 0.1
done
port=$(sed -n 's/^listening 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.out")
[ -n "$port" ] || fail "the server did not report its port"
sed -i "s|^url=.*|url=http://127.0.0.1:$port|" "$confdir/Config.ini"
grep -q "^url=http://127.0.0.1:$port\$" "$prefix/Config.ini" || fail "the edit of $confdir/Config.ini is not seen in $prefix"

# 5. The member's Brastel, signed in unattended; it keeps CLINFO.DB open
#    with its reading transaction for as long as it runs.
say "Brastel as $member, Ovido as $admin at the same time"
(as_user "$member" "$work/home-$member" TREMLIN_LOGIN_USER=demo TREMLIN_LOGIN_PASSWORD=demo \
  /usr/bin/brastel) >"$work/brastel.log" 2>&1 &
brastel_pid=$!
open=0
for _ in $(seq 600); do
  kill -0 "$brastel_pid" 2>/dev/null || fail "Brastel ended early: $(cat "$work/brastel.log")"
  if ls -l "/proc/$brastel_pid/fd" 2>/dev/null | grep -q "$prefix/CLINFO.DB"; then
    open=1
    break
  fi
  sleep 0.1
done
[ "$open" -eq 1 ] || fail "Brastel did not open CLINFO.DB: $(cat "$work/brastel.log")"
# Its engine meets the others in the installation's lock folder, not in one of its own.
ls -l "/proc/$brastel_pid/fd" | grep -q "$prefix/firebird/lock/fb_lock_" ||
  fail "Brastel holds no lock file of $prefix/firebird/lock: $(ls -l "/proc/$brastel_pid/fd")"

# 6. Meanwhile the administrator's Ovido writes the caption, through its page.
caption="团队的平台 $(date +%s)"
(as_user "$admin" "$work/home-$admin" TREMLIN_OVIDO_CAPTION="$caption" /usr/bin/ovido) >"$work/ovido.log" 2>&1 ||
  fail "Ovido as $admin: $(cat "$work/ovido.log")"
grep -q "成功！" "$work/ovido.log" || fail "Ovido did not report success: $(cat "$work/ovido.log")"
kill -0 "$brastel_pid" 2>/dev/null || fail "Brastel ended while Ovido wrote: $(cat "$work/brastel.log")"
for u in "$member" "$admin"; do
  [ ! -e "/tmp/tremlin-firebird-$(id -u "$u")" ] || fail "$u's programs made an engine folder of their own"
done

# 7. Somebody outside the group is refused, and told which group (in
#    English, so that the check does not depend on the catalogue's wording).
(as_user nobody /nonexistent LANGUAGE=en TREMLIN_OVIDO_CAPTION=intruder /usr/bin/ovido) >"$work/outsider.log" 2>&1 &&
  fail "Ovido as nobody succeeded: $(cat "$work/outsider.log")"
grep -q "group \"$group\"" "$work/outsider.log" || fail "the outsider's error does not name the group: $(cat "$work/outsider.log")"
# Brastel shows the same refusal in its error box before any window and
# ends with 1 once the box is closed (here by a termination request).
(as_user nobody /nonexistent LANGUAGE=en TREMLIN_STARTUP_TRACE=1 /usr/bin/brastel) >"$work/outsider-brastel.log" 2>&1 &
outsider_pid=$!
for _ in $(seq 300); do
  grep -q "startup error" "$work/outsider-brastel.log" && break
  kill -0 "$outsider_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "startup error" "$work/outsider-brastel.log" || fail "Brastel as nobody showed no start-up error: $(cat "$work/outsider-brastel.log")"
kill -TERM "$outsider_pid" 2>/dev/null
wait "$outsider_pid"
status=$?
[ "$status" -eq 1 ] || fail "Brastel as nobody ended with $status, not 1: $(cat "$work/outsider-brastel.log")"
grep -q "terminate called" "$work/outsider-brastel.log" && fail "an exception escaped Brastel's start: $(cat "$work/outsider-brastel.log")"

# 8. Brastel closes as on a termination request: it stores the pane's width
#    in the member's own settings, not in the installation's.
kill -TERM "$brastel_pid"
for _ in $(seq 100); do
  kill -0 "$brastel_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$brastel_pid" 2>/dev/null && fail "Brastel did not end on SIGTERM"
wait "$brastel_pid"
status=$?
brastel_pid=""
[ "$status" -eq 0 ] || fail "Brastel ended with $status: $(cat "$work/brastel.log")"
own="$work/home-$member/.config/tremlin/Config.ini"
grep -qi '^NavWidth=' "$own" 2>/dev/null || fail "no NavWidth in $own"
[ "$(stat -c '%U' "$own")" = "$member" ] || fail "$own belongs to $(stat -c '%U' "$own")"
grep -q "prvMdChientSel.* ok " "$work/server.log" || fail "Brastel fetched no catalogue: $(cat "$work/server.log")"
grep -q "fault" "$work/server.log" && fail "the server answered a fault: $(cat "$work/server.log")"

# 9. The caption is in the database, and the engine finds the file sound.
stored=$(stored_caption)
grep -q "caption=$caption" <<<"$stored" || fail "the caption is not in CLINFO.DB: $stored"
engine gfix -v -full -user SYSDBA "$prefix/CLINFO.DB" >"$work/gfix.log" 2>&1 || fail "gfix -v -full: $(cat "$work/gfix.log")"
[ ! -s "$work/gfix.log" ] || fail "gfix -v -full reports: $(cat "$work/gfix.log")"

# 10. Installing again, as an upgrade does, keeps the look and the settings.
dpkg -i "${debs[@]}" >"$work/dpkg-again.log" 2>&1 || fail "dpkg -i again: $(cat "$work/dpkg-again.log")"
stored=$(stored_caption)
grep -q "caption=$caption" <<<"$stored" || fail "the caption did not survive the reinstallation: $stored"
grep -q "^url=http://127.0.0.1:$port\$" "$confdir/Config.ini" || fail "the edited Config.ini did not survive the reinstallation"

# 11. Removal keeps the administrator's look and settings; purge deletes them.
say "removing (not purging)"
dpkg -r tremlin-dev tremlin-zaskar tremlin-brastel tremlin-ovido tremlin-server tremlin-common >"$work/remove.log" 2>&1 ||
  fail "dpkg -r: $(cat "$work/remove.log")"
[ ! -e /usr/bin/brastel ] || fail "/usr/bin/brastel stayed after the removal"
[ -f "$prefix/CLINFO.DB" ] || fail "CLINFO.DB did not survive the removal"
grep -q "^url=http://127.0.0.1:$port\$" "$confdir/Config.ini" 2>/dev/null || fail "the edited Config.ini did not survive the removal"
dpkg --purge "${packages[@]}" >"$work/purge.log" 2>&1 || fail "dpkg --purge: $(cat "$work/purge.log")"
installed=0
[ ! -e "$prefix/CLINFO.DB" ] || fail "CLINFO.DB survived the purge"
[ ! -e "$confdir/Config.ini" ] || fail "Config.ini survived the purge"

say "passed in $(( $(date +%s) - started )) s"
