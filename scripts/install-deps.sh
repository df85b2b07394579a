#!/usr/bin/env bash
# Installs what building and testing need on a Debian 12 machine (run as root). Idempotent.
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# Build: cmake, ninja, g++ (native), MinGW-w64 (Windows), clang with its fuzzer runtime (fuzz.sh),
# clang-format (test.sh). Tests: GoogleTest (packages natively; its sources for the MinGW build),
# Wine on a virtual display (xvfb-run needs xauth), a font for "Segoe UI" in the Wine prefix.
# Installer and update round trip: NSIS, osslsigncode, openssl, python3 (local HTTPS server),
# imagemagick (screenshots of the dialogs). dmidecode: the independent SMBIOS decoder of the tests.
for p in cmake ninja-build g++ clang libclang-rt-14-dev clang-format libgtest-dev libgmock-dev googletest \
         g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 wine wine64 xvfb xauth fonts-dejavu-core dmidecode \
         nsis osslsigncode openssl python3 imagemagick; do
    have "$p" || need+=("$p")
done
# libatasmart-bin (skdump): the independent ATA IDENTIFY and SMART decoder of the drive tests.
have libatasmart-bin || need+=(libatasmart-bin)
# smartmontools (smartctl): the second oracle of the drive tests (attribute names, thresholds, the drive
# database behind the SSD vendor rules).
have smartmontools || need+=(smartmontools)
# The HTML report check (scripts/check-report.sh): a headless browser, the HTML checker, PDF to PNG.
for p in chromium tidy poppler-utils; do
    have "$p" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    echo "Installing: ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
