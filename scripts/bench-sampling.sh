#!/usr/bin/env bash
# The cost of live measurement (run by scripts/bench.sh; never part of the tests).
#
# 1. Native: one pass of the processor-load sampler for 128 logical processors and 500 processes
#    (Google Benchmark), against the sampler's 500 ms interval.
# 2. Under Wine: the program's CPU time on the CPU page (samplers and charts running) against the
#    System page (samplers paused), each over QUILLON_BENCH_CPU_SECONDS (default 60), as percent of
#    one core; Wine's server is listed beside it, since window traffic costs time there too.
# 3. Under Wine: the program's private memory (private pages of its address space) after
#    QUILLON_BENCH_MEMORY_FIRST and QUILLON_BENCH_MEMORY_SECOND seconds on the CPU page (defaults
#    60 and 600), and the growth between them.
#
# A quick run: QUILLON_BENCH_CPU_SECONDS=15 QUILLON_BENCH_MEMORY_FIRST=30 QUILLON_BENCH_MEMORY_SECOND=90
# QUILLON_BENCH_SKIP_WINE=1 leaves out 2 and 3.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
cpu_seconds=${QUILLON_BENCH_CPU_SECONDS:-60}
mem_first=${QUILLON_BENCH_MEMORY_FIRST:-60}
mem_second=${QUILLON_BENCH_MEMORY_SECOND:-600}

# The compiler cache when the machine has one (a fresh machine does not).
if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
fi
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_BENCH=ON >/dev/null
cmake --build build/bench --target sampler_pass_bench -j2 >/dev/null
echo "sampler pass, 128 logical processors, 500 processes"
build/bench/tests/sampler_pass_bench --benchmark_min_time=2 --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
b = [x for x in json.load(sys.stdin)["benchmarks"] if x["name"] == "SamplerPass"][0]
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
us = b["real_time"] * scale
n = b["iterations"]
print(f"  {us:10.1f} us per pass ({n} passes)")
print(f"  share of the 500 ms interval: {us / 500000 * 100:.4f} %  (ratio interval/pass {500000 / us:.0f})")
'

[ "${QUILLON_BENCH_SKIP_WINE:-0}" = "1" ] && exit 0
cmake --preset windows >/dev/null
cmake --build --preset windows --target quillon quillon_lang qauto -j2 >/dev/null
bash scripts/wine-prefix.sh
export WINEPREFIX="$root/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source scripts/virtual-display.sh
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
pipe="\\\\.\\pipe\\quillon-bench-$$"
cd build/windows/bin
QUILLON_AUTOMATION="$pipe" wine ./quillon.exe >/dev/null 2>&1 &
app=$!
finish() {
    kill "$app" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    [ -n "${QUILLON_XVFB_PID:-}" ] && kill "$QUILLON_XVFB_PID" 2>/dev/null || true
}
trap finish EXIT
qauto() { timeout 90 wine ./qauto.exe --pipe "$pipe" --timeout 30000 "$@" >/dev/null; }

for _ in $(seq 1 60); do
    timeout 30 wine ./qauto.exe --pipe "$pipe" --timeout 2000 wait-visible RzPanelSystem 1000 \
        >/dev/null 2>&1 && break
done

# The Linux process of this run's quillon.exe (found by its pipe name) and its prefix's Wine server.
with_env() {
    local pid
    for pid in $(pgrep -f "$1"); do
        if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "$2"; then
            echo "$pid"
            return
        fi
    done
}
program=$(with_env 'quillon\.exe' "QUILLON_AUTOMATION=$pipe")
server=$(with_env wineserver "WINEPREFIX=$WINEPREFIX")
[ -n "$program" ] || { echo "quillon.exe's process not found" >&2; exit 1; }
ticks() { [ -n "$1" ] && awk '{ print $14 + $15 }' "/proc/$1/stat" || echo 0; }
hz=$(getconf CLK_TCK)

# Percent of one core over `cpu_seconds` for the program and the server.
measure() {
    local p0 s0 p1 s1
    p0=$(ticks "$program") s0=$(ticks "$server")
    sleep "$cpu_seconds"
    p1=$(ticks "$program") s1=$(ticks "$server")
    awk -v p="$((p1 - p0))" -v s="$((s1 - s0))" -v hz="$hz" -v t="$cpu_seconds" \
        'BEGIN { printf "%.3f %.3f\n", p / hz / t * 100, s / hz / t * 100 }'
}
private_kb() { awk '/^Private_(Clean|Dirty):/ { kb += $2 } END { print kb }' "/proc/$program/smaps_rollup"; }

# The window opens on the page it was closed on: the System page is chosen explicitly.
qauto click RzBmpButtonSystem
sleep 5
read -r sys_prog sys_server < <(measure)
qauto click RzBmpButtonCPU
entered=$(date +%s)
sleep 5
read -r cpu_prog cpu_server < <(measure)
sleep $((mem_first - ($(date +%s) - entered))) 2>/dev/null || true
first=$(private_kb)
sleep $((mem_second - ($(date +%s) - entered))) 2>/dev/null || true
second=$(private_kb)
qauto quit || true

awk -v sp="$sys_prog" -v ss="$sys_server" -v cp="$cpu_prog" -v cs="$cpu_server" -v t="$cpu_seconds" \
    -v a="$first" -v b="$second" -v f="$mem_first" -v s="$mem_second" 'BEGIN {
    printf "CPU time under Wine over %d s, percent of one core (program / Wine server)\n", t
    printf "  System page (samplers paused): %6.3f %% / %6.3f %%\n", sp, ss
    printf "  CPU page (samplers, charts):   %6.3f %% / %6.3f %%\n", cp, cs
    printf "  extra for sampling and charts: %6.3f %% / %6.3f %%  (target: program under 1 %%)\n", cp - sp, cs - ss
    printf "private memory on the CPU page\n"
    printf "  after %4d s: %8.1f MB\n", f, a / 1024
    printf "  after %4d s: %8.1f MB\n", s, b / 1024
    printf "  growth:       %8.3f MB  (target: at most 1 MB)\n", (b - a) / 1024
}'
