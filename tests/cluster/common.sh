# Helpers of the cluster tests (sourced).
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIPPED: $*"
  exit 77
}

# free_port FROM TO: a port in the range no socket uses (listening, or as the local end of
# a connection: the range may overlap the ephemeral ports).
free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((RANDOM % ($2 - $1 + 1) + $1))
    if [ -z "$(ss -Htan "( sport = :$p )" 2>/dev/null)" ] && ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  fail "no free port in $1-$2"
}

# wait_for CMD...: retries the command for up to WAIT_SECONDS (default 60).
wait_for() {
  local deadline=$((SECONDS + ${WAIT_SECONDS:-60}))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# The fields of a hero or ranking entry after its level, as the game sends them all.
progress_json='"StatusList":[1,2,3,4,5,6,7],"BukiNumber":0,"BouguNumber":0,"BukiPlusAmount":0,"BouguPlusAmount":0,"AkuseList":[-1,-10,-10,-10,-10,-10],"AkusePlusAmountList":[0,0,0,0,0,0],"GirlNumber":0,"Gold":0'
json_field() { sed -n "s/.*\"$1\":\"\([^\"]*\)\".*/\1/p"; }

# launch_server DB LOG [ARGS...]: starts a vorlane-server on a free loopback port (its
# log in LOG) without waiting; sets server_pid. $server_bin is the binary.
launch_server() {
  local db=$1 log=$2
  shift 2
  "$server_bin" --listen 127.0.0.1:0 --db "$db" --quiet "$@" >"$log.out" 2>"$log" &
  server_pid=$!
}

# await_server LOG PID: waits for the server's "listening" line; prints its port.
await_server() {
  for _ in $(seq 1 300); do
    grep -q listening "$1.out" 2>/dev/null && break
    kill -0 "$2" 2>/dev/null || { cat "$1" >&2; fail "the server exited at start"; }
    sleep 0.1
  done
  sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$1.out" | grep . || { cat "$1" >&2; fail "the server did not start"; }
}

# session PORT: registers an installation and prints its session token.
session() {
  local reg iid secret
  reg=$(curl -s -X POST "http://127.0.0.1:$1/v1/installations")
  iid=$(echo "$reg" | json_field installationId)
  secret=$(echo "$reg" | json_field secret)
  curl -s -X POST "http://127.0.0.1:$1/v1/sessions" -d "{\"installationId\":\"$iid\",\"secret\":\"$secret\"}" |
    json_field sessionToken
}

# metric PORT LINE-PREFIX: the value of one /metrics line.
metric() {
  curl -s "http://127.0.0.1:$1/metrics" | awk -v p="$2" 'index($0, p " ") == 1 {print $NF}'
}

# pgbouncer_config FILE PORT BACKEND-HOST BACKEND-PORT DIR [DBNAME]: database "vorlane"
# (DBNAME on the server, default vorlane) in transaction mode, a pool of POOL (default 4)
# server connections, trust on loopback.
pgbouncer_config() {
  cat >"$1" <<INI
[databases]
vorlane = host=$3 port=$4 dbname=${6:-vorlane} user=postgres
[pgbouncer]
listen_addr = 127.0.0.1
listen_port = $2
unix_socket_dir =
auth_type = trust
auth_file = $5/userlist.txt
pool_mode = transaction
default_pool_size = ${POOL:-4}
max_client_conn = 500
server_connect_timeout = 2
server_login_retry = 1
query_wait_timeout = 5
logfile = $5/pgbouncer-$2.log
pidfile = $5/pgbouncer-$2.pid
INI
  echo '"postgres" ""' >"$5/userlist.txt"
}
