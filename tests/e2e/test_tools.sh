#!/usr/bin/env bash
# The real program under X: the calculator and the command interpreter from the Programme menu, with test programs on PATH; the boxes when none is there; no started program is left a zombie.
source "$(dirname "$0")/lib.sh"
start_x

BIN="$WORK/bin"
mkdir -p "$BIN"
# Test programs that note how they ran and then keep running a little, as real ones would.
for name in galculator x-terminal-emulator; do
    cat >"$BIN/$name" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$0" "\$@" >"$WORK/$name.ran"
/bin/sleep 1
SCRIPT
    chmod +x "$BIN/$name"
done

wait_file() {
    for _ in $(seq 50); do [ -s "$1" ] && return 0; sleep 0.1; done
    fail "$1 was not written"
}
wait_visible() {
    for _ in $(seq 50); do xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0; sleep 0.1; done
    fail "window '$1' did not appear"
}
wait_gone() {
    for _ in $(seq 50); do xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0; sleep 0.1; done
    fail "window '$1' stayed open"
}
zombies() { ps --ppid "$APP_PID" -o stat= | grep -c '^Z' || true; }

# The program sees a PATH of the test programs only; exec keeps the process the tests watch.
unset COMSPEC
export SHELL=/bin/sh
printf '#!/bin/sh\nPATH="%s" exec "%s" "$@"\n' "$BIN" "$PROGRAM" >"$WORK/tarnex-with-path"
chmod +x "$WORK/tarnex-with-path"
PROGRAM="$WORK/tarnex-with-path"
start_app

xdotool key alt+p
sleep 0.3
xdotool key r
wait_file "$WORK/galculator.ran"
[ "$(head -n1 "$WORK/galculator.ran")" = "$BIN/galculator" ] || fail "calculator: $(cat "$WORK/galculator.ran")"

xdotool key alt+p
sleep 0.3
xdotool key o
wait_file "$WORK/x-terminal-emulator.ran"
[ "$(tail -n +2 "$WORK/x-terminal-emulator.ran" | tr '\n' ' ')" = "-e /bin/sh " ] ||
    fail "terminal: $(cat "$WORK/x-terminal-emulator.ran")"

# Both programs end after a second; the editor collects them without being asked.
sleep 3
[ "$(zombies)" = 0 ] || fail "ended programs left as zombies: $(ps --ppid "$APP_PID" -o pid=,stat=,comm=)"
xdotool search --onlyvisible --name '^Fehler$' >/dev/null 2>&1 && fail "an error box showed after a good start"

# Without a calculator: the shell start's box, then the calculator command's own.
rm "$BIN/galculator"
xdotool key alt+p
sleep 0.3
xdotool key r
wait_visible '^Fehler$'
first="$(xdotool search --onlyvisible --name '^Fehler$' | head -n1)"
xdotool key Return
second=
for _ in $(seq 50); do
    second="$(xdotool search --onlyvisible --name '^Fehler$' 2>/dev/null | grep -vx "$first" | head -n1 || true)"
    [ -n "$second" ] && break
    sleep 0.1
done
[ -n "$second" ] || fail "the second box did not show"
xdotool key Return
wait_gone '^Fehler$'
kill -0 "$APP_PID" || fail "the program ended"
echo "PASS"
