#!/usr/bin/env bash
# Builds everything (dependencies and the game's data included) and starts the game.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VALKOREN_BUILD:-$ROOT/build}"
bash "$ROOT/scripts/setup-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALKOREN_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
exec "$BUILD/valkoren"
