#!/usr/bin/env bash
# desktop_files.sh CMAKE BUILD VERSION: the installed desktop entry and metainfo pass
# their validators and point at what is installed; the icon is there in every theme size.
source "$(dirname "$0")/common.sh"
install_tmp "$1" "$2"
prefix=$tmp/prefix version=$3
id=org.vorlane.vorlane
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml

[ -f "$desktop" ] || fail "no desktop entry $desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli refused $metainfo"

exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "the entry starts '$exec_name', which is not in $prefix/bin"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
grep -q '<content_rating type="oars-1.1">' "$metainfo" || fail "metainfo has no content rating"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo does not give the licence as MIT"
# A web site and its screenshot only where a packager named one (VORLANE_HOMEPAGE).
site=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
if [ -n "$site" ]; then
  grep -qF "<image type=\"source\" width=\"540\" height=\"960\">$site/screenshots/town.png</image>" "$metainfo" ||
    fail "metainfo names $site but no screenshot under it"
else
  grep -q '<screenshot' "$metainfo" && fail "metainfo has a screenshot address without a web site"
fi

for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon_name.png
  [ -f "$icon" ] || fail "no icon $icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
done
# The theme's 64 px icon is the generated one, read and written back unchanged.
cmp -s "$prefix/share/icons/hicolor/64x64/apps/$icon_name.png" "$prefix/share/vorlane/UI/app_icon.png" ||
  fail "the 64 px theme icon differs from the generated app icon"
echo "desktop entry, metainfo and icons valid"
