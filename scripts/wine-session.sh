#!/usr/bin/env bash
# Sourced by the scripts that drive quillon.exe under Wine through its automation pipe. Sets up, in
# this order (a Wine server started before the display draws where no screenshot sees it): a display,
# a fresh Wine server, the build's prefix; ends both on exit. Then, in the program folder:
#   program_start PANEL [VAR=VALUE...] [-- ARGUMENT...]  starts quillon.exe with a private pipe and
#                                           the variables, waits until PANEL shows; output goes to
#                                           $program_output
#   qauto REQUEST...                        one request through the pipe (qauto.exe)
#   program_stop                            asks the window to close and waits for it
# Needs the Windows build. Sets root (the checkout) and bin (the program folder).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="$root/build/windows/bin"
source "$root/scripts/virtual-display.sh"
export WINEPREFIX="$root/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
bash "$root/scripts/wine-prefix.sh"
trap 'wineserver -k 2>/dev/null || true; [ -n "${QUILLON_XVFB_PID:-}" ] && kill "$QUILLON_XVFB_PID" 2>/dev/null || true' EXIT
program_output=/dev/null
program_pipe=
program_pid=

program_start() {
    local panel=$1
    shift
    local variables=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        variables+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    program_pipe="\\\\.\\pipe\\quillon-script-$$-$RANDOM"
    (cd "$bin" && exec env QUILLON_AUTOMATION="$program_pipe" "${variables[@]}" wine ./quillon.exe "$@") \
        >"$program_output" 2>&1 &
    program_pid=$!
    for _ in $(seq 1 60); do
        (cd "$bin" && timeout 30 wine ./qauto.exe --pipe "$program_pipe" --timeout 2000 wait-visible "$panel" 1000) \
            >/dev/null 2>&1 && return 0
    done
    echo "quillon.exe did not show $panel" >&2
    return 1
}

qauto() { (cd "$bin" && timeout 120 wine ./qauto.exe --pipe "$program_pipe" --timeout 60000 "$@"); }

program_stop() {
    qauto quit >/dev/null || true
    wait "$program_pid" || true
}
