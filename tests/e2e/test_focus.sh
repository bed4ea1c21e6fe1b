#!/usr/bin/env bash
# The real program under X: after a modal window closes, the edit area has the focus again, so
# the text typed next reaches the document. First two error boxes in a row: the calculator command
# with nothing on PATH shows the shell start's box and then its own, each closed with Enter. Then
# each dialog of the program, closed with Esc.
source "$(dirname "$0")/lib.sh"
FILE="$WORK/Fokus.txt"
printf 'abc\n' >"$FILE"
start_x

printf '#!/bin/sh\nPATH= exec "%s" "$@"\n' "$PROGRAM" >"$WORK/tarnex-without-path"
chmod +x "$WORK/tarnex-without-path"
PROGRAM="$WORK/tarnex-without-path"
start_app "$FILE"
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $FILE" ] && break; sleep 0.1; done

# The windows of the program that show, besides the main window.
others() { xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx "$WINDOW" || true; }
wait_other() {
    local window=
    for _ in $(seq 50); do
        window="$(others | grep -vxF -e "${1:-none}" | head -n1 || true)"
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "$2 did not show"
    OTHER="$window"
}
wait_none() {
    for _ in $(seq 50); do [ -z "$(others)" ] && break; sleep 0.1; done
    [ -z "$(others)" ] || fail "$1 stayed open"
    sleep 0.5
}
# Types a letter and saves: the file must start with everything typed so far.
TYPED=
expect_typing_arrives() {
    TYPED="$TYPED$2"
    xdotool type --delay 40 "$2"
    sleep 0.2
    xdotool key ctrl+s
    printf '%sabc\n' "$TYPED" >"$WORK/expected"
    for _ in $(seq 50); do cmp -s "$FILE" "$WORK/expected" && return 0; sleep 0.1; done
    fail "after $1 saved '$(od -c "$FILE" | head -n3)': the typing went elsewhere"
}

xdotool key alt+p
sleep 0.3
xdotool key r
wait_other "" "the first error box"
xdotool key Return
wait_other "$OTHER" "the second error box"
xdotool key Return
wait_none "an error box"
expect_typing_arrives "two error boxes" X

# Each dialog: the keys that open it (menus by their letters, entries without one by arrows).
dialogs=(
    "the open dialog|ctrl+o"
    "the printer set-up|alt+d Down Down Down Down Down Down Return"
    "the font dialog|alt+o s"
    "the connect dialog|alt+o Down Return"
    "the disconnect dialog|alt+o Down Down Return"
    "the settings|alt+o e"
    "the program information|alt+h i"
)
letters=(a b c d e f g)
for i in "${!dialogs[@]}"; do
    name="${dialogs[$i]%%|*}"
    read -r -a keys <<<"${dialogs[$i]#*|}"
    xdotool key --delay 150 "${keys[@]}"
    wait_other "" "$name"
    sleep 0.5
    xdotool key Escape
    wait_none "$name"
    expect_typing_arrives "$name" "${letters[$i]}"
done
echo "ok"
