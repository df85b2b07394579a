#!/usr/bin/env bash
# Screenshots of the information pages under Wine, German and English at 96 and 144 DPI, through the
# automation pipe: System, Processor (load chart and bars after QUILLON_SHOT_SECONDS of samples,
# default 20), Memory and Graphics. Needs the Windows build. Images: build/page-shots.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh"
out="$root/build/page-shots"
seconds=${QUILLON_SHOT_SECONDS:-20}
key='HKCU\Software\Brevant\Quillon'
mkdir -p "$out"
wine reg add "$key" /f >/dev/null 2>&1
shot() { qauto screenshot "$(winepath -w "$out/$1-$lang-$dpi.png")" >/dev/null; }
for lang in de en; do
    wine reg add "$key" /v Language /d "$lang" /f >/dev/null
    for dpi in 96 144; do
        program_start RzPanelSystem QUILLON_DPI="$dpi"
        qauto click RzBmpButtonSystem >/dev/null
        shot system
        qauto click RzBmpButtonCPU >/dev/null
        sleep "$seconds"
        shot cpu
        qauto click RzBmpButtonRAM >/dev/null
        sleep "$seconds"
        shot ram
        qauto click RzBmpButtonGPU >/dev/null
        sleep 3
        shot gpu
        program_stop
        echo "$lang $dpi: $out/*-$lang-$dpi.png"
    done
done
