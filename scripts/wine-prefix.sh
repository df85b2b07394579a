#!/usr/bin/env bash
# Creates the build's Wine prefix once: Windows 10, "Segoe UI" mapped to an installed font,
# Task Scheduler service running. Safe to run again.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/windows/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
stamp="$WINEPREFIX/.quillon-ready"
if [ ! -f "$stamp" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
    wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
    for face in "Segoe UI" "Segoe UI Semibold" "Segoe UI Light"; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
            /v "$face" /d "DejaVu Sans" /f >/dev/null 2>&1
    done
    wineserver -w || true
    touch "$stamp"
fi
# The scheduler service may answer "Service database locked" while the prefix settles.
for _ in 1 2 3 4 5; do
    if wine net start schedule >/dev/null 2>&1; then break; fi
    out=$(wine net start schedule 2>&1 || true)
    case "$out" in *"already"*|*"2182"*) break ;; esac
    sleep 1
done
