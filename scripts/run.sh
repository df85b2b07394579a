#!/usr/bin/env bash
# Builds the program and runs it under Wine.
# With a DISPLAY the window opens and the script waits until it is closed. Without one the program
# runs on a virtual display: the script waits for the System page, saves
# build/quillon-screenshot.png and the window's component list build/quillon-window.txt, closes
# the program and exits 0 (non-zero when any step failed).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
bash scripts/install-deps.sh

echo "== windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j2

echo "== wine prefix"
bash scripts/wine-prefix.sh
export WINEPREFIX="$root/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
bin="$root/build/windows/bin"

if [ -n "${DISPLAY:-}" ] && [ "${QUILLON_FORCE_XVFB:-0}" != "1" ]; then
    cd "$bin"
    exec wine ./quillon.exe "$@"
fi

source scripts/virtual-display.sh
# A Wine server left from an earlier run is tied to that run's display, which is gone: its
# windows would fail. Start from a fresh server on this display.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
pipe="\\\\.\\pipe\\quillon-run-$$"
shot="$root/build/quillon-screenshot.png"
listing="$root/build/quillon-window.txt"
rm -f "$shot" "$listing"

cd "$bin"
QUILLON_AUTOMATION="$pipe" wine ./quillon.exe "$@" >"$root/build/quillon-run.log" 2>&1 &
app=$!
cleanup() {
    local rc=$?
    if [ $rc -ne 0 ]; then
        echo "run failed (exit $rc); program output:" >&2
        tail -n 20 "$root/build/quillon-run.log" >&2 || true
    fi
    if kill -0 "$app" 2>/dev/null; then
        echo "stopping Wine after a failure" >&2
        kill "$app" 2>/dev/null || true
    fi
    # The virtual display goes away with this script; so does the Wine server bound to it.
    wineserver -k 2>/dev/null || true
    [ -n "${QUILLON_XVFB_PID:-}" ] && kill "$QUILLON_XVFB_PID" 2>/dev/null || true
    exit $rc
}
trap cleanup EXIT

qauto() { timeout 90 wine ./qauto.exe --pipe "$pipe" --timeout 30000 "$@"; }

echo "== waiting for the System page"
# Short rounds so a program that died at start is noticed at once.
shown=0
for _ in $(seq 1 60); do
    if ! kill -0 "$app" 2>/dev/null; then
        status=0
        wait "$app" || status=$?
        echo "the program ended (exit $status) before its window was shown" >&2
        exit 1
    fi
    if timeout 30 wine ./qauto.exe --pipe "$pipe" --timeout 2000 wait-visible RzPanelSystem 1000 2>/dev/null; then
        shown=1
        break
    fi
done
[ $shown = 1 ] || { echo "the System page did not appear" >&2; exit 1; }
echo "== screenshot and window text"
qauto screenshot "$(winepath -w "$shot")"
qauto list >"$listing"
echo "== closing"
qauto quit >/dev/null
for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
    echo "the program did not end after quit" >&2
    exit 1
fi
wait "$app" || { echo "the program ended with an error" >&2; exit 1; }
[ -s "$shot" ] && [ -s "$listing" ] || { echo "screenshot or window text missing" >&2; exit 1; }
echo "saved $shot and $listing"
