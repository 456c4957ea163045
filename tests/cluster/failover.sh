#!/usr/bin/env bash
# The service on a Patroni cluster, in a network namespace of its own (its loopback only):
# three etcd members, three PostgreSQL under Patroni (synchronous_mode_strict), a PgBouncer
# in transaction mode in front of each, two vorlane-server processes on the nodes'
# poolers (a multi-host address that finds the primary) with the nodes as read replicas.
#   1. a standby as --db: the server starts;
#   2. replicas answer the opponent query, and with their replay paused the primary does
#      (a ranking write shows within the lag bound);
#   3. a client loop inserts with retries (one Idempotency-Key per write) while the
#      primary's postmaster is killed, and then the whole leader node (Patroni, PostgreSQL,
#      PgBouncer, etcd) is lost: every acknowledged write is stored once, none twice, and
#      each outage is measured and bounded;
#   4. the primary's host goes silent (nftables drops its packets): writes are answered
#      503 within the time-outs instead of hanging.
# Needs root and the packages etcd-server, etcd-client, patroni, pgbouncer, postgresql,
# nftables and curl; skipped (and says why) otherwise. About 2 minutes.
. "$(dirname "$0")/common.sh"
server_bin=$1
client_bin=$2
[ "$(id -u)" -eq 0 ] || skip "needs root (a network namespace; PostgreSQL as the postgres user)"
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
for b in /usr/bin/etcd /usr/bin/etcdctl /usr/bin/patroni /usr/sbin/pgbouncer /usr/bin/unshare /usr/sbin/ip \
  /usr/bin/curl /usr/bin/setpriv "$PGBIN/postgres"; do
  [ -x "$b" ] || skip "$b is missing (scripts/setup installs the packages)"
done
id postgres >/dev/null 2>&1 || skip "no postgres user"
if [ -z "${VORLANE_CLUSTER_NETNS:-}" ]; then
  exec unshare --net --kill-child env VORLANE_CLUSTER_NETNS=1 timeout -k 5 360 "$0" "$@"
fi
ip link set lo up

work=$(mktemp -d /tmp/vorlane-cluster.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  set +e
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  # This run's poolers and postmasters, by the ids they wrote (their backends follow).
  for f in "$work"/bouncer*/pgbouncer-*.pid "$work"/pg*/postmaster.pid; do
    [ -f "$f" ] && kill -9 "$(head -n 1 "$f")" 2>/dev/null
  done
  sleep 0.5
  if [ -n "${VORLANE_CLUSTER_KEEP:-}" ]; then echo "logs kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
as_pg() { setpriv --reuid postgres --regid postgres --init-groups "$@"; }
psql_at() { psql -X -q -t -A -h 127.0.0.1 -p "$1" -U postgres -d "${2:-postgres}" -c "$3"; }
say() { echo "[$(date +%T)] $*"; }

# --- etcd ----------------------------------------------------------------------------
initial="e1=http://127.0.0.1:55201,e2=http://127.0.0.1:55202,e3=http://127.0.0.1:55203"
endpoints="127.0.0.1:55101,127.0.0.1:55102,127.0.0.1:55103"
declare -A etcd_pid patroni_pid
for i in 1 2 3; do
  etcd --name "e$i" --data-dir "$work/etcd$i" --listen-client-urls "http://127.0.0.1:5510$i" \
    --advertise-client-urls "http://127.0.0.1:5510$i" --listen-peer-urls "http://127.0.0.1:5520$i" \
    --initial-advertise-peer-urls "http://127.0.0.1:5520$i" --initial-cluster "$initial" \
    --initial-cluster-state new --initial-cluster-token vorlane-test --heartbeat-interval 100 \
    --election-timeout 1000 >"$work/etcd$i.log" 2>&1 &
  etcd_pid[$i]=$!
  pids+=($!)
done
wait_for etcdctl --endpoints "$endpoints" endpoint health || fail "etcd did not start"
say "etcd: 3 members"

# --- Patroni and PostgreSQL --------------------------------------------------------------
for i in 1 2 3; do
  cat >"$work/patroni$i.yml" <<YML
scope: vorlane
name: pg$i
restapi:
  listen: 127.0.0.1:5530$i
  connect_address: 127.0.0.1:5530$i
etcd3:
  hosts: $endpoints
bootstrap:
  dcs:
    ttl: 10
    loop_wait: 1
    retry_timeout: 3
    maximum_lag_on_failover: 16777216
    synchronous_mode: true
    synchronous_mode_strict: true
    postgresql:
      use_pg_rewind: true
      parameters:
        max_connections: 100
        wal_log_hints: "on"
        hot_standby: "on"
  initdb:
    - encoding: UTF8
    - locale: C.UTF-8
  pg_hba:
    - local all all trust
    - host replication replicator 127.0.0.1/32 trust
    - host all all 127.0.0.1/32 trust
postgresql:
  listen: 127.0.0.1:5540$i
  connect_address: 127.0.0.1:5540$i
  data_dir: $work/pg$i
  bin_dir: $PGBIN
  pgpass: $work/pgpass$i
  authentication:
    replication: {username: replicator, password: rep}
    superuser: {username: postgres, password: pg}
  parameters:
    unix_socket_directories: $work
    shared_buffers: 32MB
    fsync: "off"
YML
done
chown -R postgres "$work"
for i in 1 2 3; do
  setpriv --reuid postgres --regid postgres --init-groups patroni "$work/patroni$i.yml" >"$work/patroni$i.log" 2>&1 &
  patroni_pid[$i]=$!
  pids+=($!)
  [ "$i" = 1 ] && { WAIT_SECONDS=60 wait_for curl -sf http://127.0.0.1:55301/primary || fail "no primary"; }
done
role_of() { curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:5530$1/$2"; }
primary_node() { for i in "$@"; do [ "$(role_of "$i" primary)" = 200 ] && { echo "$i"; return 0; }; done; return 1; }
cluster_ready() {  # a primary and a synchronous standby among the nodes given
  primary_node "$@" >/dev/null || return 1
  for i in "$@"; do [ "$(role_of "$i" sync)" = 200 ] && return 0; done
  return 1
}
WAIT_SECONDS=90 wait_for cluster_ready 1 2 3 || { tail -n 20 "$work"/patroni*.log; fail "the cluster did not form"; }
WAIT_SECONDS=60 wait_for sh -c "[ \"\$(curl -s -o /dev/null -w '%{http_code}' http://127.0.0.1:55302/replica)\" = 200 ] && [ \"\$(curl -s -o /dev/null -w '%{http_code}' http://127.0.0.1:55303/replica)\" = 200 ]" ||
  fail "the replicas did not start"
primary=$(primary_node 1 2 3)
psql_at "5540$primary" postgres "CREATE DATABASE vorlane" >/dev/null
say "patroni: primary pg$primary, two replicas, one synchronous"

# --- PgBouncer on each node --------------------------------------------------------------
for i in 1 2 3; do
  mkdir -p "$work/bouncer$i"
  pgbouncer_config "$work/bouncer$i/pgbouncer.ini" "5550$i" 127.0.0.1 "5540$i" "$work/bouncer$i"
  chown -R postgres "$work/bouncer$i"
  as_pg pgbouncer -d "$work/bouncer$i/pgbouncer.ini"
done
for i in 1 2 3; do wait_for psql_at "5550$i" vorlane "SELECT 1" || fail "pgbouncer $i did not start"; done
bouncer_pid() { cat "$work/bouncer$1/pgbouncer-5550$1.pid"; }

# --- vorlane-server ----------------------------------------------------------------------
db="postgresql://postgres@127.0.0.1:55501,127.0.0.1:55502,127.0.0.1:55503/vorlane?target_session_attrs=read-write&connect_timeout=2"
read_args=()
for i in 1 2 3; do read_args+=(--read-db "postgresql://postgres@127.0.0.1:5550$i/vorlane?connect_timeout=2"); done
args=(--statement-timeout 2000 --heroes-per-day 0 --rate-installation 0 --shared-limits on
  --ranking-cache-ms 0 --max-replica-lag-ms 500 --storage-threads 8 "${read_args[@]}")
launch_server "$db" "$work/s1.log" "${args[@]}"; s1_pid=$server_pid; pids+=("$s1_pid")
launch_server "$db" "$work/s2.log" "${args[@]}"; s2_pid=$server_pid; pids+=("$s2_pid")
p1=$(await_server "$work/s1.log" "$s1_pid")
p2=$(await_server "$work/s2.log" "$s2_pid")
token=$(session "$p1")
[ -n "$token" ] || fail "no session"
say "two servers on ports $p1 and $p2"

# 1. A standby as the database: the server starts and answers /health (writes fail).
replica=$(for i in 1 2 3; do [ "$i" != "$primary" ] && echo "$i"; done | head -n 1)
launch_server "postgresql://postgres@127.0.0.1:5550$replica/vorlane" "$work/standby.log"; sb=$server_pid
sp=$(await_server "$work/standby.log" "$sb")
[ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$sp/health")" = 200 ] || fail "no /health on a standby"
kill "$sb"; wait "$sb" 2>/dev/null || true
say "1. a server on a standby starts"

# 2. Replicas answer the opponent query; paused, they leave it to the primary.
replica_scans() {  # scans of hero_data on the replicas (the lag checks do not touch it)
  local n=0 i
  for i in 1 2 3; do
    [ "$i" = "$primary" ] && continue
    n=$((n + $(psql_at "5540$i" vorlane "SELECT COALESCE(SUM(seq_scan + COALESCE(idx_scan, 0)), 0) FROM pg_stat_user_tables WHERE relname = 'hero_data'")))
  done
  echo "$n"
}
scanned_at_least() { [ "$(replica_scans)" -ge "$1" ]; }
query="/v1/classes/HeroData_ja?where=%7B%22Level%22%3A%7B%22%24gt%22%3A0%7D%7D&order=-Level&limit=10"
top="/v1/classes/RankingData_ja?order=-Level&limit=100"
before=$(replica_scans)
for _ in $(seq 1 40); do
  for p in "$p1" "$p2"; do curl -sf -o /dev/null -H "Authorization: Bearer $token" "http://127.0.0.1:$p$query"; done
done
# Backends report their counts within a few seconds.
WAIT_SECONDS=20 wait_for scanned_at_least $((before + 40)) ||
  fail "the replicas answered $(($(replica_scans) - before)) of 80 opponent queries"
after=$(replica_scans)
for i in 1 2 3; do [ "$i" != "$primary" ] && psql_at "5540$i" postgres "SELECT pg_wal_replay_pause()" >/dev/null; done
code=$(curl -s -o /dev/null -w '%{http_code}' -H "Authorization: Bearer $token" -H "Idempotency-Key: fresh-1" \
  -X POST "http://127.0.0.1:$p1/v1/classes/RankingData_ja" \
  -d "{\"UserId\":\"fresh\",\"HeroName\":\"f\",\"Tanmatu\":0,\"Level\":999999,$progress_json}")
[ "$code" = 201 ] || fail "a ranking write with the replicas paused answered $code"
sleep 0.6
for _ in $(seq 1 10); do
  for p in "$p1" "$p2"; do
    curl -s -H "Authorization: Bearer $token" "http://127.0.0.1:$p$top" | grep -q '"UserId":"fresh"' ||
      fail "a top 100 more than the lag bound behind the primary"
  done
done
for i in 1 2 3; do [ "$i" != "$primary" ] && psql_at "5540$i" postgres "SELECT pg_wal_replay_resume()" >/dev/null; done
say "2. replicas answered $((after - before)) opponent queries; paused, the primary answered the top 100"

# 3. Failovers under a write load.
"$client_bin" "$work/acked" 60 "$token" "$p1" "$p2" >"$work/client.out" &
client=$!
sleep 8
pm=$(head -n 1 "$work/pg$primary/postmaster.pid")
kill_primary_at=$(date +%s%3N)
kill -9 "$pm"
say "3a. killed the primary's postmaster (pg$primary)"
sleep 3  # Patroni's REST answers still show the old state for a moment
WAIT_SECONDS=60 wait_for cluster_ready 1 2 3 || fail "the cluster did not recover from a killed postmaster"
sleep 10
leader=$(primary_node 1 2 3)
lose_node_at=$(date +%s%3N)
kill -9 "${patroni_pid[$leader]}" "$(bouncer_pid "$leader")" "${etcd_pid[$leader]}" "$(head -n 1 "$work/pg$leader/postmaster.pid")"
say "3b. lost the leader node pg$leader (Patroni, PostgreSQL, PgBouncer, etcd)"
rest=$(for i in 1 2 3; do [ "$i" != "$leader" ] && echo "$i"; done | tr '\n' ' ')
# shellcheck disable=SC2086
WAIT_SECONDS=60 wait_for cluster_ready $rest || fail "no new primary with a synchronous standby"
wait "$client" || { cat "$work/client.out"; fail "the client loop did not finish"; }
cat "$work/client.out"
# shellcheck disable=SC2086
newp=$(primary_node $rest)
acked=$(wc -l <"$work/acked")
awk '{print $2}' "$work/acked" | sort >"$work/acked.ids"
psql_at "5540$newp" vorlane "SELECT object_id FROM hero_data WHERE hero_name = 'c'" | sort >"$work/stored.ids"
lost=$(comm -23 "$work/acked.ids" "$work/stored.ids" | wc -l)
extra=$(comm -13 "$work/acked.ids" "$work/stored.ids" | wc -l)
dupkeys=$(awk '{print $1}' "$work/acked" | sort | uniq -d | wc -l)
outage() {  # the longest outage that began from $1 (ms) until shortly before $2
  awk -v a="$1" -v b="$2" '$1 == "outage" && $2 >= a - 500 && $2 < b - 500 {d = $3 - $2; if (d > m) m = d} END {printf "%.1f", m / 1000}' "$work/client.out"
}
o1=$(outage "$kill_primary_at" "$lose_node_at")
o2=$(outage "$lose_node_at" 99999999999999)
say "3. $acked acknowledged writes: $lost lost, $extra stored without acknowledgement or twice, $dupkeys keys twice; outage $o1 s (killed postmaster), $o2 s (lost node)"
[ "$acked" -gt 100 ] || fail "only $acked writes acknowledged"
[ "$lost" = 0 ] || fail "$lost acknowledged writes lost"
[ "$extra" = 0 ] || fail "$extra writes stored twice or unacknowledged"
[ "$dupkeys" = 0 ] || fail "a key was acknowledged twice"
# Bounds with room for a slow machine: Patroni restarts a postmaster in seconds; a lost
# leader is replaced after its key's 10 s, plus the promotion and a synchronous standby.
awk -v a="$o1" -v b="$o2" 'BEGIN {exit !(a > 0 && b > 0 && a < 30 && b < 45)}' ||
  fail "an outage was not seen or passed its bound (30 s, 45 s): $o1 s, $o2 s"

# 4. The primary's host goes silent: its pooler's packets are dropped.
if [ -x /usr/sbin/nft ]; then
  nft add table inet vorlane_test
  nft add chain inet vorlane_test input '{ type filter hook input priority 0; }'
  nft add rule inet vorlane_test input tcp dport "5550$newp" drop
  nft add rule inet vorlane_test input tcp dport "5540$newp" drop
  worst=0
  for n in 1 2 3 4 5 6; do
    start=$(date +%s%3N)
    code=$(curl -s -m 20 -o /dev/null -w '%{http_code}' -H "Authorization: Bearer $token" \
      -X POST "http://127.0.0.1:$p1/v1/classes/HeroData_ja" \
      -d "{\"UserId\":\"silent\",\"HeroName\":\"s\",\"HeroSerihu\":\"s\",\"Level\":$n,$progress_json}")
    took=$(( $(date +%s%3N) - start ))
    echo "   silent primary: write $n answered $code in $took ms"
    [ "$code" = 503 ] || fail "a write with a silent primary answered $code"
    [ "$took" -gt "$worst" ] && worst=$took
  done
  [ "$worst" -lt 8000 ] || fail "a write waited $worst ms for a silent primary (bound: 8 s)"
  hstart=$(date +%s%3N)
  curl -sf -o /dev/null "http://127.0.0.1:$p1/health" || fail "/health failed"
  [ $(( $(date +%s%3N) - hstart )) -lt 500 ] || fail "/health waited for the silent primary"
  nft delete table inet vorlane_test
  say "4. a silent primary: writes answered 503 within $worst ms"
else
  say "4. skipped: nftables is not installed"
fi
echo "cluster: 1 passed, 0 failed"
