#!/bin/sh
# Checks the service unit with systemd-analyze verify, pointed at the built server and the
# example environment file. Exit 77 (skipped) when systemd-analyze is missing.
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
