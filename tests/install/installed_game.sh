#!/usr/bin/env bash
# installed_game.sh CMAKE BUILD: the installed game, started from a folder outside the
# build tree, reaches the town with every picture and sound found under the prefix.
source "$(dirname "$0")/common.sh"
install_tmp "$1" "$2"
prefix=$tmp/prefix
game=$prefix/bin/vorlane
[ -x "$game" ] || fail "no executable $game"

work=$tmp/run
mkdir "$work"
play_to_town "$game" "$work" || { cat "$work/stderr.log" >&2; fail "the installed game did not reach the town"; }

[ -s "$work/town.png" ] || fail "no screenshot"
[ "$(png_size "$work/town.png")" = 540x960 ] || fail "the screenshot is $(png_size "$work/town.png"), not 540x960"
grep -q "scene Town1 loaded from $prefix/share/vorlane/maps/Town1.json" "$work/stderr.log" ||
  { cat "$work/stderr.log" >&2; fail "the town was not read from the installed tree"; }
if grep -E "missing (picture|sound)" "$work/stderr.log" >&2; then
  fail "the installed tree lacks resources the town uses"
fi
echo "installed game: title -> Town1 -> screenshot from $work"
