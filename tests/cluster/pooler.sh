#!/usr/bin/env bash
# Two vorlane-server processes through PgBouncer in transaction mode, on a pool of 4
# server connections for their 32 storage threads, from an empty database: every request
# answers, keyed writes sent to both processes are stored once, and no setting of the
# server's leaks into the pooled connections.
# Needs the PostgreSQL of the test run (VORLANE_TEST_PG) and pgbouncer; skipped otherwise.
. "$(dirname "$0")/common.sh"
server_bin=$1
[ -n "${VORLANE_TEST_PG:-}" ] || skip "no PostgreSQL for this run (VORLANE_TEST_PG)"
[ -x /usr/sbin/pgbouncer ] || skip "pgbouncer is not installed"
command -v curl >/dev/null || skip "curl is not installed"
pghost=$(sed -n 's/.*host=\([^ ]*\).*/\1/p' <<<"$VORLANE_TEST_PG")
pgport=$(sed -n 's/.*port=\([^ ]*\).*/\1/p' <<<"$VORLANE_TEST_PG")
psql_pg() { psql -X -q -t -A -h "$pghost" -p "$pgport" -U postgres "$@"; }

work=$(mktemp -d /tmp/vorlane-pooler.XXXXXX)
chmod 755 "$work"
pids=()
dbname="vorlane_pool_$$"
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  for f in "$work"/pgbouncer-*.pid; do [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null; done
  sleep 0.2
  psql_pg -d postgres -c "DROP DATABASE IF EXISTS $dbname" >/dev/null 2>&1 || true
  rm -rf "$work"
}
bport=""
trap cleanup EXIT
psql_pg -d postgres -c "CREATE DATABASE $dbname" >/dev/null
as_pooler=()
[ "$(id -u)" -eq 0 ] && as_pooler=(runuser -u postgres --)
# A free port may still be taken between the check and the bind: then another one.
for _ in 1 2 3; do
  bport=$(free_port 55000 55999)
  pgbouncer_config "$work/pgbouncer.ini" "$bport" "$pghost" "$pgport" "$work" "$dbname"
  [ "$(id -u)" -eq 0 ] && chown -R postgres "$work"
  "${as_pooler[@]}" /usr/sbin/pgbouncer -d "$work/pgbouncer.ini" || true
  WAIT_SECONDS=5 wait_for psql -X -h 127.0.0.1 -p "$bport" -U postgres -d vorlane -c "SELECT 1" && break
  [ -f "$work/pgbouncer-$bport.pid" ] && kill "$(cat "$work/pgbouncer-$bport.pid")" 2>/dev/null
  bport=""
done
[ -n "$bport" ] || { cat "$work"/pgbouncer-*.log >&2; fail "pgbouncer did not start"; }

db="postgresql://postgres@127.0.0.1:$bport/vorlane"
# Both start at once on the empty database: one creates the schema, the other waits.
args=(--storage-threads 16 --statement-timeout 1500 --shared-limits on --rate-installation 100000 --burst-installation 100000
  --heroes-per-day 0)
launch_server "$db" "$work/s1.log" "${args[@]}"; pids+=("$server_pid")
launch_server "$db" "$work/s2.log" "${args[@]}"; pids+=("$server_pid")
p1=$(await_server "$work/s1.log" "${pids[0]}")
p2=$(await_server "$work/s2.log" "${pids[1]}")
token=$(session "$p1")
[ -n "$token" ] || fail "no session through the pooler"

curls=()
# 48 keyed writes, each sent to both processes at once: 96 answers 201, 48 heroes.
for i in $(seq 1 48); do
  body="{\"UserId\":\"pool$i\",\"HeroName\":\"p\",\"HeroSerihu\":\"p\",\"Level\":$((1000 + i)),$progress_json}"
  for p in "$p1" "$p2"; do
    curl -s -o "$work/w$i.$p" -w '%{http_code}\n' -H "Authorization: Bearer $token" \
      -H "Idempotency-Key: pool-$i" -X POST "http://127.0.0.1:$p/v1/classes/HeroData_ja" -d "$body" >>"$work/codes" &
    curls+=($!)
  done
done
# Reads beside them: the opponent query and the top 100 on both.
for i in $(seq 1 48); do
  for p in "$p1" "$p2"; do
    curl -s -o /dev/null -w '%{http_code}\n' -H "Authorization: Bearer $token" \
      "http://127.0.0.1:$p/v1/classes/HeroData_ja?where=%7B%22Level%22%3A%7B%22%24gt%22%3A1000%7D%7D&order=-Level&limit=10" >>"$work/codes" &
    curl -s -o /dev/null -w '%{http_code}\n' -H "Authorization: Bearer $token" \
      "http://127.0.0.1:$p/v1/classes/RankingData_ja?order=-Level&limit=100" >>"$work/codes" &
    curls+=($!)
  done
done
wait "${curls[@]}"
bad=$(grep -cv '^20[01]$' "$work/codes" || true)
[ "$bad" = 0 ] || { sort "$work/codes" | uniq -c >&2; cat "$work"/s*.log >&2; fail "$bad of $(wc -l <"$work/codes") requests were not answered 200/201"; }
for i in $(seq 1 48); do
  cmp -s "$work/w$i.$p1" "$work/w$i.$p2" || fail "the two answers to key pool-$i differ"
done
heroes=$(psql_pg -d "$dbname" -c "SELECT COUNT(*) FROM hero_data")
[ "$heroes" = 48 ] || fail "$heroes heroes stored for 48 keyed writes"
for p in "$p1" "$p2"; do
  [ "$(metric "$p" vorlane_storage_failures_total)" = 0 ] || fail "storage failures on port $p"
done
# Nothing of the server's stays on the pooled connections: a plain client through the
# same pool sees the default time-out and no prepared statements.
for _ in 1 2 3 4; do
  out=$(psql -X -t -A -h 127.0.0.1 -p "$bport" -U postgres -d vorlane \
    -c "SELECT current_setting('statement_timeout') || ' ' || (SELECT COUNT(*) FROM pg_prepared_statements)")
  [ "$out" = "0 0" ] || fail "a pooled connection carries the server's settings: $out"
done
# Through the pooler the start-up marker does not come through: the servers know their
# connections are pooled and prepare nothing by name.
for s in "$work"/s1.log "$work"/s2.log; do
  grep -q "connections are pooled" "$s" || { cat "$s" >&2; fail "a server did not see its connections pooled"; }
done
grep -i "error\|failure" "$work"/s*.log && fail "the servers logged errors"
echo "pooler: 2 processes x 16 storage threads on a pool of 4: $(wc -l <"$work/codes") requests answered, 48 keyed writes stored once"
