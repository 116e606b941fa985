#!/usr/bin/env bash
# Starts the game on a copy of the demo data with no display and no sound
# device, waits until its log says the engine is up ("Init done."), asks it to
# end as the system would (SIGTERM), and checks its exit code and its log,
# which is in the per-user folder: the data tree is made read-only and must
# gain or change no file.
set -u
game="$1"; demo="$2"; work="$3/smoke"
[ -d "$work" ] && chmod -R u+w "$work"  # the last run's tree was read-only
rm -rf "$work" && mkdir -p "$work" && cp -r "$demo" "$work/demo" || exit 1
export SDL_AUDIODRIVER=dummy
# The profiles it makes stay in the work folder.
export XDG_DATA_HOME="$work/data"
# Its single-instance lock too, so a game running elsewhere on the machine
# does not stop it.
export XDG_RUNTIME_DIR="$work/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR" || exit 1
log="$XDG_DATA_HOME/Demo Publishing/Demo Studio/demo_adventure/engine.log"
# A log left in the tree by an older game is neither read nor written.
chmod -R a-w "$work/demo" || exit 1
touch "$work/started" || exit 1
"$game" --data "$work/demo" &
pid=$!
# Up to a minute for a slow (sanitizer) build; the game may also end early.
for _ in $(seq 600); do
  grep -q "^Init done." "$log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$pid" 2>/dev/null
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || { echo "the game ended with $rc"; cat "$log"; exit 1; }
# Plug-in modules load before the engine starts; a missing optional one is
# logged there.
grep -v '^Plug-in module ' "$log" | head -n 1 | grep -qx "ENG Started.." || { echo "log does not start right"; cat "$log"; exit 1; }
tail -n 1 "$log" | grep -qx "The End." || { echo "log does not end right"; cat "$log"; exit 1; }
grep -q "^Init done." "$log" || { echo "no Init done."; cat "$log"; exit 1; }
if grep -q "Can't" "$log"; then echo "errors in the log:"; cat "$log"; exit 1; fi
if grep -q "^Sounds:" "$log"; then echo "sound errors in the log:"; cat "$log"; exit 1; fi
if grep -q "^Particle" "$log"; then echo "particle errors in the log:"; cat "$log"; exit 1; fi
changed=$(find "$work/demo" -newer "$work/started")
[ -z "$changed" ] || { echo "the game wrote into its data tree:"; echo "$changed"; exit 1; }
echo "the game ran and ended cleanly"
