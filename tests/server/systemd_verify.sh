#!/bin/sh
# Checks the service unit with systemd-analyze verify, pointed at the built server and the
# example environment file, then starts the server under the /proc that the unit's
# ProtectProc=invisible and ProcSubset=pid give it and asks it for /health (where this
# machine lets a test make a mount namespace). Exit 77 (skipped) when systemd-analyze is
# missing.
set -eu
unit_src=$1
env_src=$2
server=$3
command -v systemd-analyze >/dev/null 2>&1 || { echo "systemd-analyze is missing: skipped"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sed -e "s|^ExecStart=/usr/bin/vorlane-server|ExecStart=$server|" \
    -e "s|^EnvironmentFile=/etc/vorlane-server.env|EnvironmentFile=$env_src|" \
    "$unit_src" >"$dir/vorlane-server.service"
out=$(systemd-analyze verify --man=no "$dir/vorlane-server.service" 2>&1) || { echo "$out"; exit 1; }
# Warnings about the unit itself are failures too (messages about other units are not ours).
if echo "$out" | grep -q "vorlane-server.service"; then echo "$out"; exit 1; fi
echo "systemd-analyze verify: ok"

# The server sees only its own processes in /proc, and no kernel files there.
for setting in ProtectProc=invisible ProcSubset=pid; do
  grep -q "^$setting\$" "$unit_src" || { echo "the unit lacks $setting"; exit 1; }
done
if command -v unshare >/dev/null 2>&1 && command -v bash >/dev/null 2>&1 &&
   unshare --mount --pid --fork true 2>/dev/null; then
  answer=$(timeout 20 unshare --mount --pid --fork bash -c '
    mount -t proc -o hidepid=invisible,subset=pid proc /proc || exit 3
    "$1" --listen 127.0.0.1:0 --db "sqlite:$2/db" --quiet >"$2/out" 2>"$2/err" &
    for i in $(seq 100); do grep -q listening "$2/out" && break; sleep 0.05; done
    port=$(sed -n "s/.*:\([0-9]*\)\$/\1/p" "$2/out")
    [ -n "$port" ] || { cat "$2/err" >&2; exit 4; }
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf "GET /health HTTP/1.0\r\n\r\n" >&3
    cat <&3
    kill %1
  ' _ "$server" "$dir") || { echo "the server did not start under ProtectProc/ProcSubset: $answer"; exit 1; }
  echo "$answer" | grep -q '"status":"ok"' || { echo "no /health answer: $answer"; exit 1; }
  echo "starts and answers under ProtectProc=invisible ProcSubset=pid: ok"
else
  echo "no mount namespace here: the start under the unit's /proc is not checked"
fi
