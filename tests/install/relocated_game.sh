#!/usr/bin/env bash
# relocated_game.sh CMAKE BUILD: an installed tree moved to another prefix still plays,
# and reads only itself: with the town's map taken out of it, the game cannot reach the
# town (it does not fall back to the build tree it came from).
source "$(dirname "$0")/common.sh"
install_tmp "$1" "$2"
work=$tmp
mv "$tmp/prefix" "$work/opt"
mkdir "$work/opt/run"
play_to_town "$work/opt/bin/vorlane" "$work/opt/run" ||
  { cat "$work/opt/run/stderr.log" >&2; fail "the moved installation did not reach the town"; }
grep -q "scene Town1 loaded from $work/opt/share/vorlane/maps/Town1.json" "$work/opt/run/stderr.log" ||
  { cat "$work/opt/run/stderr.log" >&2; fail "the moved installation read the town elsewhere"; }

rm "$work/opt/share/vorlane/maps/Town1.json"
rm -rf "$work/opt/run" && mkdir "$work/opt/run"
if play_to_town "$work/opt/bin/vorlane" "$work/opt/run"; then
  cat "$work/opt/run/stderr.log" >&2
  fail "the town was found without its installed map"
fi
echo "moved installation: plays from its new prefix and reads only it"
