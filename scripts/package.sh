#!/usr/bin/env bash
# Builds the Windows program, signs it and packs it:
#   build/windows/dist/quillon-setup-<version>.exe   setup (per machine, Program Files, uninstaller)
#   build/windows/dist/quillon-<version>-portable.zip  the program folder as a zip
#
# Signing: by default a test code-signing certificate is made at build time (kept in
# build/windows/signing/ so that repeated runs keep one key) and its key hash is built into the
# program as the pinned update publisher. A release signs with the real certificate instead:
#   QUILLON_SIGN_CERT=cert.pem QUILLON_SIGN_KEY=key.pem [QUILLON_SIGN_TIMESTAMP=http://tsa...] \
#       bash scripts/package.sh
# (PEM certificate chain and private key; the pin is taken from that certificate.)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD

have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
need=()
for p in nsis osslsigncode openssl python3; do
    have "$p" || need+=("$p")
done
bash scripts/install-deps.sh
if [ ${#need[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

build=$root/build/windows
signing=$build/signing
dist=$build/dist
mkdir -p "$signing" "$dist"

if [ -n "${QUILLON_SIGN_CERT:-}" ]; then
    cert=$QUILLON_SIGN_CERT
    key=${QUILLON_SIGN_KEY:?QUILLON_SIGN_KEY names the private key of QUILLON_SIGN_CERT}
else
    cert=$signing/test-codesign.pem
    key=$signing/test-codesign.key
    if [ ! -s "$cert" ] || [ ! -s "$key" ]; then
        echo "== test code-signing certificate"
        openssl req -x509 -newkey rsa:3072 -sha256 -days 825 -nodes -keyout "$key" -out "$cert" \
            -subj "/CN=Brevant Software (Test)/O=Brevant Software" \
            -addext "basicConstraints=critical,CA:FALSE" \
            -addext "keyUsage=critical,digitalSignature" \
            -addext "extendedKeyUsage=codeSigning" 2>/dev/null
    fi
fi
# The pinned publisher: SHA-256 of the certificate's DER SubjectPublicKeyInfo.
pin=$(openssl x509 -in "$cert" -noout -pubkey | openssl pkey -pubin -outform DER | sha256sum | cut -d' ' -f1)
echo "publisher key hash: $pin"

echo "== windows build"
cmake --preset windows -DQUILLON_PUBLISHER_KEY_SHA256="$pin" >/dev/null
cmake --build --preset windows -j2 --target quillon qinfo quillon_lang LibreHardwareMonitorBridge DiskInfo
bin=$build/bin
version=$(sed -n 's/^project(quillon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }

# One signing helper for this script and for makensis, which signs the uninstaller it writes.
signer=$signing/sign-file.sh
cat >"$signer" <<SH
#!/bin/sh
# Signs one file in place: sign-file.sh FILE [DESCRIPTION]
set -e
osslsigncode sign -certs "$cert" -key "$key" -h sha256 -n "\${2:-Quillon}" -i "https://www.brevant.de/" \
    ${QUILLON_SIGN_TIMESTAMP:+-ts "$QUILLON_SIGN_TIMESTAMP"} -in "\$1" -out "\$1.signed" >/dev/null
mv -f "\$1.signed" "\$1"
SH
sign() { sh "$signer" "$@"; }

echo "== signing the program folder"
stage=$build/package
rm -rf "$stage"
mkdir -p "$stage"
for f in quillon.exe qinfo.exe LibreHardwareMonitorBridge.dll DiskInfo.dll de.ini en.ini; do
    [ -f "$bin/$f" ] || { echo "missing $bin/$f" >&2; exit 1; }
    cp "$bin/$f" "$stage/"
done
for f in quillon.exe qinfo.exe LibreHardwareMonitorBridge.dll DiskInfo.dll; do
    sign "$stage/$f" "Quillon"
done

echo "== setup"
setup=$dist/quillon-setup-$version.exe
makensis -V2 -DVERSION="$version" -DSOURCE_DIR="$stage" -DOUT_FILE="$setup" \
    "-DSIGN_COMMAND=sh \"$signer\" \"%1\"" installer/quillon.nsi
sign "$setup" "Quillon Setup"
osslsigncode verify -CAfile "$cert" -in "$setup" >/dev/null

echo "== portable zip"
zip=$dist/quillon-$version-portable.zip
rm -f "$zip"
(cd "$stage" && python3 - "$zip" <<'PY'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name in sorted(os.listdir(".")):
        z.write(name, "Quillon/" + name)
PY
)
echo "built $setup"
echo "built $zip"
