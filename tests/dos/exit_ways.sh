# The ways out of EXITS.COM, shared by the DOS checks (sourced, not run):
# return (R), pc_exit (X), a divide error (D) and an interrupt on a stack
# not ours (S), each with the status it must end with. DOSSTATE.COM reads
# the machine before and after each; DOS's shell makes a redirection's file
# even when the test before it fails, so each errorlevel test writes a file
# of its own.
EXIT_WAYS=(R:0 X:5 D:255 S:0)
EXIT_LEVELS=(1 5 6 7 255)

# exit_way_commands: appends to the array cmds the DOS commands that run
# every way out, each followed by its errorlevel tests and a DOSSTATE.COM.
exit_way_commands() {
  local want way level
  for want in "${EXIT_WAYS[@]}"; do
    way=${want%%:*}
    cmds+=("EXITS.COM $way > E$way.TXT")
    for level in "${EXIT_LEVELS[@]}"; do cmds+=("if errorlevel $level echo $level > L$way$level.TXT"); done
    cmds+=("DOSSTATE.COM > S$way.TXT")
  done
}

# exit_ways_check DIR: each way ended with its status and left the state
# DOSSTATE.COM read first (S0.TXT) as it was, and the divide error was told.
exit_ways_check() {
  local dir=$1 want way status level
  for want in "${EXIT_WAYS[@]}"; do
    way=${want%%:*} status=0
    for level in "${EXIT_LEVELS[@]}"; do [ -s "$dir/L$way$level.TXT" ] && status=$level; done
    [ "$status" = "${want#*:}" ] || { echo "EXITS $way ended with status $status, want ${want#*:}"; return 1; }
    cmp "$dir/S0.TXT" "$dir/S$way.TXT" || { echo "EXITS $way left DOS changed"; diff "$dir/S0.TXT" "$dir/S$way.TXT" | head; return 1; }
  done
  grep -q 'Divide error' "$dir/ED.TXT" || { echo "no message for the divide error"; return 1; }
}
