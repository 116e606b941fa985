#!/usr/bin/env bash
# Plays the demo room as the end-to-end test did, on a real window, up to the
# match-three game after it: runs the test (build/tests/scenes/scenes_tests,
# filter DemoPlaythrough*), which writes its clicks with their frames to
# build/test-output/play_demo_clicks.txt, then starts the game under Xvfb and
# replays those clicks with xdotool, keeping a screenshot after each one. The
# board's pieces are dealt at random, so the test's swaps are not replayed:
# the replay ends where they begin. It stops when the test fails, and at the
# end checks the outcome: the game still runs, its log holds no fault line,
# and the last screenshot shows another find list than the room's first look
# (the board after the room's end). Exits 1 when any of these fails.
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
if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/tests/scenes/scenes_tests \
  --gtest_filter='DemoPlaythrough*' >"$out/test.out" 2>&1; then
  echo "play-demo: the end-to-end test failed (see $out/test.out); nothing is replayed" >&2
  exit 1
fi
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
room=
mapped=
while read -r frame action x y what; do
  case "$frame" in '#'*|'') continue ;; esac
  wait=$(awk -v a="$frame" -v b="$last" 'BEGIN { printf "%.2f", (a - b) * 0.05 }')
  sleep "$wait"
  last=$frame
  # The board shows by now; its swaps are the test's board's, not this one's.
  case "$what" in match-three*) break ;; esac
  n=$((n + 1))
  case "$action" in
    click)
      # The room as it first shows, its title card closed, before the first
      # click in it.
      if [ -z "$room" ] && [ -n "$mapped" ] && [ "$what" != "title card" ]; then room="$out/room.png"; shot room; fi
      # The scene reads the button once a frame: a press must outlast one.
      xdotool mousemove --window "$win" "$x" "$y"
      sleep 0.1
      xdotool mousedown 1
      sleep 0.15
      xdotool mouseup 1
      sleep 0.6
      shot "$(printf '%02d' "$n")-${what// /_}"
      [ "$what" = "map Hall" ] && mapped=1
      ;;
    wait)
      sleep 2
      ;;
  esac
done <"$clicks"
sleep 3
end="$out/$(printf '%02d' $((n + 1)))-end.png"
shot "$(basename "$end" .png)"
failed=0
if kill -0 "$gpid" 2>/dev/null; then
  echo "play-demo: the game still runs"
else
  echo "play-demo: the game ended before the replay did" >&2
  failed=1
fi
# The log is in the per-user folder, under the fresh data home.
find "$XDG_DATA_HOME" -name engine.log -exec cp -f {} "$out/engine.log" \; 2>/dev/null || true
# The monkey test's list of the log's fault phrases and of the lines that
# are no fault ("except: ...").
list=tests/scenes/monkey_fault_lines.txt
phrases=$(grep -v -e '^#' -e '^except:' "$list" | sed '/^$/d')
exceptions=$(sed -n 's/^except: *//p' "$list")
faults=
if [ -f "$out/engine.log" ]; then
  faults=$(grep -iF "$phrases" "$out/engine.log" || true)
  [ -n "$faults" ] && [ -n "$exceptions" ] && faults=$(grep -viF "$exceptions" <<<"$faults" || true)
fi
if [ -n "$faults" ]; then
  echo "play-demo: fault lines in the engine log:" >&2
  echo "$faults" >&2
  failed=1
fi
# The board shows without the room's find list: the list's panel (170 x 390
# at window point (840, 260); the window lies at (128, 128) of the display)
# must differ from the room's first look. Shots of one list differ in no
# pixel there; two looks in about a thousand.
if [ -z "$room" ]; then
  echo "play-demo: the room was never shown" >&2
  failed=1
else
  panel=170x390+968+388
  convert "$room" -crop "$panel" +repage "$out/room-list.png"
  convert "$end" -crop "$panel" +repage "$out/end-list.png"
  differing=$( (compare -metric AE -fuzz 8% "$out/room-list.png" "$out/end-list.png" null: 2>&1 || true) |
    awk '{ printf "%d", $1 }')
  if ! [ "${differing:-0}" -gt 300 ] 2>/dev/null; then
    echo "play-demo: the last screenshot still shows the room's find list ($differing pixels differ)" >&2
    failed=1
  else
    echo "play-demo: the last screenshot shows another find list than the room's ($differing pixels differ)"
  fi
fi
exit "$failed"
