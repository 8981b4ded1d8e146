# Sourced by scripts/demo (and usable by hand): lays out a fresh simulated Mac and starts its
# private bus. Needs BUILD (the build folder) and WORK (an empty folder); sets ROOT, CHAIN and
# DBUS_SYSTEM_BUS_ADDRESS, and BUS_PID for the cleanup. Nothing in it is a real key.

ROOT="$WORK/root"
CHAIN="$WORK/chain"
mkdir -p "$ROOT/etc" "$ROOT/private/var/run" "$ROOT/Users/alice" "$CHAIN" \
  "$ROOT/System/Library/Security/Anchors" "$ROOT/System/Library/PrivateFrameworks/PowerUI.framework" \
  "$ROOT/Library/PrivilegedHelperTools" "$ROOT/Library/LaunchDaemons" "$ROOT/bin" "$ROOT/Applications"

# The person at the screen.
echo "alice:x:501:20:Alice:/Users/alice:/bin/zsh" > "$ROOT/etc/passwd"
echo "alice 501" > "$ROOT/private/var/run/console_user"

# The private system bus.
cat > "$WORK/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$WORK/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow send_type="signal"/>
    <allow receive_type="signal"/>
    <allow send_type="method_call"/>
    <allow receive_type="method_call"/>
    <allow send_type="method_return"/>
    <allow receive_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$WORK/bus.conf" --nofork --nopidfile --print-address=3 3>"$WORK/bus.address" 2>"$WORK/bus.log" &
BUS_PID=$!
for _ in $(seq 100); do [ -s "$WORK/bus.address" ] && break; sleep 0.05; done
DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$WORK/bus.address")
export DBUS_SYSTEM_BUS_ADDRESS

# A throwaway chain like the makers' own: root, intermediate, and a code-signing leaf of the team.
certificate() {  # NAME SUBJECT ISSUER EXTENSIONS
  openssl ecparam -name prime256v1 -genkey -noout -out "$CHAIN/$1.key" 2>/dev/null
  openssl req -new -key "$CHAIN/$1.key" -subj "$2" -out "$CHAIN/$1.csr" 2>/dev/null
  printf '%s\n' "$4" > "$CHAIN/$1.ext"
  if [ "$3" = "$1" ]; then
    openssl x509 -req -in "$CHAIN/$1.csr" -signkey "$CHAIN/$1.key" -days 30 -sha256 \
      -extfile "$CHAIN/$1.ext" -out "$CHAIN/$1.pem" 2>/dev/null
  else
    openssl x509 -req -in "$CHAIN/$1.csr" -CA "$CHAIN/$3.pem" -CAkey "$CHAIN/$3.key" -CAcreateserial -days 30 \
      -sha256 -extfile "$CHAIN/$1.ext" -out "$CHAIN/$1.pem" 2>/dev/null
  fi
}
authority=$'basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\nsubjectKeyIdentifier=hash'
certificate root "/CN=Apple Root CA/O=Tolvane Test" root "$authority"
certificate intermediate "/CN=Developer ID Certification Authority/O=Tolvane Test" root \
  "$authority"$'\nauthorityKeyIdentifier=keyid:always'
certificate leaf "/CN=Developer ID Application: Tolvane Ltd (K4PZ72WN8E)/OU=K4PZ72WN8E/O=Tolvane Test" intermediate \
  $'basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\nsubjectKeyIdentifier=hash\nauthorityKeyIdentifier=keyid:always'
cat "$CHAIN/leaf.pem" "$CHAIN/intermediate.pem" > "$CHAIN/chain.pem"
cp "$CHAIN/root.pem" "$ROOT/System/Library/Security/Anchors/DemoRoot.pem"

# The helper as its installation leaves it, the PowerUI plug-in, the launchctl stand-in, and the
# main application signed like the real one.
cp "$BUILD/helper/com.Tolvane.Voltmere.Helper" "$ROOT/Library/PrivilegedHelperTools/com.Tolvane.Voltmere.Helper"
objcopy --dump-section __launchd_plist="$ROOT/Library/LaunchDaemons/com.Tolvane.Voltmere.Helper.plist" \
  "$BUILD/helper/com.Tolvane.Voltmere.Helper" "$WORK/helper.unused"
rm -f "$WORK/helper.unused"
cp "$BUILD/platform/powerui/PowerUI" "$ROOT/System/Library/PrivateFrameworks/PowerUI.framework/PowerUI"
cp "$BUILD/tools/launchctl/launchctl" "$ROOT/bin/launchctl"
cp "$BUILD/tools/voltmere-app/voltmere-app" "$ROOT/Applications/voltmere-app"
QV_PLATFORM_ROOT="$ROOT" "$BUILD/tools/codesign/codesign" -s "$CHAIN/leaf.key" -c "$CHAIN/chain.pem" \
  -i com.Tolvane.Voltmere /Applications/voltmere-app
