#!/usr/bin/env bash
# Builds both presets and runs every test: native (ctest, ASan+UBSan), fuzz smoke runs, and the
# Windows tests under Wine. Installs what is missing first.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh

echo "== native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native -j2

if [ -x scripts/fuzz.sh ]; then
    echo "== fuzz smoke runs"
    bash scripts/fuzz.sh
fi

echo "== windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows

echo "== windows tests under Wine"
bash scripts/wine-prefix.sh
source scripts/virtual-display.sh
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
wineserver -p 60 || true
ctest --preset windows
