#!/usr/bin/env bash
# Sets up, builds and runs every test, then each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j2
bash scripts/fuzz.sh 12
