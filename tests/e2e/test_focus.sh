#!/usr/bin/env bash
# The real program under X: after two error boxes in a row the edit area has the focus again. The
# calculator command with nothing on PATH shows the shell start's box and then its own; each is
# closed with Enter, and the text typed afterwards must reach the document.
source "$(dirname "$0")/lib.sh"
FILE="$WORK/Fokus.txt"
printf 'abc\n' >"$FILE"
start_x

printf '#!/bin/sh\nPATH= exec "%s" "$@"\n' "$PROGRAM" >"$WORK/tarnex-without-path"
chmod +x "$WORK/tarnex-without-path"
PROGRAM="$WORK/tarnex-without-path"
start_app "$FILE"
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $FILE" ] && break; sleep 0.1; done

boxes() { xdotool search --onlyvisible --name '^Fehler$' 2>/dev/null || true; }
# Waits for a box other than the ones given, and closes it with Enter.
close_next_box() {
    local box=
    for _ in $(seq 50); do
        box="$(boxes | grep -vxF -e "${1:-none}" | head -n1 || true)"
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no further error box showed"
    xdotool key Return
    CLOSED="$box"
}

xdotool key alt+p
sleep 0.3
xdotool key r
close_next_box
close_next_box "$CLOSED"
for _ in $(seq 50); do [ -z "$(boxes)" ] && break; sleep 0.1; done
[ -z "$(boxes)" ] || fail "an error box stayed open"
sleep 0.5

xdotool type --delay 40 "X"
sleep 0.2
xdotool key ctrl+s
printf 'Xabc\n' >"$WORK/expected"
for _ in $(seq 50); do cmp -s "$FILE" "$WORK/expected" && break; sleep 0.1; done
cmp -s "$FILE" "$WORK/expected" || fail "saved '$(od -c "$FILE" | head -n3)': the typing went elsewhere"
echo "ok"
