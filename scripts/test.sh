#!/usr/bin/env bash
# Checks the formatting, builds both presets and runs every test: native (ctest, ASan+UBSan), fuzz
# smoke runs, and the portable and Windows tests under Wine. Installs what is missing first.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh

[ -f scripts/fuzz.sh ] || { echo "scripts/fuzz.sh is missing" >&2; exit 1; }

echo "== clang-format"
find src tests \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 clang-format --dry-run --Werror

echo "== native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native -j2

echo "== fuzz smoke runs"
bash scripts/fuzz.sh

echo "== windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows

echo "== windows tests under Wine"
source scripts/virtual-display.sh
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
# A Wine server left from an earlier run may be bound to a display that is gone.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
bash scripts/wine-prefix.sh
# One server for the whole run instead of one per test process. The prefix set-up's server has to
# end first: while it lingers a persistent one cannot start, and a test that connects in the moment
# the lingering server quits fails with "Connection reset by peer".
wineserver -w 2>/dev/null || true
wineserver -p 60 || true
# A new server starts the prefix's services with its first program, and they inherit its output
# handles. Started here with no output, they do not keep a test's output open: CTest reads the
# test list from the test program and would wait for that output to end until its time limit.
wine cmd /c exit >/dev/null 2>&1 || true
ctest --preset windows
wineserver -k 2>/dev/null || true

echo "== installer and update round trip under Wine"
bash scripts/test-update.sh
