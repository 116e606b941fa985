#!/usr/bin/env bash
# Starts the game on a copy of the demo data with no display and no sound
# device, lets it run, asks it to end as the system would (SIGTERM), and
# checks its exit code and its engine log.
set -u
game="$1"; demo="$2"; work="$3/smoke"
rm -rf "$work" && mkdir -p "$work" && cp -r "$demo" "$work/demo" || exit 1
export SDL_AUDIODRIVER=dummy
"$game" --data "$work/demo" &
pid=$!
# It runs a while once started; the start itself may take seconds (the
# sanitizer build on a busy machine).
for _ in $(seq 1 400); do
  grep -q '^Init done.' "$work/demo/engine.log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 2
kill -TERM "$pid" 2>/dev/null
wait "$pid"; rc=$?
log="$work/demo/engine.log"
[ "$rc" -eq 0 ] || { echo "the game ended with $rc"; cat "$log"; exit 1; }
# Plug-in modules load before the engine starts; a missing optional one is
# logged there.
grep -v '^Plug-in module ' "$log" | head -n 1 | grep -qx "ENG Started.." || { echo "log does not start right"; cat "$log"; exit 1; }
tail -n 1 "$log" | grep -qx "The End." || { echo "log does not end right"; cat "$log"; exit 1; }
grep -q "^Init done." "$log" || { echo "no Init done."; cat "$log"; exit 1; }
if grep -q "Can't" "$log"; then echo "errors in the log:"; cat "$log"; exit 1; fi
if grep -q "^Sounds:" "$log"; then echo "sound errors in the log:"; cat "$log"; exit 1; fi
echo "the game ran and ended cleanly"
