#!/usr/bin/env bash
# The real program under X: a file with mixed breaks from the command line, saved with Ctrl+S in
# each form of the format box, then closed with unsaved changes and "&Ja".
source "$(dirname "$0")/lib.sh"
FIXTURES="$TARNEX_SOURCE_DIR/tests/fixtures/lineendings"
mkdir -p "$WORK/Texte"
FILE="$WORK/Texte/Brief.txt"
cp "$FIXTURES/mixed.txt" "$FILE"
mkfifo "$WORK/fifo"
start_x
# Arguments that name no regular file are skipped without a message (a FIFO must not hang the start).
start_app "$WORK/fehlt.txt" "$WORK/fifo" "$WORK/Texte" "$FILE"
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $FILE" ] && break; sleep 0.1; done
[ "$(window_title)" = "TARNEX  $FILE" ] || fail "title is '$(window_title)'"
xdotool search --name '^Datei Öffnen$' >/dev/null 2>&1 && fail "a warning was shown for an argument"

# Waits until the file holds the expected bytes: $1 the file, $2 a file with the expected bytes.
expect_bytes() {
    for _ in $(seq 50); do cmp -s "$1" "$2" && return 0; sleep 0.1; done
    fail "$(basename "$1") differs from $(basename "$2"): $(cmp "$1" "$2" 2>&1)"
}

xdotool key ctrl+Home
xdotool type --delay 30 "X"
sleep 0.3
# Tab moves to the format box, where Home/Down pick an entry; Shift+Tab goes back.
choose_format() {
    xdotool key Tab
    sleep 0.2
    xdotool key "$@"
    sleep 0.2
    xdotool key shift+Tab
    sleep 0.2
}
previous=""
for form in crlf lf cr; do
    case "$form" in
        crlf) choose_format Home ;;
        *) choose_format Down ;;
    esac
    { printf 'X'; cat "$FIXTURES/mixed.$form"; } >"$WORK/expected.$form"
    xdotool key ctrl+s
    expect_bytes "$FILE" "$WORK/expected.$form"
    # The version before this save became the backup.
    if [ -n "$previous" ]; then expect_bytes "$WORK/Texte/Brief.~tx" "$WORK/expected.$previous"; fi
    previous="$form"
done
[ "$(ls -A "$WORK/Texte" | sort | tr '\n' ' ')" = "Brief.txt Brief.~tx " ] \
    || fail "unexpected files: $(ls -A "$WORK/Texte")"

# Unsaved changes at closing: the question names the file; "&Ja" saves in the form shown (CR).
xdotool type --delay 30 "Y"
sleep 0.3
xdotool key alt+F4
for _ in $(seq 50); do xdotool search --name '^Bestätigung$' >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name '^Bestätigung$' >/dev/null 2>&1 || fail "no close question"
[ -n "${TARNEX_SCREENSHOT:-}" ] && screenshot "$TARNEX_SCREENSHOT"
xdotool key alt+j
wait_exit
{ printf 'XY'; cat "$FIXTURES/mixed.cr"; } >"$WORK/expected.final"
expect_bytes "$FILE" "$WORK/expected.final"
echo "ok"
