#!/usr/bin/env bash
# Checks the HTML report of a captured machine in real tools: the native test writes the document,
# tidy must find no error, the document must reference nothing outside itself, and headless Chromium
# loads it through a recording proxy that must see no request; it also takes screenshots at desktop
# (1280 px) and phone (390 px) widths and prints it to PDF (pages as PNG when pdftoppm is there).
#   scripts/check-report.sh [BUILD_DIR [OUT_DIR]]
#   scripts/check-report.sh --file REPORT.html OUT_DIR   (checks a report written elsewhere, e.g. under Wine)
# Exits 77 (skipped) when chromium or tidy is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
given=
if [ "${1:-}" = "--file" ]; then
    given=$(realpath "$2")
    out=$3
else
    build=${1:-$root/build/native}
    out=${2:-$build/report-check}
fi
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ] || ! command -v tidy >/dev/null; then
    echo "SKIP: chromium or tidy is not installed (scripts/install-deps.sh installs them)"
    exit 77
fi
mkdir -p "$out"
html=$out/report.html
rm -f "$html"
if [ -n "$given" ]; then
    cp "$given" "$html"
else
    QUILLON_REPORT_OUT=$html "$build/tests/quillon_tests" --gtest_filter=ReportLink.WholeReportOfACapturedMachine \
        >"$out/generate.log" 2>&1 || { cat "$out/generate.log"; exit 1; }
fi
[ -s "$html" ] || { echo "FAIL: no report written"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 1. The HTML checker: errors only (warnings such as empty elements are allowed).
if ! tidy -errors -q "$html" >"$out/tidy.log" 2>&1; then
    if [ "$(grep -c ' - Error: ' "$out/tidy.log" || true)" != 0 ]; then
        fail "tidy reports errors:"; cat "$out/tidy.log"
    fi
fi

# 2. Nothing to load: no script, no src/srcset, no link or import, url() only for the SVG's own
# gradients, and the footer's link the only address.
grep -qiE '<script|<link|<iframe|<img|<object|<embed|srcset=|src=|@import' "$html" && fail "external reference element"
grep -oE 'url\([^)]*\)' "$html" | grep -vqE '^url\(#' && fail "url() outside the document"
[ "$(grep -oE 'https?://' "$html" | wc -l)" -le 1 ] || fail "more than the footer's address"

# 3. The browser, through a proxy on a free loopback port that records every request it is asked for.
port_file=$out/proxy.port
log=$out/proxy.log
: >"$log"
python3 - "$port_file" "$log" <<'PY' &
import socket, sys, threading
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(16)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
def serve(c):
    data = c.recv(4096).split(b"\r\n", 1)[0]
    with open(sys.argv[2], "ab") as f: f.write(data + b"\n")
    c.close()
s.settimeout(120)
try:
    while True:
        c, _ = s.accept(); threading.Thread(target=serve, args=(c,), daemon=True).start()
except OSError:
    pass
PY
proxy=$!
trap 'kill $proxy 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
port=$(cat "$port_file")
run_browser() {
    timeout 60 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync --disable-default-apps \
        --proxy-server="http://127.0.0.1:$port" --proxy-bypass-list="<-loopback>" \
        --user-data-dir="$out/profile" "$@" "file://$html" 2>>"$out/browser.log"
}
run_browser --dump-dom >"$out/dom.html" || true
grep -q 'id="gpu"' "$out/dom.html" || fail "the browser did not load the document"
run_browser --window-size=1280,7000 --screenshot="$out/desktop.png" >/dev/null || fail "desktop screenshot"
run_browser --window-size=390,14000 --screenshot="$out/phone.png" >/dev/null || fail "phone screenshot"
run_browser --no-pdf-header-footer --print-to-pdf="$out/report.pdf" >/dev/null || fail "print to PDF"
[ -s "$out/report.pdf" ] || fail "no PDF"
# The browser's own background services (sign-in, time, component updates) call their makers' hosts
# whatever page is open; they reach only this proxy. Any other request came from the document.
grep -vE '(google\.com|googleapis\.com|gvt1\.com|gstatic\.com)(:443)?[/ ]' "$log" >"$out/document-requests.log" || true
if [ -s "$out/document-requests.log" ]; then
    fail "the document caused network requests:"; cat "$out/document-requests.log"
fi
if command -v pdftoppm >/dev/null && [ -s "$out/report.pdf" ]; then
    pdftoppm -png -r 40 "$out/report.pdf" "$out/page"
fi
if [ "$failures" -ne 0 ]; then
    echo "0 passed, $failures failed"
    exit 1
fi
echo "report check passed: $out (desktop.png, phone.png, report.pdf)"
