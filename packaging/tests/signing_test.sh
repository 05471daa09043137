#!/usr/bin/env bash
# Authenticode signing as ./x package does it, with a certificate authority and a code-signing
# certificate made for this run and thrown away after it:
#  - the package's modules, the custom actions' DLL inside the MSI and the MSI itself are signed
#    with SHA-256, and osslsigncode verifies each against that authority;
#  - a byte changed in any of them makes the verification fail;
#  - with a time-stamp server (one on loopback, answered by openssl ts), the signatures carry
#    its RFC 3161 stamp;
#  - the signed program still starts under Wine, shows its window and closes with 0.
#
#   signing_test.sh WORK_DIR BUILD_SIGNED_SCRIPT VERSION
#
# BUILD_SIGNED_SCRIPT (written by packaging/CMakeLists.txt) lays the package out into
# WORK_DIR/package and builds WORK_DIR/tarvik_agent.msi from it, by the same scripts and with the
# same settings as ./x package.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$1"
build_signed="$2"

rm -rf "$work"
mkdir -p "$work/keys"
keys="$work/keys"

# --- the throwaway authority and certificates --------------------------------------------------
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$keys/ca.key" -out "$keys/ca.pem" -days 2 \
  -subj "/CN=Tarvik Test Authority" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
issue() {
  local name="$1" extensions="$2"
  openssl req -newkey rsa:2048 -nodes -keyout "$keys/$name.key" -out "$keys/$name.csr" -subj "/CN=Tarvik Test $name" 2>/dev/null
  printf '%b' "$extensions" >"$keys/$name.ext"
  openssl x509 -req -in "$keys/$name.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial -days 2 \
    -extfile "$keys/$name.ext" -out "$keys/$name.pem" 2>/dev/null
}
issue signer "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,codeSigning\n"
issue tsa "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,timeStamping\n"
printf 'a password of the test\n' >"$keys/password"
openssl pkcs12 -export -out "$keys/signer.pfx" -inkey "$keys/signer.key" -in "$keys/signer.pem" \
  -certfile "$keys/ca.pem" -passout "file:$keys/password"

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

signed_files() {
  local folder="$1"
  files=("$folder/package/tarvik_agent/tarvik_agent.exe" "$folder/package/tarvik_agent/ui_engine.dll"
    "$folder/package/tarvik_agent/data/app.so" "$folder/installer_actions.dll" "$folder/tarvik_agent.msi")
  # The custom actions as they travel: the Binary table's stream inside the MSI.
  msiinfo extract "$folder/tarvik_agent.msi" Binary.InstallerActions >"$folder/installer_actions.dll"
}

verify() {
  osslsigncode verify -CAfile "$keys/ca.pem" -TSA-CAfile "$keys/ca.pem" -in "$1" 2>&1
}

# A byte of the signed content changed: a module's code halfway through it; the MSI's summary
# stream (its subject), which the MSI's signature covers as it covers every stream.
changed_copy() {
  local file="$1" copy="$2"
  cp "$file" "$copy"
  if [[ "$file" == *.msi ]]; then
    /usr/bin/python3 - "$copy" "$root/packaging" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from set_msi_summary import CompoundFile, SUMMARY_STREAM
with open(sys.argv[1], "rb") as f:
    data = bytearray(f.read())
offsets = CompoundFile(bytes(data)).stream_offsets(SUMMARY_STREAM)
stream = bytes(data[o] for o in offsets)
data[offsets[stream.index(b"Tarvik Agent")]] ^= 0x01
with open(sys.argv[1], "wb") as f:
    f.write(data)
PY
  else
    local size
    size=$(stat -c %s "$copy")
    local offset=$((size / 2))
    local byte
    byte=$(od -An -tu1 -j "$offset" -N1 "$copy" | tr -d ' ')
    printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of="$copy" bs=1 seek="$offset" conv=notrunc status=none
  fi
}

check_signed() {
  local folder="$1" stamped="$2"
  signed_files "$folder"
  for file in "${files[@]}"; do
    local name="${file#"$work"/}"
    local report
    if ! report="$(verify "$file")"; then
      fail "$name does not verify against the test authority: $report"
      continue
    fi
    grep -qi "digest algorithm *: *SHA256" <<<"$report" || fail "$name is not signed with SHA-256: $report"
    grep -q "CN=Tarvik Test signer" <<<"$report" || fail "$name is not signed by the test certificate: $report"
    if [[ "$stamped" == stamped ]]; then
      grep -q "Timestamp Server Signature verification: ok" <<<"$report" || fail "$name carries no time stamp: $report"
    fi
    changed_copy "$file" "$file.changed"
    if verify "$file.changed" >/dev/null; then fail "$name with a byte changed still verifies"; fi
    echo "signed and verified: $name"
  done
}

# --- signed without a time-stamp server, the password in a file --------------------------------
export TARVIK_SIGNING_PFX="$keys/signer.pfx"
export TARVIK_SIGNING_PASSWORD_FILE="$keys/password"
unset TARVIK_SIGNING_PASSWORD TARVIK_TIMESTAMP_URL
bash "$build_signed" "$work/plain" >"$work/plain.log" 2>&1 || { cat "$work/plain.log" >&2; exit 1; }
check_signed "$work/plain" unstamped

# The signed program under Wine: it starts, shows its window and closes with 0.
status=0
"$root/tools/capture-window" "$work/plain/package/tarvik_agent/tarvik_agent.exe" tarvik_agent "$work/signed.png" ||
  status=$?
[[ "$status" -eq 0 ]] && echo "the signed program started and closed with 0" || fail "the signed program ended with $status"

# --- signed and time-stamped, the password in the environment -----------------------------------
port_file="$work/tsa.port"
/usr/bin/python3 "$root/packaging/tests/loopback_timestamp_server.py" "$keys/tsa.pem" "$keys/tsa.key" "$keys/ca.pem" \
  "$port_file" >"$work/tsa.log" 2>&1 &
tsa=$!
trap 'kill "$tsa" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do [[ -s "$port_file" ]] && break; sleep 0.1; done
[[ -s "$port_file" ]] || { cat "$work/tsa.log" >&2; exit 1; }
unset TARVIK_SIGNING_PASSWORD_FILE
TARVIK_SIGNING_PASSWORD="$(cat "$keys/password")"
export TARVIK_SIGNING_PASSWORD
export TARVIK_TIMESTAMP_URL="http://127.0.0.1:$(cat "$port_file")/"
bash "$build_signed" "$work/stamped" >"$work/stamped.log" 2>&1 || { cat "$work/stamped.log" >&2; exit 1; }
check_signed "$work/stamped" stamped

if ((failures)); then
  echo "$failures failures" >&2
  exit 1
fi
rm -rf "$work"
