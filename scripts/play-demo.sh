#!/usr/bin/env bash
# Plays the demo room and the match-three game after it (two swaps, then the
# level-end dialog's OK) as the end-to-end test did, on a real window: runs the
# test (build/tests/scenes/scenes_tests, filter DemoPlaythrough*), which
# writes its clicks with their frames to build/test-output/
# play_demo_clicks.txt, then starts the game under Xvfb and replays those
# clicks with xdotool, keeping a screenshot after each one.
#   scripts/play-demo.sh [OUTDIR]      (default: build/play-demo)
# Needs the Debian packages xvfb, xdotool and imagemagick (installed when
# missing, as root). The per-user folder is a fresh one under OUTDIR.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(mkdir -p "${1:-build/play-demo}" && cd "${1:-build/play-demo}" && pwd)

need=()
for t in Xvfb:xvfb xdotool:xdotool import:imagemagick; do
  command -v "${t%%:*}" >/dev/null || need+=("${t##*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "play-demo: install ${need[*]} first" >&2; exit 2; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}" >/dev/null
fi

scripts/setup.sh
scripts/build.sh normal game scenes_tests
clicks=build/test-output/play_demo_clicks.txt
rm -f "$clicks"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/tests/scenes/scenes_tests \
  --gtest_filter='DemoPlaythrough*' >"$out/test.out" 2>&1 || echo "play-demo: the end-to-end test failed (see $out/test.out); replaying what it clicked"
[ -s "$clicks" ] || { echo "play-demo: the test wrote no clicks" >&2; exit 1; }

disp=:$((60 + RANDOM % 30))
Xvfb "$disp" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xpid=$!
gpid=
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
  kill "$xpid" 2>/dev/null
  return 0
}
trap cleanup EXIT
sleep 1
export DISPLAY=$disp SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$out/home
rm -rf "$XDG_DATA_HOME" && mkdir -p "$XDG_DATA_HOME"
(cd "$root" && exec build/bin/game --data demo novfs) >"$out/game.out" 2>&1 &
gpid=$!
win=
for _ in $(seq 1 60); do
  win=$(xdotool search --onlyvisible --pid "$gpid" 2>/dev/null | head -1) && [ -n "$win" ] && break
  kill -0 "$gpid" 2>/dev/null || { echo "play-demo: the game ended before its window opened" >&2; exit 1; }
  sleep 0.5
done
[ -n "$win" ] || { echo "play-demo: no game window" >&2; exit 1; }

# The test ran 50 ms frames; a real frame takes longer while a location
# loads, so each step waits its frames' time and a second more after the
# play scene's map appears.
shot() { import -window root "$out/$1.png"; echo "play-demo: $out/$1.png"; }
last=0
n=0
while read -r frame action x y what; do
  case "$frame" in '#'*|'') continue ;; esac
  wait=$(awk -v a="$frame" -v b="$last" 'BEGIN { printf "%.2f", (a - b) * 0.05 }')
  sleep "$wait"
  last=$frame
  n=$((n + 1))
  case "$action" in
    click)
      # The scene reads the button once a frame: a press must outlast one.
      xdotool mousemove --window "$win" "$x" "$y"
      sleep 0.1
      xdotool mousedown 1
      sleep 0.15
      xdotool mouseup 1
      sleep 0.6
      shot "$(printf '%02d' "$n")-${what// /_}"
      ;;
    wait)
      sleep 2
      ;;
  esac
done <"$clicks"
sleep 3
shot "$(printf '%02d' $((n + 1)))-end"
kill -0 "$gpid" 2>/dev/null && echo "play-demo: the game still runs" || echo "play-demo: the game ended"
cp -f "$root/demo/engine.log" "$out/engine.log" 2>/dev/null && rm -f "$root/demo/engine.log"
