#!/usr/bin/env bash
# Installs what building and testing need on a Debian 12 machine (run as root). Idempotent.
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for p in cmake ninja-build g++ clang libgtest-dev libgmock-dev googletest libbenchmark-dev \
         g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 wine wine64 xvfb xauth x11-utils imagemagick \
         fonts-dejavu-core python3 clang-format libclang-rt-14-dev dmidecode; do
    have "$p" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    echo "Installing: ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
