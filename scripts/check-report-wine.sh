#!/usr/bin/env bash
# Clicks "Create HTML report" under Wine through the automation pipe, in English and in German, after
# visiting every page: the report file must appear below the data folder's Reports folder, and the
# program's log must show that Explorer was asked to select it. Needs the Windows build
# (cmake --preset windows && cmake --build --preset windows).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh"
out="$root/build/report-wine"
mkdir -p "$out"
appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
reports_unix=$(winepath -u "$appdata\\Brevant Software\\Quillon\\Reports")
failures=0
for lang in en de; do
    wine reg add 'HKCU\Software\Brevant\Quillon' /v Language /d "$lang" /f >/dev/null
    rm -rf "$reports_unix"
    log="$out/quillon-$lang.log"
    rm -f "$log"
    program_output="$out/run-$lang.txt"
    program_start RzPanelSystem QUILLON_LOG="$(winepath -w "$log")" || true
    for page in RzBmpButtonDrives RzBmpButtonCPU RzBmpButtonRAM RzBmpButtonGPU RzBmpButtonSystem; do
        qauto click "$page" >/dev/null || true
        # A dialog a page opens (the sensor library question) is answered with its first button.
        qauto list | grep -q '^TaskDialog' && qauto dialog-press 0 >/dev/null 2>&1 || true
    done
    qauto click LabelReport >/dev/null || true
    qauto screenshot "$(winepath -w "$out/window-$lang.png")" >/dev/null || true
    qauto list >"$out/window-$lang.txt" || true
    program_stop
    file=$(ls "$reports_unix"/System\ Report\ *.html 2>/dev/null | head -1 || true)
    if [ -z "$file" ]; then
        echo "FAIL ($lang): no report below $reports_unix"; failures=$((failures + 1)); continue
    fi
    cp "$file" "$out/report-$lang.html"
    head -c 40 "$file" | grep -q "<html lang=\"$lang\">" || head -2 "$file" | grep -q "lang=\"$lang\"" ||
        { echo "FAIL ($lang): lang attribute"; failures=$((failures + 1)); }
    head -c 3 "$file" | od -An -tx1 | grep -q 'ef bb bf' || { echo "FAIL ($lang): no byte-order mark"; failures=$((failures + 1)); }
    [ "$(grep -vc $'\r$' "$file" || true)" = 0 ] || { echo "FAIL ($lang): a line without CR LF"; failures=$((failures + 1)); }
    # The same checks as the native report: tidy, nothing loaded from outside, Chromium screenshots.
    if ! bash "$root/scripts/check-report.sh" --file "$out/report-$lang.html" "$out/check-$lang" >"$out/check-$lang.log" 2>&1; then
        echo "FAIL ($lang): scripts/check-report.sh"; cat "$out/check-$lang.log"; failures=$((failures + 1))
    fi
    if grep -q "shown in Explorer" "$log" 2>/dev/null; then
        echo "$lang: $(grep "shown in Explorer" "$log" | tail -1)"
    else
        echo "FAIL ($lang): no Explorer request in the log"; failures=$((failures + 1))
        grep -i report "$log" 2>/dev/null || true
    fi
done
# Leave the prefix in English, the language the other Wine tests start in.
wine reg add 'HKCU\Software\Brevant\Quillon' /v Language /d en /f >/dev/null
echo "$((2 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
