#!/usr/bin/env bash
# scripts/setup.sh while another package manager holds the lock: it waits and
# tries again, gives up after its limit, and each run logs to its own file.
# apt-get, dpkg-query, id and sleep are stand-ins on the PATH.
set -u
setup="$1"; work="$2/setup-lock"
rm -rf "$work" && mkdir -p "$work/bin" "$work/tmp" || exit 1
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
printf 'install ok not-installed'
FAKE
# Fails with the lock message while the counter file says so.
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_DIR/calls"
left="$(cat "$FAKE_DIR/locked")"
if [ "$left" -gt 0 ]; then
  echo $((left - 1)) >"$FAKE_DIR/locked"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
exit 0
FAKE
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/sleep"
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH" FAKE_DIR="$work" TMPDIR="$work/tmp"

fail() { echo "$1"; cat "$work/out" 2>/dev/null; exit 1; }

# Held for three tries: waited for, then installed; the log goes when done.
echo 3 >"$work/locked"; : >"$work/calls"
SETUP_LOCK_WAIT=60 "$setup" >"$work/out" 2>&1 || fail "setup failed although the lock was freed"
[ "$(grep -c 'apt-get update' "$work/calls")" -eq 4 ] || fail "update was not tried again: $(cat "$work/calls")"
grep -q 'apt-get install' "$work/calls" || fail "nothing was installed"
grep -q 'waiting' "$work/out" || fail "the wait was not told"
[ -z "$(ls "$work/tmp")" ] || fail "a successful run left its log"

# Held for good: it stops after its limit, names its own log, which holds
# apt-get's message.
echo 1000 >"$work/locked"; : >"$work/calls"
SETUP_LOCK_WAIT=20 "$setup" >"$work/out" 2>&1 && fail "setup succeeded with the lock held"
[ "$(grep -c 'apt-get update' "$work/calls")" -eq 5 ] || fail "not bounded by the limit: $(cat "$work/calls")"
log="$(ls "$work/tmp"/eng-setup.*.log 2>/dev/null)"
[ -n "$log" ] && [ "$(echo "$log" | wc -l)" -eq 1 ] || fail "no log file of its own"
grep -q "see $log" "$work/out" || fail "the message does not name the log"
grep -q 'Could not get lock' "$log" || fail "the log lacks apt-get's message"

# A failure that is not the lock is not tried again.
printf '#!/bin/sh\necho "apt-get $*" >>"$FAKE_DIR/calls"\necho "E: Unable to locate package x" >&2\nexit 100\n' \
  >"$work/bin/apt-get"
: >"$work/calls"
SETUP_LOCK_WAIT=60 "$setup" >"$work/out" 2>&1 && fail "setup succeeded although apt-get failed"
[ "$(wc -l <"$work/calls")" -eq 1 ] || fail "a failure other than the lock was tried again"
echo "setup waits for the package lock, within its limit"
