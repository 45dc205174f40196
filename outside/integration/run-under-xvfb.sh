#!/bin/sh
# Runs a program under an X server of its own: Xvfb picks a free display
# itself (-displayfd), so parallel runs never share or race for one, and
# only clients holding this run's cookie may connect. The server also ends
# by itself when the program disconnects.
# Usage: run-under-xvfb.sh program [arguments...]
set -u

if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
  echo "run-under-xvfb: Xvfb and xauth are needed (scripts/install-deps installs them)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kvn-xvfb.XXXXXX") || exit 1
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

: >"$work/server"
: >"$work/client"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server reads every cookie of its file whatever display it names.
xauth -q -f "$work/server" add :0 . "$cookie" || exit 1

Xvfb -displayfd 3 -auth "$work/server" -nolisten tcp -terminate -screen 0 1280x1024x24 \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!

# The server names its display once it accepts clients; on a loaded machine
# that can take far longer than on an idle one, so the wait is by the clock
# and generous, not a count of short sleeps.
limit=120
started=$(date +%s)
while [ ! -s "$work/display" ]; do
  if ! kill -0 "$server" 2>/dev/null || [ $(($(date +%s) - started)) -ge "$limit" ]; then
    echo "run-under-xvfb: Xvfb did not start within ${limit} s:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
display=":$(head -n 1 "$work/display" | tr -d ' \n')"

XAUTHORITY="$work/client"
export XAUTHORITY
xauth -q add "$display" . "$cookie" || exit 1
DISPLAY="$display"
QT_QPA_PLATFORM=xcb
export DISPLAY QT_QPA_PLATFORM

"$@"
exit $?
