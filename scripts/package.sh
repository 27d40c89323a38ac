#!/usr/bin/env bash
# Sets up, builds the player and makes its Debian package in build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target TVRPlayer man_page builtin_skins theme_icons package_docs
cpack --config build/CPackConfig.cmake -B build/package
ls -l build/package/*.deb
