#!/usr/bin/env bash
# The real program under X: Ctrl+F, typing the search text, F3 in the dialog and in the window, the warning.
source "$(dirname "$0")/lib.sh"
start_x

DOC="$WORK/doc.txt"
printf 'eins zwei drei zwei\r\n' >"$DOC"
start_app "$DOC"
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $DOC" ] && break; sleep 0.1; done
[ "$(window_title)" = "TARNEX  $DOC" ] || fail "document not opened: '$(window_title)'"

wait_visible() {
    for _ in $(seq 50); do xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0; sleep 0.1; done
    fail "window '$1' did not appear"
}
wait_gone() {
    for _ in $(seq 50); do xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0; sleep 0.1; done
    fail "window '$1' stayed open"
}

# The search text typed into the dialog; F3 there closes it and selects the first hit, which the
# next typed character replaces.
xdotool key ctrl+f
wait_visible '^Suchen$'
xdotool type --delay 30 "ZWEI"
xdotool key F3
wait_gone '^Suchen$'
sleep 0.3
xdotool type --delay 30 "2"

# F3 in the main window goes on to the next occurrence.
xdotool key F3
sleep 0.3
xdotool type --delay 30 "4"

# No further occurrence: the warning box, closed with Enter.
xdotool key F3
wait_visible '^Suchen$'
xdotool key Return
wait_gone '^Suchen$'

xdotool key ctrl+s
for _ in $(seq 50); do [ "$(cat "$DOC")" = "eins 2 drei 4" ] && break; sleep 0.1; done
[ -n "${TARNEX_SCREENSHOT:-}" ] && screenshot "$TARNEX_SCREENSHOT"
[ "$(od -An -c "$DOC" | tr -s ' ')" = "$(printf 'eins 2 drei 4\n' | od -An -c | tr -s ' ')" ] ||
    fail "saved text is '$(od -An -c "$DOC")'"

xdotool key alt+F4
wait_exit
echo "ok"
