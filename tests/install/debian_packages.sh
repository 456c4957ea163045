#!/usr/bin/env bash
# debian_packages.sh BUILD OUT VERSION: `cpack -G DEB` of the build into OUT, then the two
# packages' contents and dependency lists checked, the packaged game played from its
# unpacked files, and the game's package resolved by apt against this machine's package
# lists (a simulated install).
source "$(dirname "$0")/common.sh"
build=$1 out=$2 version=$3

rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
rm -rf "$out/_CPack_Packages"
game_deb=$(ls "$out"/vorlane_"$version"-1_*.deb)
server_deb=$(ls "$out"/vorlane-server_"$version"-1_*.deb)

field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$game_deb" Package)" = vorlane ] || fail "the game's package is not named vorlane"
[ "$(field "$server_deb" Package)" = vorlane-server ] || fail "the server's package is not named vorlane-server"
dpkg -I "$game_deb" >/dev/null || fail "dpkg -I cannot read $game_deb"
for deb in "$game_deb" "$server_deb"; do
  pkg=$(field "$deb" Package)
  [ "$(field "$deb" Maintainer)" = "Vorlane developers" ] || fail "$pkg's maintainer is '$(field "$deb" Maintainer)'"
  # Read whole before matching: grep -q stops at the first match, and under pipefail the
  # writer it leaves behind would fail the pipe.
  copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$pkg/copyright" 2>/dev/null || true)
  grep -qx "License: MIT" <<<"$copyright" || fail "$pkg carries no copyright file with License: MIT"
done

# Each dependency, one per line, without version constraints.
deps() { field "$1" Depends | tr ',' '\n' | sed 's/(.*)//; s/^ *//; s/ *$//' | sed '/^$/d'; }
game_deps=$(deps "$game_deb")
server_deps=$(deps "$server_deb")
for want in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 \
            libbox2d2 libcurl4 libsqlite3-0 fonts-unifont fonts-wqy-microhei; do
  grep -qx "$want" <<<"$game_deps" || fail "the game's package does not depend on $want (it has: $(field "$game_deb" Depends))"
done
for want in libc6 libsqlite3-0; do
  grep -qx "$want" <<<"$server_deps" || fail "the server's package does not depend on $want"
done
if grep -E '^(libsdl2|fonts-)' <<<"$server_deps" >&2; then
  fail "the server's package pulls in the game's window, sound or fonts"
fi

game_files=$(dpkg-deb -c "$game_deb" | sed -E 's/^([^ ]+ +){5}//')
server_files=$(dpkg-deb -c "$server_deb" | sed -E 's/^([^ ]+ +){5}//')
for want in ./usr/bin/vorlane ./usr/share/vorlane/maps/Town1.json \
            ./usr/share/vorlane/UI/app_icon.png ./usr/share/vorlane/Sound/se \
            ./usr/share/applications/org.vorlane.vorlane.desktop \
            ./usr/share/metainfo/org.vorlane.vorlane.metainfo.xml \
            ./usr/share/icons/hicolor/48x48/apps/vorlane.png ./usr/share/icons/hicolor/256x256/apps/vorlane.png; do
  grep -qx "$want/\?" <<<"$game_files" || fail "the game's package lacks $want"
done
for table in "$(dirname "$0")"/../../assets/Table/*; do
  grep -qxF "./usr/share/vorlane/Table/$(basename "$table")" <<<"$game_files" || fail "the game's package lacks the table $(basename "$table")"
done
grep -qx ./usr/bin/vorlane-server <<<"$game_files" && fail "the game's package carries the server"
grep -qx ./usr/bin/vorlane-server <<<"$server_files" || fail "the server's package lacks ./usr/bin/vorlane-server"
grep -qx ./usr/bin/vorlane <<<"$server_files" && fail "the server's package carries the game"

# The packaged (stripped) game plays from its unpacked tree.
mkdir "$out/unpacked" "$out/unpacked/run"
dpkg-deb -x "$game_deb" "$out/unpacked"
play_to_town "$out/unpacked/usr/bin/vorlane" "$out/unpacked/run" ||
  { cat "$out/unpacked/run/stderr.log" >&2; fail "the packaged game did not reach the town"; }
rm -rf "$out/unpacked"

# Every dependency resolves to a package apt knows, at a version it can install.
apt-get install -s --no-install-recommends "$game_deb" >"$out/apt.log" 2>&1 || { cat "$out/apt.log" >&2; fail "apt cannot resolve the game's dependencies"; }
grep -q '^Inst vorlane ' "$out/apt.log" || { cat "$out/apt.log" >&2; fail "apt would not install the game's package"; }
echo "packages: $(basename "$game_deb") ($(du -h "$game_deb" | cut -f1)), $(basename "$server_deb")"
