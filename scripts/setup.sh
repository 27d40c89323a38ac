#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the player.
# Quick when everything is already there: apt runs only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libmpv-dev libzip-dev zlib1g-dev qcoro-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg xvfb xauth xdotool imagemagick
  mpv
  clang libfuzzer-14-dev
  dbus dbus-bin dbus-daemon playerctl
  qt6-wayland weston appstream
  desktop-file-utils dpkg-dev file lintian librsvg2-bin x11-utils
  yt-dlp gpg gpgv
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
