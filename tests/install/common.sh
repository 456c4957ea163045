# Helpers of the install tests (sourced).
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# install_tmp CMAKE BUILD: a fresh temporary folder (removed when the test ends) with the
# build installed under $tmp/prefix.
install_tmp() {
  tmp=$(mktemp -d /tmp/vorlane-install.XXXXXX)
  trap 'rm -rf "$tmp"' EXIT
  "$1" --install "$2" --prefix "$tmp/prefix" >/dev/null || fail "cmake --install failed"
}

# png_size FILE: "WIDTHxHEIGHT" of a PNG file, from its header.
png_size() {
  local sig
  sig=$(od -A n -t x1 -N 8 "$1" | tr -d ' \n')
  [ "$sig" = 89504e470d0a1a0a ] || fail "$1 is not a PNG file"
  local w h
  w=$(od -A n -t u1 -j 16 -N 4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -A n -t u1 -j 20 -N 4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "${w}x${h}"
}

# play_to_town VORLANE WORKDIR: runs the game headless from WORKDIR (a fresh data folder
# inside it) from the title into the town, and screenshots it to WORKDIR/town.png.
# Standard error goes to WORKDIR/stderr.log; the exit code is the game's.
play_to_town() {
  local game=$1 work=$2
  (cd "$work" && "$game" --headless --data-dir "$work/data" --seed 1 --script - 2>"$work/stderr.log" <<STEPS
expect-scene Title
tap TitleCanvas/startButton
frames 8
expect-scene Town1
expect-text CommonCanvas/header/endCountText 剩余10日
screenshot $work/town.png
STEPS
  )
}
