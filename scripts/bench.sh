#!/usr/bin/env bash
# Speed comparisons outside the test suite (never run in CI). Builds an optimised native qinfo in
# build/bench and times whole processes side by side.
#
#   scripts/bench.sh            QUILLON_BENCH_RUNS (default 200) runs of each command
#
# SMBIOS: `qinfo smbios --from-dump` against `dmidecode --from-dump` on the largest real table
# (VMware, 620 structures). Prints both times and the ratio dmidecode / qinfo (above 1: qinfo faster).
#
# Start-up (QUILLON_BENCH_STARTS, default 25): under Wine, the time until quillon.exe's window appears
# with the System page filled against a bare Win32 window (register a class, create, show), in the
# same prefix with a warm Wine server, alternating starts (optionally all on one CPU:
# QUILLON_BENCH_CPU, below); prints the medians and the ratios quillon / bare, both until the window
# is visible ("shown") and until its first paint is done and it waits for input ("painted").
# QUILLON_BENCH_SKIP_STARTUP=1 leaves it out.
#
# Sampling (scripts/bench-sampling.sh): one processor-load pass for 128 logical processors and 500
# processes against the 500 ms interval; under Wine the CPU page's CPU time against the System page's
# and its private memory after 1 and 10 minutes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${QUILLON_BENCH_RUNS:-200}
table=tests/fixtures/smbios/VMWare.bin

command -v dmidecode >/dev/null || bash scripts/install-deps.sh
# The compiler cache when the machine has one (a fresh machine does not).
if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
fi
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench --target qinfo -j2 >/dev/null
qinfo=build/bench/src/qinfo/qinfo

# Seconds for `runs` runs of the command, output discarded.
elapsed() {
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do
        "$@" >/dev/null 2>&1
    done
    end=$(date +%s%N)
    echo "$(((end - start) / 1000))"
}

# Warm the file cache and the loader once before measuring.
"$qinfo" smbios --from-dump "$table" >/dev/null
dmidecode --from-dump "$table" >/dev/null

ours=$(elapsed "$qinfo" smbios --from-dump "$table")
theirs=$(elapsed dmidecode --from-dump "$table")
awk -v o="$ours" -v t="$theirs" -v n="$runs" 'BEGIN {
    printf "smbios --from-dump VMWare.bin, %d runs each\n", n
    printf "  qinfo      %8.3f ms per run\n", o / n / 1000
    printf "  dmidecode  %8.3f ms per run\n", t / n / 1000
    printf "  ratio dmidecode/qinfo: %.2f\n", t / o
}'

# Live measurement: one sampler pass natively, CPU time and memory of the CPU page under Wine
# (scripts/bench-sampling.sh tells its settings). QUILLON_BENCH_SKIP_SAMPLING=1 leaves it out.
[ "${QUILLON_BENCH_SKIP_SAMPLING:-0}" = "1" ] || bash scripts/bench-sampling.sh

[ "${QUILLON_BENCH_SKIP_STARTUP:-0}" = "1" ] && exit 0
cmake --preset windows >/dev/null
cmake --build --preset windows --target quillon quillon_lang window_appear_bench -j2 >/dev/null
bash scripts/wine-prefix.sh
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A start asks the Wine server and the X server thousands of questions. Whether each answer comes
# from the same CPU or another is up to the scheduler, and on a virtual machine an answer from
# another CPU can take several times as long (the bare window alone: 48 ms with everything on one
# CPU, 150 ms with the servers on the other). QUILLON_BENCH_CPU=N runs the Wine server, a private X
# server and both programs on CPU N; the default, "any", leaves them where the scheduler puts them.
cpu=${QUILLON_BENCH_CPU:-any}
pin=()
forceXvfb=0
if [ "$cpu" != any ]; then
    pin=(taskset -c "$cpu")
    forceXvfb=1
fi
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true  # a server of earlier steps ends: the new one starts on the CPU asked for
"${pin[@]}" env QUILLON_FORCE_XVFB="$forceXvfb" bash -c '
    set -euo pipefail
    source scripts/virtual-display.sh
    wineserver -p  # the server stays between the starts
    wine cmd /c exit >/dev/null 2>&1  # starts its services before anything is timed
    cd build/windows/bin
    wine ../testbin/window_appear_bench.exe quillon.exe "$1"
    wineserver -k' _ "${QUILLON_BENCH_STARTS:-25}"
