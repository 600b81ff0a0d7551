# shellcheck shell=bash disable=SC2154  # $work and $window are the sourcing script's
# What the checks across machines share, sourced by their scripts: the
# skip when a build is missing, a private X server, and finding and
# driving a window in it. A script that sources this has `set -euo pipefail`
# on and its own $work; on exit the X server and the program it started
# (cross_pid) are stopped.

cross_xvfb_pid="" cross_pid=""
cross_stop() {
  [ -n "$cross_pid" ] && kill "$cross_pid" 2>/dev/null || true
  [ -n "$cross_xvfb_pid" ] && kill "$cross_xvfb_pid" 2>/dev/null || true
}

# cross_skip WHAT: a check without its build is skipped (status 77), or
# fails when BUM_CROSS_REQUIRED=1.
cross_skip() {
  echo "skipped: $1"
  [ "${BUM_CROSS_REQUIRED:-0}" = 1 ] && exit 1
  exit 77
}

# cross_xvfb SIZE: an X server of its own at WIDTHxHEIGHTx24, its display
# number written to $work/xvfb.display, and DISPLAY set to it. It does not
# reset (refusing connections a moment) each time its last client leaves,
# as the short xdotool and import runs do.
cross_xvfb() {
  exec 9>"$work/xvfb.display"
  Xvfb -displayfd 9 -screen 0 "$1x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  cross_xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/xvfb.display" ] && break; sleep 0.1; done
  DISPLAY=":$(head -1 "$work/xvfb.display")"
  export DISPLAY
  [ "$DISPLAY" != ":" ] || { echo "Xvfb did not start"; exit 1; }
  # It answers before a program is started on it.
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool getmouselocation >/dev/null 2>&1 || { echo "Xvfb on $DISPLAY does not answer:"; cat "$work/xvfb.log"; exit 1; }
}

# cross_window NAME TRIES: the window whose title matches NAME, looked for
# TRIES times a tenth of a second apart; empty if none came. A program's
# first window may give way to another (a different way of drawing), and X
# calls on a window that is gone can block, so the one taken is the newest
# shown, and cross_picture_up looks again.
cross_window() {
  local w=""
  for _ in $(seq "$2"); do
    w=$(cross_newest_window "$1")
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
cross_newest_window() {
  timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true
}

# cross_dosbox_window PROGRAM: DOSBox's window while it runs PROGRAM (its
# title names it), looked for 15 s; none fails the check.
cross_dosbox_window() {
  local w
  w=$(cross_window "Program: *$1" 150)
  [ -n "$w" ] || { echo "no DOSBox window running $1"; exit 1; }
  echo "$w"
}

# cross_picture_up NAME: waits (up to ten seconds) until a pixel of the
# picture's background in the newest window matching NAME is no longer
# black, then a moment more. That window is left in $window.
cross_picture_up() {
  local pixel w
  for _ in $(seq 100); do
    w=$(cross_newest_window "$1")
    pixel=$(timeout 5 import -window "${w:-none}" -crop 1x1+8+300 -depth 8 txt:- 2>/dev/null | tail -1 || true)
    case "$pixel" in *'#000000'*|'') sleep 0.1 ;; *) break ;; esac
  done
  [ -n "$w" ] && window=$w
  sleep 0.3
}

# The pointer over a 320 x 200 picture that fills $window (WIDTH x HEIGHT,
# from xdotool getwindowgeometry --shell): cross_at X Y is the window point
# at the middle of picture pixel (x, y); cross_move goes there, cross_click
# BUTTON presses and lets go.
cross_at() { echo "$(( ($1 * 2 + 1) * WIDTH / 640 )) $(( ($2 * 2 + 1) * HEIGHT / 400 ))"; }
cross_move() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(cross_at "$1" "$2")
  sleep 0.3
}
cross_click() { xdotool mousedown "$1"; sleep 0.3; xdotool mouseup "$1"; sleep 0.3; }

# cross_mouse_clicks: the mouse example's clicks, left at picture pixel
# (60, 50) and right at (250, 140), the pointer ending at (300, 20).
cross_mouse_clicks() {
  cross_move 40 30
  cross_move 60 50; cross_click 1
  cross_move 250 140; cross_click 3
  cross_move 300 20
  sleep 0.5
}

# cross_esc HOLD: Esc held for HOLD seconds.
cross_esc() { xdotool keydown Escape; sleep "$1"; xdotool keyup Escape; }

# cross_esc_until_ended HOLD: Esc (held HOLD seconds) every 0.7 s, up to 30
# times, until cross_pid has ended; then its status. One still running after
# that is stopped, and fails.
cross_esc_until_ended() {
  for _ in $(seq 30); do
    kill -0 "$cross_pid" 2>/dev/null || break
    cross_esc "$1"
    sleep 0.7
  done
  local status=0
  if kill -0 "$cross_pid" 2>/dev/null; then
    echo "still running after 30 times Esc; the window with the keyboard: $(timeout 5 xdotool getwindowfocus getwindowname 2>&1)"
    kill "$cross_pid" 2>/dev/null || true
    status=1
  fi
  wait "$cross_pid" || status=$?
  cross_pid=""
  return "$status"
}
