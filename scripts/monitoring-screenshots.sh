#!/usr/bin/env bash
# Screenshots of the monitor panel under Wine, German and English at 96 and 144 DPI, through the
# automation pipe: Drives page, "set up monitoring", the panel with a threshold typed in, then the
# panel after "monitor now" (the error dialog when the drive has no serial number, as Wine's disk).
# The notification panel needs a drive with a serial number (scheduled run DEVICE=<serial>); Wine's
# disk has none, so it is not reached here. Needs the Windows build. Images: build/monitoring-shots.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
bash scripts/wine-prefix.sh
export WINEPREFIX="$root/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
bin="$root/build/windows/bin"
out="$root/build/monitoring-shots"
mkdir -p "$out"
source scripts/virtual-display.sh
trap '[ -n "${QUILLON_XVFB_PID:-}" ] && kill "$QUILLON_XVFB_PID" 2>/dev/null || true' EXIT
cd "$bin"
for lang in de en; do
    wine reg add 'HKCU\Software\Brevant\Quillon' /v Language /d "$lang" /f >/dev/null
    for dpi in 96 144; do
        pipe="\\\\.\\pipe\\quillon-monitoring-$$-$lang-$dpi"
        QUILLON_DPI="$dpi" QUILLON_AUTOMATION="$pipe" wine ./quillon.exe >/dev/null 2>&1 &
        app=$!
        qauto() { timeout 120 wine ./qauto.exe --pipe "$pipe" --timeout 60000 "$@"; }
        for _ in $(seq 1 60); do
            timeout 30 wine ./qauto.exe --pipe "$pipe" --timeout 2000 wait-visible RzPanelSystem 1000 \
                2>/dev/null && break
        done
        qauto click RzBmpButtonDrives >/dev/null
        # The drive list fills after the page shows.
        for _ in $(seq 1 60); do
            qauto list | grep -q '"name":"LabelDrivesInfoModel".*"caption":"[^"]' && break
            sleep 0.5
        done
        qauto click AdvSmoothButtonDrivesMonitoringCreate >/dev/null
        qauto set ElEditMonitorValue Text 20000 >/dev/null
        qauto screenshot "$(winepath -w "$out/monitor-$lang-$dpi.png")" >/dev/null
        qauto click AdvSmoothButtonMonitorStart >/dev/null
        qauto screenshot "$(winepath -w "$out/monitor-start-$lang-$dpi.png")" >/dev/null
        qauto list >"$out/monitor-start-$lang-$dpi.txt"
        qauto quit >/dev/null || true
        wait "$app" || true
        echo "$lang $dpi: $out/monitor-$lang-$dpi.png"
    done
done
