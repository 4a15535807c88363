#!/usr/bin/env bash
# The appearance database on a database server of this machine, for the tests
# and an administrator's first try.
#
#   look-server.sh start DIR [PORT] [--bind ADDRESS] [--sample] [--bin BINDIR]
#   look-server.sh stop DIR
#
# start makes DIR (once) with a configuration of its own, a security database
# holding the users, and DIR/CLINFO.DB (with the demo look when --sample is
# given), then starts Debian's database server (package firebird3.0-server) on
# PORT (a free one when not given), listening on ADDRESS (default 127.0.0.1),
# and prints the port. The server runs until "stop DIR"; its log is
# DIR/server.out. No system-wide server or configuration is used or changed.
#
# Users (passwords from the environment, the defaults are for tests only):
#   SYSDBA          owner of the database     LOOK_SYSDBA_PASSWORD (default quillbark)
#   LOOK_READER     may read (the desktops)   LOOK_READER_PASSWORD (default reader-pw)
#   LOOK_WRITER     may read and change (Ovido) LOOK_WRITER_PASSWORD (default writer-pw)
# LOOK_READER defaults to TREMLIN_READER, LOOK_WRITER to TREMLIN_WRITER.
set -euo pipefail

usage() {
  sed -n '5,6p' "$0" | sed 's/^# *//' >&2
  exit 2
}

die() {
  echo "look-server: $*" >&2
  exit 1
}

SERVER=/usr/sbin/firebird
ISQL=/usr/bin/isql-fb
HERE=$(cd "$(dirname "$0")" && pwd)

engine_home() {
  local dir
  for dir in "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/firebird/3.0" \
    /usr/lib/x86_64-linux-gnu/firebird/3.0 /usr/lib/aarch64-linux-gnu/firebird/3.0 /usr/lib/firebird/3.0; do
    [ -f "$dir/firebird.msg" ] && { echo "$dir"; return; }
  done
  die "the database engine's files are missing; install firebird3.0-server"
}

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

port_open() {
  (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null
}

# A text as an SQL string literal.
quote() {
  printf "'%s'" "${1//\'/\'\'}"
}

# An SQL script through the embedded engine of DIR's configuration.
run_sql() {
  local dir=$1 database=$2
  FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock FIREBIRD_MSG=$HOME_DIR \
    "$ISQL" -q -bail -user SYSDBA ${database:+"$database"} >"$dir/isql.log" 2>&1 ||
    die "the set-up script failed; see $dir/isql.log"
}

write_config() {
  local dir=$1 port=$2 bind=$3
  cat >"$dir/firebird.conf" <<CONF
# Written by look-server.sh: a server of its own for the appearance database.
ServerMode = Super
RemoteServicePort = $port
RemoteBindAddress = $bind
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp256, Srp
AuthClient = Srp256, Srp
UserManager = Srp
WireCrypt = Required
Providers = Remote, Engine12
CONF
}

setup() {
  local dir=$1 sample=$2 bin=$3
  local entry
  mkdir -p "$dir/lock"
  for entry in plugins intl firebird.msg plugins.conf; do
    [ -e "$HOME_DIR/$entry" ] && ln -sfn "$HOME_DIR/$entry" "$dir/$entry"
  done
  if [ ! -e "$dir/security3.fdb" ]; then
    run_sql "$dir" "" <<SQL
CREATE DATABASE $(quote "$dir/security3.fdb") USER 'SYSDBA';
CREATE USER SYSDBA PASSWORD $(quote "$SYSDBA_PASSWORD") USING PLUGIN Srp;
CREATE USER $READER PASSWORD $(quote "$READER_PASSWORD") USING PLUGIN Srp;
CREATE USER $WRITER PASSWORD $(quote "$WRITER_PASSWORD") USING PLUGIN Srp;
COMMIT;
SQL
  fi
  if [ ! -e "$dir/CLINFO.DB" ]; then
    [ -x "$bin/clinfo-create" ] || die "$bin/clinfo-create is missing; build first or give --bin"
    QT_QPA_PLATFORM=offscreen "$bin/clinfo-create" "$dir/CLINFO.DB" $sample >/dev/null ||
      die "clinfo-create failed"
    run_sql "$dir" "$dir/CLINFO.DB" <<SQL
GRANT SELECT ON CLIENT_INFO TO $READER;
GRANT SELECT ON LOGIN_INFO TO $READER;
GRANT SELECT, UPDATE ON CLIENT_INFO TO $WRITER;
GRANT SELECT, UPDATE ON LOGIN_INFO TO $WRITER;
COMMIT;
SQL
  fi
}

start() {
  local dir="" port="" bind=127.0.0.1 sample="" bin="$HERE/../build/bin"
  while [ $# -gt 0 ]; do
    case $1 in
      --bind) bind=${2:?}; shift 2 ;;
      --sample) sample=--sample; shift ;;
      --bin) bin=${2:?}; shift 2 ;;
      -*) usage ;;
      *) if [ -z "$dir" ]; then dir=$1; elif [ -z "$port" ]; then port=$1; else usage; fi; shift ;;
    esac
  done
  [ -n "$dir" ] || usage
  [ -x "$SERVER" ] || die "$SERVER is missing; install the package firebird3.0-server"
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  [ -z "$port" ] && port=$(free_port)
  if [ -f "$dir/server.pid" ] && kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
    die "a server already runs for $dir (stop it first)"
  fi
  write_config "$dir" "$port" "$bind"
  setup "$dir" "$sample" "$bin"
  FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock FIREBIRD_MSG=$HOME_DIR setsid "$SERVER" >>"$dir/server.out" 2>&1 </dev/null &
  echo $! >"$dir/server.pid"
  local tries=0 probe=$bind node
  [ "$probe" = 0.0.0.0 ] && probe=127.0.0.1
  [ "$probe" = :: ] && probe=::1
  node=$probe
  [[ $node == *:* ]] && node="[$node]" # an IPv6 address in a database name
  until port_open "$probe" "$port"; do
    tries=$((tries + 1))
    kill -0 "$(cat "$dir/server.pid")" 2>/dev/null || die "the server ended at its start; see $dir/server.out"
    [ "$tries" -lt 100 ] || die "the server does not listen on $bind:$port; see $dir/server.out"
    sleep 0.1
  done
  # Listening comes before the first attach is served: wait for one.
  tries=0
  until echo 'SELECT 1 FROM RDB$DATABASE;' | FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock FIREBIRD_MSG=$HOME_DIR \
    "$ISQL" -q -user SYSDBA -password "$SYSDBA_PASSWORD" "$node/$port:$dir/CLINFO.DB" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 50 ] || die "the server does not open $dir/CLINFO.DB; see $dir/server.out"
    sleep 0.2
  done
  echo "$port"
}

stop() {
  local dir=${1:?} pid tries=0
  [ -f "$dir/server.pid" ] || return 0
  pid=$(cat "$dir/server.pid")
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 50 ]; do
      tries=$((tries + 1))
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  fi
  rm -f "$dir/server.pid"
}

SYSDBA_PASSWORD=${LOOK_SYSDBA_PASSWORD:-quillbark}
READER=${LOOK_READER:-TREMLIN_READER}
READER_PASSWORD=${LOOK_READER_PASSWORD:-reader-pw}
WRITER=${LOOK_WRITER:-TREMLIN_WRITER}
WRITER_PASSWORD=${LOOK_WRITER_PASSWORD:-writer-pw}
for name in "$READER" "$WRITER"; do
  [[ $name =~ ^[A-Za-z][A-Za-z0-9_]{0,30}$ ]] || die "user names are letters, digits and _: $name"
done

case ${1:-} in
  start) shift; HOME_DIR=$(engine_home); start "$@" ;;
  stop) shift; [ $# -eq 1 ] || usage; stop "$1" ;;
  *) usage ;;
esac
