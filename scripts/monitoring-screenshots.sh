#!/usr/bin/env bash
# Screenshots of drive monitoring under Wine, German and English at 96 and 144 DPI, through the
# automation pipe. Wine's own disk reports no serial number, so the Drives page shows it without the
# monitoring button; the drives of the captured machine tests/machines/two-drives stand in for the
# rest (QUILLON_CAPTURED_DEVICES): the monitor panel with a threshold typed in, the Drives page after
# "monitor now" (record and task stored, removed again), and the notification panel of the scheduled
# check (DEVICE=<serial>) for a threshold the drive has reached. Needs the Windows build.
# Images: build/monitoring-shots.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh"
out="$root/build/monitoring-shots"
# Inside the program folder: under Wine every program has administrator rights, and such a program
# reads captured drives only from its own folder.
rm -rf "$bin/captured-machines"
mkdir -p "$bin/captured-machines"
cp -r "$root/tests/machines/two-drives" "$bin/captured-machines/"
trap 'rm -rf "$bin/captured-machines"; wineserver -k 2>/dev/null || true; [ -n "${QUILLON_XVFB_PID:-}" ] && kill "$QUILLON_XVFB_PID" 2>/dev/null || true' EXIT
captured=$(winepath -w "$bin/captured-machines/two-drives")
serial=50026B7782159949  # the first drive of the capture: 9002 operating hours
key='HKCU\Software\Brevant\Quillon'
mkdir -p "$out"
wine net start Schedule >/dev/null 2>&1 || true

drives-page() {
    qauto click RzBmpButtonDrives >/dev/null
    # The drive list fills after the page shows.
    for _ in $(seq 1 60); do
        qauto list | grep -q '"name":"LabelDrivesInfoModel".*"caption":"[^"]' && break
        sleep 0.5
    done
}
shot() { qauto screenshot "$(winepath -w "$out/$1-$lang-$dpi.png")" >/dev/null; }

for lang in de en; do
    wine reg add "$key" /v Language /d "$lang" /f >/dev/null
    for dpi in 96 144; do
        program_start RzPanelSystem QUILLON_DPI="$dpi"
        drives-page
        shot drives-without-serial
        program_stop

        program_start RzPanelSystem QUILLON_DPI="$dpi" QUILLON_CAPTURED_DEVICES="$captured"
        drives-page
        qauto click AdvSmoothButtonDrivesMonitoringCreate >/dev/null
        qauto set ElEditMonitorValue Text 20000 >/dev/null
        shot monitor
        qauto click AdvSmoothButtonMonitorStart >/dev/null
        shot monitor-started
        qauto list >"$out/monitor-started-$lang-$dpi.txt"
        qauto click AdvSmoothButtonDrivesMonitoringDelete >/dev/null
        program_stop

        # A record whose threshold (9000 h) the drive has reached, notification in the program.
        wine reg add "$key\\Monitoring\\$serial" /v Device /d "KINGSTON SA400S37240G" /f >/dev/null
        wine reg add "$key\\Monitoring\\$serial" /v Type /d "SSD" /f >/dev/null
        wine reg add "$key\\Monitoring\\$serial" /v Data /t REG_DWORD /d 0 /f >/dev/null
        wine reg add "$key\\Monitoring\\$serial" /v Value /t REG_DWORD /d 9000 /f >/dev/null
        wine reg add "$key\\Monitoring\\$serial" /v Action /t REG_DWORD /d 0 /f >/dev/null
        program_start RzPanelNotification QUILLON_DPI="$dpi" QUILLON_CAPTURED_DEVICES="$captured" -- "DEVICE=$serial"
        shot notification
        qauto list >"$out/notification-$lang-$dpi.txt"
        program_stop
        wine reg delete "$key\\Monitoring\\$serial" /f >/dev/null 2>&1 || true
        echo "$lang $dpi: $out/*-$lang-$dpi.png"
    done
done
