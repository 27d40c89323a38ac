#!/usr/bin/env bash
# Sets up, builds and starts the player. Extra arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec ./build/src/app/TVRPlayer "$@"
