#!/usr/bin/env bash
# Builds everything and runs every test: an optimised g++ build, then a clang
# build under AddressSanitizer and UndefinedBehaviorSanitizer (which also runs
# each fuzz target for a short, bounded time), then the web and DOS builds,
# and last the checks across targets on them (tests/web/, tests/dos/): the
# page played in headless Chromium, the DOS programs run in DOSBox.
#
# With 8 cores or more (or BUM_TEST_SIDE_BY_SIDE=1; =0 never) the stages
# that do not need each other run side by side: the release, web and DOS
# builds together; the sanitizer's build beside everything at a lower
# priority, and its suite after it; the release suite as soon as its build
# is done; the checks across targets as soon as the release, web and DOS
# builds are. With fewer, one stage after another. Either way each suite
# runs as many tests at once as there are cores, as far as the tests' CTest
# PROCESSORS allow. Each stage's output is printed when it ends (and kept in
# build/test-logs/); the time of each stage is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
side_by_side=${BUM_TEST_SIDE_BY_SIDE:-$(( jobs >= 8 ))}
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
start_ns=$(date +%s%N)
# The script's own output, for the table of times: a trap may run while a
# stage's output still goes to its log.
exec 3>&1

# stage NAME COMMAND...: COMMAND's output to $logs/NAME.log, printed whole
# when it ends (one stage's at a time); its start, end and status to
# $logs/NAME.time.
stage() {
  local name=$1 begin end status=0
  shift
  begin=$(date +%s%N)
  "$@" > "$logs/$name.log" 2>&1 || status=$?
  end=$(date +%s%N)
  echo "$begin $end $status" > "$logs/$name.time"
  {
    echo "== $name: $(( (end - begin) / 1000000000 )) s$([ "$status" = 0 ] || echo ", failed ($status)")"
    cat "$logs/$name.log"
  } | flock "$logs/print.lock" cat
  return "$status"
}

times() {
  exec 1>&3
  echo "== stage times (seconds from the start)"
  printf '%-18s %6s %6s %6s  %s\n' stage begin end took status
  local f begin end status
  for f in "$logs"/*.time; do
    [ -e "$f" ] || continue
    read -r begin end status < "$f"
    printf '%s %-18s %6.1f %6.1f %6.1f  %s\n' "$begin" "$(basename "$f" .time)" \
      "$(( (begin - start_ns) / 1000000 ))e-3" "$(( (end - start_ns) / 1000000 ))e-3" \
      "$(( (end - begin) / 1000000 ))e-3" "$([ "$status" = 0 ] && echo ok || echo "failed ($status)")"
  done | sort -n | cut -d' ' -f2-
  printf '%-18s %6s %6s %6.1f  on %d cores\n' total "" "" "$(( ($(date +%s%N) - start_ns) / 1000000 ))e-3" "$jobs"
}
trap times EXIT
# Ctrl-C or a TERM stops the stages running in the background too (a
# script's background jobs ignore Ctrl-C): they are in this script's process
# group when it leads one, as it does when started from a shell.
stop() {
  trap '' INT TERM
  [ "$(ps -o pgid= -p $$ | tr -d ' ')" != "$$" ] || kill -TERM -- -$$
  exit 130
}
trap stop INT TERM

build() {  # PRESET
  cmake --preset "$1" > /dev/null && cmake --build --preset "$1" -j "$jobs"
}
# A build below the others' priority: it takes what the others leave. (Not
# a suite: its tests that play sound or drive a window must not wait.)
low() { ( renice -n 10 "$BASHPID" > /dev/null; "$@" ); }

stage deps bash scripts/deps.sh

if [ "$side_by_side" != 1 ]; then
  for preset in release sanitize; do
    stage "$preset build" build "$preset" || exit 1
    stage "$preset tests" ctest --preset "$preset" -j "$jobs" || exit 1
  done
  stage "web build" build web || exit 1
  stage "dos build" build dos || exit 1
  BUM_CROSS_REQUIRED=1 stage "cross tests" ctest --preset cross -j "$jobs" || exit 1
  exit 0
fi

failed=0
# The sanitizer's build and its suite, beside everything else.
( low stage "sanitize build" build sanitize && stage "sanitize tests" ctest --preset sanitize -j "$jobs" ) &
sanitize=$!
stage "web build" build web & web=$!
stage "dos build" build dos & dos=$!
# In the background too, so that a TERM is seen at once (bash waits for a
# command in the foreground to end before it runs a trap).
stage "release build" build release & release_build=$!
if wait "$release_build"; then
  stage "release tests" ctest --preset release -j "$jobs" & release=$!
  if wait "$web" && wait "$dos"; then
    BUM_CROSS_REQUIRED=1 stage "cross tests" ctest --preset cross -j "$jobs" & cross=$!
    wait "$cross" || failed=1
  else
    failed=1
  fi
  wait "$release" || failed=1
else
  failed=1
  wait "$web" || true
  wait "$dos" || true
fi
wait "$sanitize" || failed=1
exit "$failed"
