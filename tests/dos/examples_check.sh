#!/usr/bin/env bash
# The examples of key events and of the timer as DOS programs in DOSBox:
#   - TIMER.COM holds 70, 140 and 1000 Hz within 0.5% over 10 s each, as
#     timer channel 2 counts the time, with the BIOS's tick at 18.2 Hz
#     meanwhile; after it, and after it leaves by pc_exit and by a divide
#     error with its timer running, channel 0 is back in mode 3 at the BIOS's
#     rate and DOSSTATE.COM reads vectors, video mode and memory as before;
#   - KEYS.COM, in the DOSBox window under Xvfb, sees 10 instant taps of
#     Space through its latch and its queue, gets "asd" typed as text, and
#     sees A as A (it asks for no letter keypad).
#   examples_check.sh DOS_BUILD_DIR
# Without the DOS programs it is skipped (status 77), or fails when
# BUM_CROSS_REQUIRED=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
# shellcheck source=tests/support/cross_run.sh
. "$here/../support/cross_run.sh"
dos=$(realpath -m "$1")
for program in TIMER KEYS DOSSTATE; do
  [ -s "$dos/$program.COM" ] || cross_skip "no $program.COM in $dos (cmake --preset dos && cmake --build --preset dos)"
done
python3 "$scripts/dos_sizes.py" "$dos/TIMER.COM.map" "$dos/KEYS.COM.map"
work=$dos/examples-check
rm -rf "$work"
mkdir -p "$work/timer" "$work/keys"

echo "== the timer example: DOSBox"
cp "$dos/TIMER.COM" "$dos/DOSSTATE.COM" "$work/timer/"
bash "$scripts/dosbox_run.sh" "$work/timer" 150 max \
  'DOSSTATE.COM > S0.TXT' \
  'TIMER.COM > RATES.TXT' \
  'DOSSTATE.COM > S1.TXT' \
  'TIMER.COM /bios > B1.TXT' \
  'TIMER.COM /exit > X.TXT' \
  'if errorlevel 3 echo 3 > X3.TXT' \
  'DOSSTATE.COM > S2.TXT' \
  'TIMER.COM /bios > B2.TXT' \
  'TIMER.COM /divide > D.TXT' \
  'if errorlevel 255 echo 255 > D255.TXT' \
  'DOSSTATE.COM > S3.TXT' \
  'TIMER.COM /bios > B3.TXT' || { echo "DOSBox did not finish the timer runs"; exit 1; }
t=$work/timer
tr -d '\r' < "$t/RATES.TXT"
python3 - "$t" <<'EOF'
import re, sys
folder = sys.argv[1]
def text(name):
    with open("%s/%s" % (folder, name), "rb") as f:
        return f.read().decode("ascii", "replace").replace("\r", "")
LINE = re.compile(r"^(\w+)( Hz)?: (\d+) calls in (\d+) cycles, [\d.]+ Hz; BIOS (\d+) ticks, [\d.]+ Hz; clock (\d+) ms$", re.M)
rates = {m.group(1): m for m in LINE.finditer(text("RATES.TXT"))}
for hz in (70, 140, 1000):
    m = rates.get(str(hz))
    if not m:
        sys.exit("no line for %d Hz" % hz)
    calls, cycles, ticks = int(m.group(3)), int(m.group(4)), int(m.group(5))
    seconds = cycles / 1193182.0
    rate = calls / seconds
    if seconds < 10 or abs(rate - hz) > hz * 0.005:
        sys.exit("%d Hz: %.3f Hz over %.3f s" % (hz, rate, seconds))
    if abs(ticks - seconds * 18.2065) > 1.5:
        sys.exit("%d Hz: the BIOS's tick counted %d in %.3f s" % (hz, ticks, seconds))
    print("%d Hz: %.3f Hz over %.3f s, the BIOS's tick %d" % (hz, rate, seconds, ticks))
for name in ("B1.TXT", "B2.TXT", "B3.TXT"):
    b = text(name)
    m = LINE.search(b)
    if "channel 0: mode 3" not in b or not m:
        sys.exit("%s: %r" % (name, b))
    ticks, seconds = int(m.group(3)), int(m.group(4)) / 1193182.0
    if abs(ticks - seconds * 18.2065) > 1.5:
        sys.exit("%s: the BIOS's tick counted %d in %.3f s" % (name, ticks, seconds))
print("after each: channel 0 in mode 3, the BIOS's tick at 18.2 Hz")
EOF
[ -s "$t/X3.TXT" ] || { echo "TIMER /exit did not end with status 3"; exit 1; }
[ -s "$t/D255.TXT" ] && grep -q 'Divide error' "$t/D.TXT" || { echo "TIMER /divide did not end by a divide error"; exit 1; }
for s in S1 S2 S3; do
  cmp "$t/S0.TXT" "$t/$s.TXT" || { echo "the timer left DOS changed ($s)"; diff "$t/S0.TXT" "$t/$s.TXT" | head; exit 1; }
done
echo "return, pc_exit and a divide error with the timer in each leave vectors, video mode and memory as they were"

echo "== the key events example: DOSBox under Xvfb"
k=$work/keys
cp "$dos/KEYS.COM" "$k/"
trap cross_stop EXIT
cross_xvfb 800x600
DOSBOX_WINDOW=1 bash "$scripts/dosbox_run.sh" "$k" 60 max 'KEYS.COM > KEYS.TXT' &
cross_pid=$!
window=$(cross_window 'Program: *KEYS' 100)
[ -n "$window" ] || { echo "no DOSBox window running KEYS.COM"; exit 1; }
xdotool mousemove --window "$window" 320 200
xdotool windowfocus "$window" 2>/dev/null || true
sleep 1.5
# Each tap's press and release go out back to back: far inside one frame.
for _ in $(seq 10); do xdotool keydown space keyup space; sleep 0.15; done
sleep 0.3
for key in a s d; do xdotool keydown "$key"; sleep 0.08; xdotool keyup "$key"; sleep 0.1; done
sleep 0.3
cross_esc 0.2
for _ in $(seq 100); do kill -0 "$cross_pid" 2>/dev/null || break; sleep 0.1; done
wait "$cross_pid" || { echo "DOSBox did not end"; exit 1; }
cross_pid=""
out=$(tr -d '\r' < "$k/KEYS.TXT")
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -Eq '^space: held [0-9]+ latched 10 queued 10$' ||
  { echo "KEYS.COM did not see all 10 taps through its latch and its queue"; exit 1; }
printf '%s\n' "$out" | grep -q '^typed: .*asd$' || { echo "KEYS.COM did not get asd as text"; exit 1; }
printf '%s\n' "$out" | grep -q '^keys: 1e 1f 20 $' || { echo "KEYS.COM did not see A S D as A S D"; exit 1; }
echo "DOS key events: 10 taps seen through the latch and the queue; asd typed; A is A"
