#!/usr/bin/env bash
# A throw-away POP3 server on 127.0.0.1 for the mailbox's tests, benchmark and demo.
#
#   mailbox-server.sh start DIR [PORT] [--user NAME] [--password WORD] [--mail EMLDIR] [--generate N] [--tls] [--auth MECHS] [--oauth2 URL]
#   mailbox-server.sh stop DIR
#
# start writes the configuration, the password file and a maildir into DIR,
# starts the server and prints the port (a free one when PORT is not given).
# With --tls it makes a certificate for 127.0.0.1 and localhost in DIR/tls,
# offers STLS on the port, adds POP3S on a second free port and prints one
# line: PORT POP3S-PORT CERTIFICATE-PATH.
# The mailbox holds the .eml files of EMLDIR in name order, or N generated
# messages, or else four sample messages. Defaults: user "demo", password "demo".
# --auth "MECHS" sets Dovecot's auth_mechanisms (default "plain login"), for example
# "plain login cram-md5 scram-sha-256 apop"; the password is stored in plain,
# so every one of them can check it. The log (DIR/dovecot.log) names the
# mechanism of each login ("method=").
# --oauth2 URL adds XOAUTH2 and OAUTHBEARER, checked by an oauth2 passdb that
# asks the token introspection endpoint URL (RFC 7662, POST token=...) and
# takes the "username" of an "active" token.
set -euo pipefail

usage() {
  sed -n '4,5p' "$0" | sed 's/^# *//' >&2
  exit 2
}

die() {
  echo "mailbox-server: $*" >&2
  exit 1
}

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

port_open() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

wait_listening() {
  local port=$1 dir=$2 tries=0
  until port_open "$port"; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || die "dovecot does not listen on port $port; see $dir/dovecot.log"
    sleep 0.1
  done
}

# The .eml files of a folder, in name order, into the maildir's new/ folder;
# the names keep the order. Like a real delivery the names carry the size and
# the size with CRLF line ends (S= and W=), so the server need not read every
# message at each login to answer STAT and LIST.
add_messages() {
  local from=$1 maildir=$2
  /usr/bin/python3 - "$from" "$maildir" "$$" <<'PY'
import os, shutil, sys
source, maildir, pid = sys.argv[1:4]
names = sorted(n for n in os.listdir(source) if n.endswith(".eml") and os.path.isfile(os.path.join(source, n)))
for index, name in enumerate(names, 1):
    with open(os.path.join(source, name), "rb") as f:
        data = f.read()
    vsize = len(data) + data.count(b"\n") - data.count(b"\r\n")
    target = "%010d.M%dP%s.zaskar,S=%d,W=%d" % (1700000000 + index, index, pid, len(data), vsize)
    shutil.copyfile(os.path.join(source, name), os.path.join(maildir, "new", target))
PY
}

write_samples() {
  local out=$1
  cat >"$out/1-gb2312.eml" <<'MSG'
From: =?gb2312?B?1cXI/Q==?= <zhangsan@example.cn>
To: demo@example.cn
Subject: =?gb2312?B?1tDOxNb3zOKy4srU?=
Date: Tue, 01 Dec 2026 09:15:00 +0800
MIME-Version: 1.0
Content-Type: text/plain; charset=gb2312
Content-Transfer-Encoding: base64

1eLKx9K7t+LW0M7E08q8/qGjDQq12rb+0NChow0K
MSG
  cat >"$out/2-utf8.eml" <<'MSG'
From: =?utf-8?B?5p2O5Zub?= <lisi@example.cn>
To: demo@example.cn
Cc: wangwu@example.cn
Subject: =?utf-8?B?5L2g5aW977yM5LiW55WM?=
Date: Wed, 02 Dec 2026 10:30:00 +0800
Organization: Example Ltd
X-Priority: 1
MIME-Version: 1.0
Content-Type: text/plain; charset=utf-8
Content-Transfer-Encoding: 8bit

A message with a UTF-8 encoded subject.
MSG
  cat >"$out/3-attachments.eml" <<'MSG'
From: =?gb2312?B?1cXI/Q==?= <zhangsan@example.cn>
To: demo@example.cn
Subject: =?gb2312?B?uL28/rLiytQ=?=
Date: Thu, 03 Dec 2026 14:00:00 +0800
Disposition-Notification-To: zhangsan@example.cn
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="=_zaskar_sample"

--=_zaskar_sample
Content-Type: text/plain; charset=gb2312
Content-Transfer-Encoding: base64

x+uy6crVwb249ri9vP6how0K
--=_zaskar_sample
Content-Type: text/plain; charset=gb2312; name="=?gb2312?B?sai45g==?=.txt"
Content-Disposition: attachment; filename="=?gb2312?B?sai45g==?=.txt"
Content-Transfer-Encoding: base64

sai45sTayN2jutK7x9DV/bOjoaMNCg==
--=_zaskar_sample
Content-Type: application/octet-stream; name="data.bin"
Content-Disposition: attachment; filename="data.bin"
Content-Transfer-Encoding: base64

AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=
--=_zaskar_sample--
MSG
  cat >"$out/4-plain.eml" <<'MSG'
From: Joe Bloggs <joe@example.com>
To: demo@example.cn
Subject: Plain message
Date: Fri, 04 Dec 2026 08:00:00 +0000

Hello,

this is a plain message without MIME.
.A line that starts with a dot.
MSG
}

generate_messages() {
  local out=$1 count=$2 i
  for ((i = 1; i <= count; i++)); do
    printf 'From: Sender %d <sender%d@example.com>\nTo: demo@example.cn\nSubject: =?gb2312?B?1tDOxNb3zOI=?= %d\nDate: Tue, 01 Dec 2026 09:15:00 +0800\nMessage-ID: <%d@example.com>\n\nBody of message %d.\n' \
      "$i" "$i" "$i" "$i" "$i" >"$out/$(printf '%06d' "$i").eml"
  done
}

cmd_start() {
  [ $# -ge 1 ] || usage
  local dir=$1
  shift
  local port="" user=demo password=demo maildrop="" generate="" tls="" mechanisms="plain login" introspection=""
  if [ $# -gt 0 ] && [[ $1 != --* ]]; then
    port=$1
    shift
  fi
  while [ $# -gt 0 ]; do
    case $1 in
      --user) user=${2:?}; shift 2 ;;
      --password) password=${2:?}; shift 2 ;;
      --mail) maildrop=${2:?}; shift 2 ;;
      --generate) generate=${2:?}; shift 2 ;;
      --tls) tls=1; shift ;;
      --auth) mechanisms=${2:?}; shift 2 ;;
      --oauth2) introspection=${2:?}; shift 2 ;;
      *) usage ;;
    esac
  done
  command -v dovecot >/dev/null || die "dovecot not found (install dovecot-core and dovecot-pop3d)"
  [ -z "$tls" ] || command -v openssl >/dev/null || die "openssl not found (install openssl)"
  [ -z "$maildrop" ] || [ -d "$maildrop" ] || die "no such directory: $maildrop"
  [ -n "$port" ] || port=$(free_port)

  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  [ ! -f "$dir/run/master.pid" ] || ! kill -0 "$(cat "$dir/run/master.pid")" 2>/dev/null ||
    die "a server already runs in $dir (stop it first)"
  rm -rf "$dir/run" "$dir/state" "$dir/home" "$dir/dovecot.log"
  mkdir -p "$dir/run" "$dir/state" "$dir/home/$user/Maildir/"{new,cur,tmp}

  local login_user=dovenull internal_user=dovecot mail_uid=nobody mail_gid=nogroup
  if [ "$(id -u)" -ne 0 ]; then
    # Without root every process runs as the caller.
    login_user=$(id -un)
    internal_user=$login_user
    mail_uid=$login_user
    mail_gid=$(id -gn)
  fi

  local ssl_conf="ssl = no" pop3s_listener="" pop3s_port=""
  if [ -n "$tls" ]; then
    pop3s_port=$(free_port)
    rm -rf "$dir/tls"
    mkdir -p "$dir/tls"
    # A certificate made on the spot, valid for the loopback address and name.
    openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=localhost/O=Zaskar test server" \
      -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
      -keyout "$dir/tls/key.pem" -out "$dir/tls/cert.pem" 2>/dev/null || die "openssl could not make a certificate"
    chmod 644 "$dir/tls/cert.pem"
    chmod 600 "$dir/tls/key.pem"
    ssl_conf="ssl = yes
ssl_cert = <$dir/tls/cert.pem
ssl_key = <$dir/tls/key.pem"
    pop3s_listener="inet_listener pop3s {
    address = 127.0.0.1
    port = $pop3s_port
    ssl = yes
  }"
  fi

  local oauth2_passdb=""
  if [ -n "$introspection" ]; then
    mechanisms="$mechanisms xoauth2 oauthbearer"
    cat >"$dir/oauth2.conf" <<CONF
introspection_mode = post
introspection_url = $introspection
username_attribute = username
active_attribute = active
active_value = true
CONF
    chmod 644 "$dir/oauth2.conf"
    oauth2_passdb="passdb {
  driver = oauth2
  mechanisms = xoauth2 oauthbearer
  args = $dir/oauth2.conf
}"
  fi

  cat >"$dir/dovecot.conf" <<CONF
base_dir = $dir/run
state_dir = $dir/state
log_path = $dir/dovecot.log
protocols = pop3
listen = 127.0.0.1
$ssl_conf
disable_plaintext_auth = no
auth_mechanisms = $mechanisms
default_login_user = $login_user
default_internal_user = $internal_user
mail_location = maildir:~/Maildir
pop3_uidl_format = %08Xu%08Xv
$oauth2_passdb
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u $dir/passwd
}
userdb {
  driver = static
  args = uid=$mail_uid gid=$mail_gid home=$dir/home/%u
}
service pop3-login {
  inet_listener pop3 {
    address = 127.0.0.1
    port = $port
  }
  $pop3s_listener
}
service imap-login {
  inet_listener imap {
    port = 0
  }
}
service stats {
  unix_listener stats-reader {
    mode = 0666
  }
  unix_listener stats-writer {
    mode = 0666
  }
}
CONF
  printf '%s:{PLAIN}%s\n' "$user" "$password" >"$dir/passwd"

  local samples
  samples=$(mktemp -d)
  if [ -n "$maildrop" ]; then
    samples_from=$maildrop
  elif [ -n "$generate" ]; then
    generate_messages "$samples" "$generate"
    samples_from=$samples
  else
    write_samples "$samples"
    samples_from=$samples
  fi
  add_messages "$samples_from" "$dir/home/$user/Maildir"
  rm -rf "$samples"

  # The login and mail processes run as other users: let them in.
  chmod 755 "$dir"
  chmod 644 "$dir/dovecot.conf" "$dir/passwd"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R "$mail_uid:$mail_gid" "$dir/home"
    if command -v runuser >/dev/null && ! runuser -u "$internal_user" -- test -r "$dir/passwd"; then
      die "$dir must be readable by the user $internal_user (check the permissions of its parent folders)"
    fi
  fi

  dovecot -c "$dir/dovecot.conf" || die "dovecot did not start; see $dir/dovecot.log"
  wait_listening "$port" "$dir"
  echo "$port" >"$dir/port"
  if [ -n "$tls" ]; then
    wait_listening "$pop3s_port" "$dir"
    echo "$pop3s_port" >"$dir/pop3s-port"
    echo "$port $pop3s_port $dir/tls/cert.pem"
  else
    echo "$port"
  fi
}

cmd_stop() {
  [ $# -eq 1 ] || usage
  local dir=$1 pid
  [ -f "$dir/run/master.pid" ] || return 0
  pid=$(cat "$dir/run/master.pid")
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  die "dovecot (pid $pid) did not stop"
}

[ $# -ge 1 ] || usage
command=$1
shift
case $command in
  start) cmd_start "$@" ;;
  stop) cmd_stop "$@" ;;
  *) usage ;;
esac
