#!/usr/bin/env bash
# Runs a command on a private Xvfb display that this script starts and
# stops: the tests of a real window use it. Xvfb picks a free display
# number itself (-displayfd), so several runs can go side by side. When no
# Xvfb can be started the command does not run and the script fails.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: tools/with_xvfb.sh command [arguments]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with_xvfb.sh: Xvfb is not installed (Debian package xvfb); the real-window tests cannot run" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb_pid=
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap stop_xvfb EXIT
trap 'exit 130' INT TERM

mkfifo "$work/ready"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/ready" 2>"$work/xvfb.log" &
xvfb_pid=$!
# Xvfb writes its display number once it accepts clients; EOF means it died.
display=
read -r -t 30 display <"$work/ready"
if [ -z "$display" ]; then
  echo "with_xvfb.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

DISPLAY=":$display" "$@"
