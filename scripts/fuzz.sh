#!/usr/bin/env bash
# Builds every tests/fuzz/*_fuzz.cpp as a libFuzzer target (clang, ASan + UBSan) linked against the
# portable sources, and runs each briefly; a crash, leak, sanitizer report or timeout fails the run.
#
#   scripts/fuzz.sh                 all targets, QUILLON_FUZZ_SECONDS (default 15) each
#   scripts/fuzz.sh disk_info_record    only the named target(s) (file name without _fuzz.cpp)
#
# Adding a target is dropping tests/fuzz/<name>_fuzz.cpp defining LLVMFuzzerTestOneInput; seed
# inputs may go to tests/fuzz/corpus/<name>/. Findings land in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
out=$root/build/fuzz
seconds=${QUILLON_FUZZ_SECONDS:-15}

# A libFuzzer-capable clang and ninja; install them when missing.
probe() {
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
        clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o /tmp/quillon-fuzz-probe.$$ >/dev/null 2>&1
    local ok=$?
    rm -f /tmp/quillon-fuzz-probe.$$
    return $ok
}
if ! command -v clang++ >/dev/null || ! command -v ninja >/dev/null || ! probe; then
    bash scripts/install-deps.sh
fi

mkdir -p "$out"
mapfile -t portable < <(find src -name '*.cpp' -not -path '*/win32/*' -not -path 'src/entry/*' \
    -not -path 'src/qinfo/*' | sort)
mapfile -t targets < <(find tests/fuzz -maxdepth 1 -name '*_fuzz.cpp' | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets"
    exit 0
fi

# One ninja file: objects are compiled once and rebuilt only when a source or header changes; the
# portable code goes into one static library, so a target pulls in only what it uses.
{
    echo "cxx = clang++"
    echo "flags = -std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined" \
        "-fno-sanitize-recover=all -Wall -Wextra -Wpedantic -I$root/src -I$root/tests"
    echo "rule cxx"
    echo "  command = \$cxx \$flags -fsanitize=fuzzer-no-link -MMD -MF \$out.d -c \$in -o \$out"
    echo "  depfile = \$out.d"
    echo "  deps = gcc"
    echo "  description = CXX \$out"
    echo "rule ar"
    echo "  command = rm -f \$out && ar crs \$out \$in"
    echo "  description = AR \$out"
    echo "rule link"
    echo "  command = \$cxx \$flags -fsanitize=fuzzer \$in -o \$out"
    echo "  description = LINK \$out"
    objects=()
    for src in "${portable[@]}"; do
        obj="obj/${src%.cpp}.o"
        echo "build $obj: cxx $root/$src"
        objects+=("$obj")
    done
    echo "build libportable.a: ar ${objects[*]}"
    for src in "${targets[@]}"; do
        name=$(basename "$src" _fuzz.cpp)
        echo "build obj/fuzz/$name.o: cxx $root/$src"
        echo "build bin/$name: link obj/fuzz/$name.o libportable.a"
    done
} >"$out/build.ninja"

selected=()
if [ $# -gt 0 ]; then
    selected=("$@")
else
    for src in "${targets[@]}"; do selected+=("$(basename "$src" _fuzz.cpp)"); done
fi
ninja -C "$out" -j2 $(printf 'bin/%s ' "${selected[@]}")

failed=()
for name in "${selected[@]}"; do
    corpus=$out/corpus/$name
    mkdir -p "$corpus" "$out/artifacts"
    seeds=()
    [ -d "tests/fuzz/corpus/$name" ] && seeds+=("tests/fuzz/corpus/$name")
    log=$out/$name.log
    echo "== fuzz $name (${seconds}s)"
    if "$out/bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$out/artifacts/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" || true
    else
        echo "FAILED: $name (log: $log)"
        # The sanitizer's report and stack, not its shadow-memory map.
        if grep -qE 'ERROR: |runtime error:' "$log"; then
            grep -m1 -A30 -E 'ERROR: |runtime error:' "$log"
        else
            tail -n 40 "$log"
        fi
        ls "$out/artifacts/$name-"* 2>/dev/null | sed 's/^/reproducer: /' || true
        failed+=("$name")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets failed: ${failed[*]}"
    exit 1
fi
