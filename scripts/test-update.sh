#!/usr/bin/env bash
# Installer and update round trip under Wine, in fresh prefixes of their own:
#   1. the setup installs silently with "/SP- /silent /noicons", the installed program starts,
#      the uninstaller removes it again;
#   2. the update check against a local HTTPS server (test certificates trusted in that prefix
#      only): a tampered installer (one byte changed) and one re-signed with another certificate
#      are refused and deleted; the good one is downloaded, verified and started, and installs.
# Screenshots of the whole virtual screen go to build/update-test/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
bash scripts/package.sh
build=$root/build/windows
version=$(sed -n 's/^project(quillon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
setup=$build/dist/quillon-setup-$version.exe
out=$root/build/update-test
rm -rf "$out"
mkdir -p "$out/serve"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source scripts/virtual-display.sh
server_pid=
cleanup() {
    local rc=$?
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    [ -n "${QUILLON_XVFB_PID:-}" ] && kill "$QUILLON_XVFB_PID" 2>/dev/null || true
    [ $rc -eq 0 ] && echo "update test passed" || echo "update test FAILED (exit $rc)" >&2
    exit $rc
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
fresh_prefix() {
    export WINEPREFIX=$1
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    bash scripts/wine-prefix.sh >/dev/null 2>&1
}
installed() { [ -f "$WINEPREFIX/drive_c/Program Files/Quillon/quillon.exe" ]; }
uninstall_key() {
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon' /v "$1" 2>/dev/null |
        tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
start_menu_link="drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillon.lnk"
qauto() { timeout 90 wine "$build/bin/qauto.exe" --pipe "$pipe" --timeout 30000 "$@"; }
screen() { import -window root "$out/$1.png" 2>/dev/null || true; }

echo "== 1. silent install, start, uninstall"
fresh_prefix "$build/installer-prefix"
wine "$setup" /SP- /silent /noicons
wineserver -w
installed || fail "the setup did not install quillon.exe"
for f in qinfo.exe de.ini en.ini DiskInfo.dll LibreHardwareMonitorBridge.dll uninstall.exe; do
    [ -f "$WINEPREFIX/drive_c/Program Files/Quillon/$f" ] || fail "missing $f after install"
done
[ ! -e "$WINEPREFIX/$start_menu_link" ] || fail "/noicons still created the Start-menu entry"
[ "$(uninstall_key DisplayVersion)" = "$version" ] || fail "Uninstall key without DisplayVersion $version"
[ "$(uninstall_key Publisher)" = "Brevant Software" ] || fail "Uninstall key without publisher"
pipe="\\\\.\\pipe\\quillon-install-$$"
# Starts the installed program with its diagnostics log and waits for its window; 1 when it ended
# before showing one (its output and log are printed).
start_installed() {
    local log="$WINEPREFIX/drive_c/quillon-start.log"
    rm -f "$log"
    (cd "$WINEPREFIX/drive_c/Program Files/Quillon" &&
        QUILLON_LOG='C:\quillon-start.log' QUILLON_AUTOMATION="$pipe" wine ./quillon.exe \
            >"$out/installed-start.out" 2>&1) &
    app=$!
    for _ in $(seq 1 60); do
        if ! kill -0 "$app" 2>/dev/null; then
            wait "$app" && rc=0 || rc=$?
            echo "the installed program ended at start (exit $rc); its output and log:" >&2
            cat "$out/installed-start.out" "$log" >&2 2>/dev/null || true
            return 1
        fi
        if timeout 30 wine "$build/bin/qauto.exe" --pipe "$pipe" --timeout 2000 wait-visible RzPanelSystem 1000 2>/dev/null; then
            return 0
        fi
    done
    fail "the installed program showed no window"
}
# A fresh prefix still settling (its first Wine services) has ended the program once; a second
# start tells that apart from a program that cannot start.
start_installed || { sleep 3; start_installed; } || fail "the installed program ended at start twice"
qauto quit >/dev/null
wait "$app" || true
wine "C:\\Program Files\\Quillon\\uninstall.exe" /S
wineserver -w
! installed || fail "the uninstaller left quillon.exe"
[ -z "$(uninstall_key DisplayVersion)" ] || fail "the uninstaller left its Uninstall key"
# Without /noicons the Start-menu entry is created, and the uninstaller removes it.
wine "$setup" /S
wineserver -w
[ -e "$WINEPREFIX/$start_menu_link" ] || fail "no Start-menu entry without /noicons"
wine "C:\\Program Files\\Quillon\\uninstall.exe" /S
wineserver -w
[ ! -e "$WINEPREFIX/$start_menu_link" ] || fail "the uninstaller left the Start-menu entry"
echo "install, start and uninstall: ok"

echo "== 2. update round trip over HTTPS"
fresh_prefix "$build/update-prefix"
certs=$out/certs
mkdir -p "$certs"
# TLS certificate of the local server, for the name the program connects to.
openssl req -x509 -newkey rsa:2048 -sha256 -days 30 -nodes -keyout "$certs/tls.key" -out "$certs/tls.pem" \
    -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
    -addext "extendedKeyUsage=serverAuth" 2>/dev/null
# Another publisher's code-signing certificate.
openssl req -x509 -newkey rsa:2048 -sha256 -days 30 -nodes -keyout "$certs/other.key" -out "$certs/other.pem" \
    -subj "/CN=Someone Else" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
# Trust the test certificates in this prefix only: machine root store in the prefix's registry.
trust() {
    local der=$certs/$(basename "$1" .pem).der
    openssl x509 -in "$1" -outform DER -out "$der"
    local thumb blob
    thumb=$(sha1sum "$der" | cut -d' ' -f1 | tr a-f A-F)
    blob=$(python3 - "$der" <<'PY'
import struct, sys
cert = open(sys.argv[1], "rb").read()
# Serialized certificate element: property 32 (the encoded certificate), flags 1, length, bytes.
print((struct.pack("<III", 32, 1, len(cert)) + cert).hex())
PY
)
    wine reg add "HKLM\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\$thumb" \
        /v Blob /t REG_BINARY /d "$blob" /f >/dev/null
}
trust "$certs/tls.pem"
trust "$certs/other.pem"
trust "$build/signing/test-codesign.pem"
wineserver -w

port=8443
python3 - "$out/serve" "$certs/tls.pem" "$certs/tls.key" "$port" >"$out/server.log" 2>&1 <<'PY' &
import functools, http.server, os, ssl, sys, time
folder, cert, key, port = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

class Handler(http.server.SimpleHTTPRequestHandler):
    def copyfile(self, source, outputfile):
        # With a file "slow" in the folder the installer trickles out over about eight seconds, so
        # the popup can be looked at while the download runs.
        if self.path.endswith("/quillon.exe") and os.path.exists(os.path.join(folder, "slow")):
            data = source.read()
            step = max(1, len(data) // 40)
            for i in range(0, len(data), step):
                outputfile.write(data[i:i + step])
                outputfile.flush()
                time.sleep(0.2)
        else:
            super().copyfile(source, outputfile)

handler = functools.partial(Handler, directory=folder)
server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
PY
server_pid=$!

wine reg add 'HKCU\Software\Brevant\Quillon' /v UpdateHost /d "localhost:$port" /f >/dev/null
wine reg add 'HKCU\Software\Brevant\Quillon' /v Language /d en /f >/dev/null
appdata_installer="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Brevant Software/Quillon/quillon.exe"
# The program runs from the signed program folder; a verified update installs into Program Files.
program=$build/package

serve() {  # serve INSTALLER_FILE: offers version 2.104 with that file's digest
    cp "$1" "$out/serve/quillon.exe"
    printf '; Quillon update information\n[Quillon]\nVersion=2.104\nSize=%s\nSHA256=%s\n' \
        "$(stat -c %s "$1")" "$(sha256sum "$1" | cut -d' ' -f1)" >"$out/serve/update.ini"
}

offer() {  # offer NAME [DPI]: starts the program and waits until it offers the update
    local name=$1 dpi=${2:-}
    pipe="\\\\.\\pipe\\quillon-update-$name-$$"
    # Each run writes its own diagnostics log: a refusal must leave its reason there.
    log="$out/$name.log"
    rm -f "$log"
    (cd "$program" && QUILLON_DPI="$dpi" QUILLON_AUTOMATION="$pipe" QUILLON_LOG="$(winepath -w "$log")" \
        wine ./quillon.exe >/dev/null 2>&1) &
    app=$!
    local shown=0
    for _ in $(seq 1 30); do
        kill -0 "$app" 2>/dev/null || fail "$name: the program ended before the offer"
        if timeout 30 wine "$build/bin/qauto.exe" --pipe "$pipe" --timeout 2000 wait-visible AdvSmoothPopupUpdate 1000 \
            2>/dev/null; then
            shown=1
            break
        fi
    done
    [ $shown = 1 ] || fail "$name: no update offer appeared"
}
attempt() {  # attempt NAME: the offer, then a click on "start installation"
    offer "$1"
    screen "$1-offer"
    qauto click RzBmpButtonUpdateDownload >/dev/null
}
close_program() {
    qauto quit >/dev/null 2>&1 || kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}

refused() {  # refused NAME REASON: the program stays, shows the failed-download dialog, deletes the
    # download and writes "installer refused" with REASON (a fixed text) to its diagnostics log
    local name=$1 reason=$2
    for _ in $(seq 1 100); do
        grep -q "GET /quillon.exe" "$out/server.log" && [ ! -e "$appdata_installer" ] && break
        sleep 0.2
    done
    sleep 1
    screen "$name-refused"
    kill -0 "$app" 2>/dev/null || fail "$name: the program ended although the installer was refused"
    [ ! -e "$appdata_installer" ] || fail "$name: the refused installer was left in the data folder"
    ! installed || fail "$name: a refused installer ran"
    local dialog
    dialog=$(qauto list 2>/dev/null | grep '"TTaskDialog"' || true)
    case "$dialog" in
        *'"instruction":"The update has failed."'*'"content":"The new version could not be downloaded or could not be verified as genuine."'*) ;;
        *) fail "$name: no failed-download dialog (automation list: ${dialog:-no dialog})" ;;
    esac
    grep -F "installer refused" "$log" | grep -qF -- "$reason" ||
        fail "$name: the diagnostics log does not give the refusal ($reason): $(tr -d '\r' <"$log" 2>/dev/null | tail -5)"
    kill "$app" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    : >"$out/server.log"
    echo "$name: refused"
}

# The offer in both languages at 96 and 144 DPI, as the window draws it.
serve "$setup"
for lang in de en; do
    wine reg add 'HKCU\Software\Brevant\Quillon' /v Language /d "$lang" /f >/dev/null
    for dpi in 96 144; do
        offer "popup-$lang-$dpi" "$dpi"
        qauto screenshot "$(winepath -w "$out/popup-$lang-$dpi.png")" >/dev/null
        close_program
    done
done
wine reg add 'HKCU\Software\Brevant\Quillon' /v Language /d en /f >/dev/null
: >"$out/server.log"

# One byte changed after signing: the digest in the update information no longer matches.
cp "$setup" "$out/tampered.exe"
python3 - "$out/tampered.exe" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 0x01
open(sys.argv[1], "wb").write(data)
PY
cp "$out/tampered.exe" "$out/serve/quillon.exe"
printf '; Quillon update information\n[Quillon]\nVersion=2.104\nSize=1\nSHA256=%s\n' \
    "$(sha256sum "$setup" | cut -d' ' -f1)" >"$out/serve/update.ini"
attempt tampered
refused tampered "digest $(sha256sum "$out/tampered.exe" | cut -d' ' -f1) is not the announced"

# Re-signed by another publisher, announced with its own digest: the signature check refuses it.
osslsigncode remove-signature -in "$setup" -out "$out/unsigned.exe" >/dev/null
osslsigncode sign -certs "$certs/other.pem" -key "$certs/other.key" -h sha256 -n "Quillon Setup" \
    -in "$out/unsigned.exe" -out "$out/other-publisher.exe" >/dev/null
serve "$out/other-publisher.exe"
attempt other-publisher
refused other-publisher "signature from another publisher"

# The good installer: downloaded, verified, started silently; the program ends, the setup installs.
# It arrives slowly: meanwhile the marquee must move (two pictures of it half a second apart differ).
serve "$setup"
touch "$out/serve/slow"
attempt good
qauto wait-visible AdvSmoothWin8MarqueeUpdate 5000 >/dev/null || fail "good: no marquee during the download"
marquee=$(qauto list | python3 -c '
import json, sys
for line in sys.stdin:
    line = line.strip()
    if line.startswith("{") and json.loads(line)["name"] == "AdvSmoothWin8MarqueeUpdate":
        x, y, w, h = json.loads(line)["bounds"]
        print(f"{w}x{h}+{x}+{y}")
')
[ -n "$marquee" ] || fail "good: the marquee is not in the automation list"
for n in 1 2; do
    qauto screenshot "$(winepath -w "$out/marquee-$n.png")" >/dev/null
    stream -map rgb -storage-type char -extract "$marquee" "$out/marquee-$n.png" "$out/marquee-$n.rgb"
    sleep 0.5
done
! cmp -s "$out/marquee-1.rgb" "$out/marquee-2.rgb" || fail "good: the marquee stood still during the download"
echo "marquee: moves during the download"
rm -f "$out/serve/slow"
for _ in $(seq 1 150); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$app" 2>/dev/null && { screen good-stuck; fail "good: the program did not end after starting the installer"; }
wineserver -w
installed || fail "good: the downloaded installer did not install the program"
[ "$(uninstall_key DisplayVersion)" = "$version" ] || fail "good: no Uninstall entry after the update"
echo "good installer: verified, started, installed"
