#!/usr/bin/env bash
# The end-to-end harness: runs a command where the program under test meets real parts on
# their real names, without any change to the program.
#
#   tests/support/harness.sh BUILD_DIR -- COMMAND [ARG...]
#
# As root, re-runs itself in private mount, network and PID namespaces, and there:
#   - makes a throwaway test authority and a certificate for the service hosts of the build,
#     "*." + the domain, and the foreign host "evil.test" (make-ca.sh);
#   - binds a hosts file over /etc/hosts (service hosts -> 127.0.0.1, "evil.test" -> 127.0.0.2)
#     and a CA bundle (system bundle + test authority) over /etc/ssl/certs/ca-certificates.crt,
#     so that WebKit (GnuTLS) and libcurl (OpenSSL) trust the stub;
#   - starts the stub service on 127.0.0.1:443 and 127.0.0.2:443 (control API on :8443),
#     Xvfb on a free display with openbox, a D-Bus session with an unlocked gnome-keyring
#     Secret Service, and puts the stand-ins (spd-say, reg, xdg-open, cmd) first on PATH;
#   - runs COMMAND in BUILD_DIR with a clean environment holding what the tests need
#     (ORVIK_E2E_CA, ORVIK_STUB_CONTROL, ORVIK_E2E_ARTIFACTS, ORVIK_E2E_TMP, ORVIK_STANDINS_DIR,
#     ORVIK_STANDINS_LOG_DIR, ORVIK_E2E_FOREIGN_HOST, DISPLAY, DBUS_SESSION_BUS_ADDRESS, HOME and
#     the XDG folders), then tears everything down and exits with COMMAND's status.
# The private network namespace keeps runs apart: several harnesses can run at once.
# Exit status 3: the harness itself could not start (the reason is printed); 77: not root.
# ORVIK_E2E_KEEP=1 keeps each test's sandbox until the run ends; artefacts (screenshots, logs) go to
# BUILD_DIR/e2e-artifacts.
set -uo pipefail

usage() { echo "usage: harness.sh BUILD_DIR -- COMMAND [ARG...]" >&2; exit 2; }
[ $# -ge 3 ] && [ "$2" = "--" ] || usage
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "$1" 2>/dev/null && pwd) || { echo "harness: no build folder $1" >&2; exit 3; }
shift 2

foreign_host=evil.test
control_port=8443
start_timeout=${ORVIK_HARNESS_START_TIMEOUT:-20}

if [ "$(id -u)" -ne 0 ]; then
  echo "harness: needs root for its private namespaces" >&2
  exit 77
fi

if [ -z "${ORVIK_HARNESS_INNER:-}" ]; then
  command -v unshare >/dev/null || { echo "harness: unshare (util-linux) is missing" >&2; exit 3; }
  # --kill-child: when this process ends, the namespace's first process gets SIGTERM, tears
  # down, and with it every process of the namespace ends; nothing outlives the run.
  ORVIK_HARNESS_INNER=1 exec unshare --mount --propagation private --net --pid --fork \
    --mount-proc --kill-child=SIGTERM -- "$0" "$build" -- "$@"
fi

# ---- inside the namespaces ------------------------------------------------------------------
started=$(date +%s%N)
work=$(mktemp -d /tmp/orvik-harness.XXXXXX) || { echo "harness: mktemp failed" >&2; exit 3; }
# A tmpfs of this namespace: whatever the run leaves there disappears with it.
mount -t tmpfs -o mode=0700 tmpfs "$work" || { echo "harness: cannot mount a tmpfs on $work" >&2; exit 3; }
artifacts=$build/e2e-artifacts
rm -rf "$artifacts"  # what is there belongs to the last run only
mkdir -p "$artifacts" "$work/home" "$work/runtime" "$work/data" "$work/config" "$work/cache" \
  "$work/tmp" "$work/tests" "$work/standins"
chmod 700 "$work/runtime"

daemon_pids=()
status=3

fail() {  # fail MESSAGE [LOG]: the harness cannot go on
  echo "harness: $1" >&2
  if [ $# -ge 2 ] && [ -s "$2" ]; then
    echo "harness: last lines of $(basename "$2"):" >&2
    tail -n 20 "$2" | sed 's/^/  | /' >&2
  fi
  exit 3
}

cleanup() {
  local pid i
  for ((i = ${#daemon_pids[@]} - 1; i >= 0; i--)); do kill -TERM "${daemon_pids[i]}" 2>/dev/null; done
  for pid in "${daemon_pids[@]}"; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.03; done
    kill -KILL "$pid" 2>/dev/null
  done
  [ -f "$work/stub.log" ] && cp "$work/stub.log" "$artifacts/stub.log" 2>/dev/null
  cd /
  umount -l "$work" 2>/dev/null
  rmdir "$work" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# wait_for DESCRIPTION PID LOG CHECK...: waits until CHECK succeeds, failing fast when PID died.
wait_for() {
  local what=$1 pid=$2 log=$3; shift 3
  local deadline=$(( $(date +%s) + start_timeout ))
  until "$@" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || fail "$what ended while starting" "$log"
    [ "$(date +%s)" -lt "$deadline" ] || fail "$what did not start within ${start_timeout}s" "$log"
    sleep 0.02
  done
}

settings=$build/generated/orvik/build_settings.h
[ -f "$settings" ] || fail "no $settings: configure the build first"
setting() { sed -n "s/.*$1 = \"\\([^\"]*\\)\".*/\\1/p" "$settings"; }
service_host=$(setting kServiceHost)
second_host=$(setting kSecondServiceHost)
domain=$(setting kDomain)
[ -n "$service_host" ] && [ -n "$second_host" ] && [ -n "$domain" ] || fail "cannot read the host names from $settings"
stub=$build/tests/support/orvik_stub_service
[ -x "$stub" ] || fail "no $stub: build the target orvik_stub_service"

# 127.0.0.2 as an address of its own: getaddrinfo with AI_ADDRCONFIG (GLib's resolver, so
# WebKit) answers no IPv4 address at all while 127.0.0.1 is the only one configured.
{ ip link set lo up && ip addr add 127.0.0.2/8 dev lo; } || fail "cannot set up the loopback interface"

# Names and trust.
"$root/tests/support/make-ca.sh" "$work/ca" "$service_host" "$second_host" "*.$domain" "$foreign_host" \
  || fail "cannot make the test certificates" "$work/ca/openssl.log"
{
  cat /etc/hosts
  echo "127.0.0.1 $service_host $second_host"
  echo "127.0.0.2 $foreign_host"
} >"$work/hosts"
cat /etc/ssl/certs/ca-certificates.crt "$work/ca/ca.pem" >"$work/ca-bundle.crt" || fail "no system CA bundle"
mount --bind "$work/hosts" /etc/hosts || fail "cannot bind the hosts file"
mount --bind "$work/ca-bundle.crt" /etc/ssl/certs/ca-certificates.crt || fail "cannot bind the CA bundle"

export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data \
  XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache TMPDIR=$work/tmp
unset http_proxy https_proxy all_proxy no_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY NO_PROXY

# The stub service.
"$stub" --cert "$work/ca/server.pem" --key "$work/ca/server-key.pem" \
  --service 127.0.0.1:443 --service 127.0.0.2:443 --control "127.0.0.1:$control_port" \
  --ready-file "$work/stub.ready" 2>"$work/stub.log" &
daemon_pids+=($!)
wait_for "the stub service" $! "$work/stub.log" test -f "$work/stub.ready"
stub_control=https://$service_host:$control_port/__stub
curl -sSf --max-time 5 "$stub_control/health" >/dev/null 2>"$work/curl.log" \
  || fail "the stub does not answer over verified TLS on $service_host" "$work/curl.log"

# The virtual screen and its window manager. Xvfb gets a /tmp of its own, so that its lock file
# and socket file never meet those of another X server on the machine; clients reach it through
# its abstract socket, which belongs to this network namespace.
unshare --mount --propagation private -- sh -c \
  'mount -t tmpfs -o mode=1777 tmpfs /tmp && exec Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset' \
  3>"$work/display" 2>"$work/xvfb.log" &
daemon_pids+=($!)
wait_for "Xvfb" $! "$work/xvfb.log" grep -q '[0-9]' "$work/display"
export DISPLAY=:$(tr -dc '0-9' <"$work/display")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
daemon_pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for "openbox" $! "$work/openbox.log" wm_ready

# The D-Bus session and its Secret Service.
dbus-daemon --session --nofork --address="unix:path=$work/bus" --print-address=1 \
  >"$work/bus.address" 2>"$work/dbus.log" &
daemon_pids+=($!)
wait_for "dbus-daemon" $! "$work/dbus.log" grep -q . "$work/bus.address"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n' \
  | timeout "$start_timeout" gnome-keyring-daemon --unlock --components=secrets >"$work/keyring.env" 2>"$work/keyring.log" \
  || fail "gnome-keyring-daemon did not start" "$work/keyring.log"

standins=$root/tests/support/standins
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
echo "harness: ready in ${elapsed} ms: display $DISPLAY, stub on 127.0.0.1:443 and 127.0.0.2:443 ($service_host, $second_host, $foreign_host), control $stub_control"

# A clean environment for the command: only what the tests need, and what steers the test tools.
keep=(PATH="$standins:$PATH" LANG=C.UTF-8 NO_AT_BRIDGE=1
  HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_DATA_HOME="$XDG_DATA_HOME"
  XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_CACHE_HOME="$XDG_CACHE_HOME" TMPDIR="$TMPDIR"
  DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
  ORVIK_E2E_CA="$work/ca/ca.pem" ORVIK_STUB_CONTROL="$stub_control" ORVIK_E2E_ARTIFACTS="$artifacts"
  ORVIK_E2E_TMP="$work/tests" ORVIK_E2E_FOREIGN_HOST="$foreign_host" ORVIK_STANDINS_DIR="$standins"
  ORVIK_STANDINS_LOG_DIR="$work/standins")
while IFS= read -r name; do
  case $name in
    TERM|TZ|GTEST_*|CTEST_*|ORVIK_E2E_KEEP|ASAN_OPTIONS|UBSAN_OPTIONS|LSAN_OPTIONS) keep+=("$name=${!name}") ;;
  esac
done < <(compgen -e)

cd "$build" || fail "cannot enter $build"
# In the background, so that a SIGTERM to the harness is handled at once rather than after the
# command; leaving the namespace ends whatever of the command is still running.
env -i "${keep[@]}" "$@" <&0 &
wait $!
status=$?
echo "harness: artefacts (screenshots, logs) in $artifacts"
exit "$status"
