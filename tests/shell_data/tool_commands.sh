#!/usr/bin/env bash
# The support commands on a fresh data folder: boot, save export/import, tables check.
# Usage: tool_commands.sh VORLANE_BINARY EXPECTED_FRESH_SAVE VERSION
set -euo pipefail
vorlane=$1
expected=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A fresh folder boots into the town and stores the prepared default record, byte for byte.
scene=$("$vorlane" boot --headless --data-dir "$work/d")
[ "$scene" = "Town1" ] || fail "fresh boot opened '$scene'"
"$vorlane" save export --data-dir "$work/d" > "$work/export.json"
sed "s/@VERSION@/$version/" "$expected" > "$work/expected.json"
cmp "$work/export.json" "$work/expected.json" || fail "fresh save differs from the stored form"

# Nothing stored: export prints nothing.
[ -z "$("$vorlane" --data-dir "$work/empty" save export)" ] || fail "export of an empty store printed text"

# Import stores a readable text as given (an editor's final line break dropped) ...
sed 's/"endCount":10/"endCount":0/; s/"nowStageName":"Town1"/"nowStageName":"Floor3"/' "$work/export.json" > "$work/edited.json"
echo >> "$work/edited.json"
"$vorlane" save import "$work/edited.json" --data-dir "$work/d" > /dev/null
"$vorlane" save export --data-dir "$work/d" > "$work/back.json"
cmp "$work/back.json" <(head -c -1 "$work/edited.json") || fail "imported text was not stored as given"
# ... and a save without days left boots into heaven.
scene=$("$vorlane" boot --headless --data-dir "$work/d")
[ "$scene" = "Tengoku" ] || fail "no days left opened '$scene'"

# Values out of range are stored within it, each with a warning: gold that wrapped below 0,
# three accessory boxes of six.
sed 's/"gold":0/"gold":-3/; s/"setAkuseNumberList":\[-1,-10,-10,-10,-10,-10\]/"setAkuseNumberList":[5,-1,-10]/' \
  "$work/export.json" > "$work/range.json"
grep -q '"setAkuseNumberList":\[5,-1,-10\]' "$work/range.json" || fail "the out-of-range save was not made"
"$vorlane" save import "$work/range.json" --data-dir "$work/r" > /dev/null 2> "$work/err.txt" ||
  fail "out-of-range import refused: $(cat "$work/err.txt")"
grep -q 'moneyData.gold was -3' "$work/err.txt" || fail "no warning for gold: $(cat "$work/err.txt")"
grep -q 'setAkuseNumberList had 3 entries' "$work/err.txt" || fail "no warning for the boxes: $(cat "$work/err.txt")"
"$vorlane" save export --data-dir "$work/r" > "$work/range_back.json" 2> /dev/null
grep -q '"gold":0,' "$work/range_back.json" || fail "gold stored out of range"
grep -q '"setAkuseNumberList":\[5,-1,-10,-10,-10,-10\]' "$work/range_back.json" || fail "boxes not brought to six"

# A text that does not read back is refused with its reason, and the store keeps its save.
"$vorlane" save export --data-dir "$work/d" > "$work/before.json"
echo '{"moneyData":{"gold":"lots"}}' > "$work/bad.json"
if "$vorlane" save import "$work/bad.json" --data-dir "$work/d" 2> "$work/err.txt"; then fail "bad import accepted"; fi
grep -q 'moneyData.gold' "$work/err.txt" || fail "bad import gave no reason: $(cat "$work/err.txt")"
"$vorlane" save export --data-dir "$work/d" | cmp - "$work/before.json" || fail "bad import changed the store"

# The shipped tables check clean; a faulty table is reported and fails the check.
"$vorlane" tables check > "$work/tables.txt" || fail "shipped tables: $(cat "$work/tables.txt")"
grep -qE '^accessories .*: [0-9]+ rows' "$work/tables.txt" || fail "table rows not printed: $(cat "$work/tables.txt")"
mkdir -p "$work/t/Table"
cp "$(dirname "$expected")/../../assets/Table/"*.csv "$work/t/Table/"
printf 'ImageString,Type\n0,1\n1,2,3\n2,x\n' > "$work/t/Table/talvek - enemy_table.csv"
if "$vorlane" tables check "$work/t" > "$work/tables.txt"; then fail "faulty table passed"; fi
grep -q "warning: can't load: 1,2,3" "$work/tables.txt" || fail "no warning: $(cat "$work/tables.txt")"
grep -q 'error: .*line 4, column 2 (Type): expected an integer, found "x"' "$work/tables.txt" ||
  fail "no error: $(cat "$work/tables.txt")"
echo "tool commands: ok"
