#!/usr/bin/env bash
# Sets up, builds and starts the player. Extra arguments go to the player; the
# very first run of a fresh build opens the offline demo list.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
home=./build/src/app
if [ $# -eq 0 ] && [ -z "${TVRPLAYER_HOME:-}" ] && [ ! -e "$home/settings.ini" ]; then
  set -- "$PWD/build/src/app/data/demo.tvr"
fi
exec "$home/TVRPlayer" "$@"
