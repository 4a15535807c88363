#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and demonstrates
# with. Idempotent: installs only what is missing. Uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n libqt5sql5-ibase
  firebird3.0-server-core libfbclient2 firebird3.0-utils
  firebird3.0-server
  libkdsoap-dev libkdsoap-bin
  libsodium-dev
  libgsasl-dev
  qtkeychain-qt5-dev libsecret-1-0 gnome-keyring dbus-daemon xdg-utils
  libkf5mime-dev libkf5codecs-dev libuchardet-dev
  fonts-wqy-microhei
  dovecot-core dovecot-pop3d
  xvfb xauth xdotool dbus dbus-x11 python3 python3-pyatspi at-spi2-core imagemagick
  clang libclang-rt-14-dev clang-tidy clang-format
  libjpeg62-turbo-dev
  x11-utils
  openssl
  dpkg-dev file lintian adduser devscripts
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
