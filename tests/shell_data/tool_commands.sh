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

# Hostile files are refused before anything is built from them, naming the limit they
# break: arrays or objects nested 100 000 deep, a text of 9 MiB. The store keeps its save.
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }
{ printf '{"x":'; repeat '[' 100000; repeat ']' 100000; printf '}'; } > "$work/deep_arrays.json"
{ printf '{"heroSaveData":'; repeat A 100000 | sed 's/A/{"a":/g'; printf '1'; repeat '}' 100001; } \
  > "$work/deep_objects.json"
{ printf '{"playerSaveData":{"heroName":"'; repeat 'a' $((9 << 20)); printf '"}}'; } > "$work/large.json"
for hostile in deep_arrays:'nested deeper than' deep_objects:'nested deeper than' large:'larger than'; do
  name=${hostile%%:*}
  if "$vorlane" save import "$work/$name.json" --data-dir "$work/d" 2> "$work/err.txt"; then
    fail "$name import accepted"
  fi
  grep -q "${hostile#*:}" "$work/err.txt" || fail "$name import gave no reason: $(cat "$work/err.txt")"
  "$vorlane" save export --data-dir "$work/d" | cmp - "$work/before.json" || fail "$name import changed the store"
done

# Edited values come in within what the game can reach, each with a warning: a weapon
# beyond the loaded table, a scene the game does not have, a name that is not UTF-8 (its
# export is then valid UTF-8, here printable ASCII with \u escapes).
sed 's/"buki_number":0/"buki_number":99999/; s/"nowStageName":"Town1"/"nowStageName":"Nowhere"/' \
  "$work/export.json" | sed $'s/"heroName":""/"heroName":"ab\xff\xfe"/' > "$work/edited_values.json"
"$vorlane" save import "$work/edited_values.json" --data-dir "$work/v" > /dev/null 2> "$work/err.txt" ||
  fail "edited values refused: $(cat "$work/err.txt")"
for warned in 'heroSaveData.buki_number was 99999' 'the scene "Nowhere"' 'playerSaveData.heroName held bytes'; do
  grep -qF "$warned" "$work/err.txt" || fail "no warning '$warned': $(cat "$work/err.txt")"
done
"$vorlane" save export --data-dir "$work/v" > "$work/values_back.json" 2> /dev/null
weapons=$(($(wc -l < "$(dirname "$expected")/../../assets/Table/talvek - buki_table.csv") - 2))
grep -q "\"buki_number\":$weapons," "$work/values_back.json" || fail "weapon not within the table: $(grep -o '"buki_number":[0-9]*' "$work/values_back.json")"
grep -q '"nowStageName":"Town1"' "$work/values_back.json" || fail "unknown scene kept"
grep -qF '"heroName":"ab\ufffd\ufffd"' "$work/values_back.json" || fail "name not repaired"
if LC_ALL=C grep -q '[^ -~]' "$work/values_back.json"; then fail "export is not printable ASCII"; fi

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
