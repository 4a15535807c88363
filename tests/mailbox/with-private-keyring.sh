#!/bin/sh
# Runs a command in a private D-Bus session with gnome-keyring's Secret
# Service, unlocked with an empty password, and HOME and the XDG folders in a
# temporary folder: no desktop session needed, nothing of the user's touched.
# Without dbus-run-session or gnome-keyring-daemon the command runs as it is
# (the keyring tests then skip).
set -eu
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "with-private-keyring: dbus-run-session or gnome-keyring-daemon missing; running without a keyring" >&2
  exec "$@"
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
export HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL
# The daemon outlives its starter and ends with the bus.
dbus-run-session -- sh -c '
  printf "\n" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  TREMLIN_PRIVATE_KEYRING=1 "$@"
' with-private-keyring "$@"
