#!/usr/bin/env bash
# The real program saving at its edges: started under a file size limit (prlimit), on the rename
# path and in place (a second hard link), the save fails with the message of its form, the program
# lives on with the text still modified, and nothing is left behind; a symbolic link at the
# backup's name is replaced itself, never written through.
source "$(dirname "$0")/lib.sh"
# A failure also shows what the program printed.
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/app.log" ] && sed 's/^/program: /' "$WORK/app.log" >&2; exit 1; }
TARNEX="$(realpath "$PROGRAM")"
mkdir -p "$WORK/Texte"
cd "$WORK/Texte"
start_x

# Starts the program under a file size limit of 100000 bytes, set from outside before it runs
# (the soft limit only, so that it can be lifted from outside later).
cat >"$WORK/limited" <<EOF
#!/bin/sh
exec prlimit --fsize=100000:unlimited '$TARNEX' "\$@"
EOF
chmod 755 "$WORK/limited"

# 600 KB of lines with LF breaks, so the LF form writes them back unchanged.
for i in $(seq 12000); do printf 'Zeile %05d mit etwas Text dahinter, fuer die Grenze\n' "$i"; done >"$WORK/original"
[ "$(stat -c %s "$WORK/original")" -gt 500000 ] || fail "the test file is too small"

error_box() { xdotool search --onlyvisible --name '^Tarnex$' 2>/dev/null | head -n1; }
# The save's own error box comes up (its text, the errno table's, is checked by the unit tests;
# TARNEX_SCREENSHOT_DIR keeps a picture of each) and closes with Return.
expect_error_box() {
    local box=""
    for _ in $(seq 100); do box="$(error_box)"; [ -n "$box" ] && break; sleep 0.1; done
    [ -n "$box" ] || fail "no error box ($1)"
    [ -n "${TARNEX_SCREENSHOT_DIR:-}" ] && screenshot "$TARNEX_SCREENSHOT_DIR/$1.png"
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    sleep 0.3
    xdotool key Return
    for _ in $(seq 50); do [ -z "$(error_box)" ] && break; sleep 0.1; done
    [ -z "$(error_box)" ] || fail "the error box did not close"
}
# Tab moves to the format box, where Home/Down pick an entry; Shift+Tab goes back.
choose_format() {
    xdotool key Tab; sleep 0.2; xdotool key "$@"; sleep 0.2; xdotool key shift+Tab; sleep 0.2
}
listing() { ls -A "$WORK/Texte" | sort | tr '\n' ' '; }
open_limited() {
    PROGRAM="$WORK/limited"
    start_app "$WORK/Texte/$1"
    for _ in $(seq 100); do [ "$(window_title)" = "TARNEX  $WORK/Texte/$1" ] && break; sleep 0.1; done
    [ "$(window_title)" = "TARNEX  $WORK/Texte/$1" ] || fail "title is '$(window_title)'"
    [ "$(awk '/^Max file size/ {print $4}' "/proc/$APP_PID/limits")" = 100000 ] || fail "no file size limit"
    xdotool key ctrl+Home
    xdotool type --delay 30 "X"
    sleep 0.3
}

# The rename path, in the LF form the window starts with and in the CR LF form.
cp "$WORK/original" Brief.txt
open_limited Brief.txt
xdotool key ctrl+s
expect_error_box rename-lf
choose_format Home
xdotool key ctrl+s
expect_error_box rename-crlf
kill -0 "$APP_PID" 2>/dev/null || fail "the program died"
cmp -s Brief.txt "$WORK/original" || fail "Brief.txt changed"
[ "$(listing)" = "Brief.txt " ] || fail "left behind: $(listing)"
# Still modified: closing asks; "Abbrechen" keeps the window.
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
xdotool key alt+F4
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Bestätigung$' >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --onlyvisible --name '^Bestätigung$' >/dev/null 2>&1 || fail "no close question: the text is not modified"
[ -n "${TARNEX_SCREENSHOT:-}" ] && screenshot "$TARNEX_SCREENSHOT"
xdotool key Escape
sleep 0.5
# With the limit lifted from outside the same save goes through: the failures were the save's own.
prlimit --pid "$APP_PID" --fsize=unlimited
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
xdotool key ctrl+s
{ printf 'X'; sed 's/$/\r/' "$WORK/original"; } >"$WORK/expected"
for _ in $(seq 100); do cmp -s Brief.txt "$WORK/expected" && break; sleep 0.1; done
cmp -s Brief.txt "$WORK/expected" || fail "the save without the limit did not write the text"
cmp -s Brief.~tx "$WORK/original" || fail "no backup of the old text"
[ "$(listing)" = "Brief.txt Brief.~tx " ] || fail "left behind: $(listing)"
xdotool key alt+F4
wait_exit

# In place: the file has a second name, so it is written itself; the old bytes come back.
rm -f Brief.txt Brief.~tx
cp "$WORK/original" Zweit.txt
ln Zweit.txt Zweitname.txt
open_limited Zweit.txt
xdotool key ctrl+s
expect_error_box in-place-lf
kill -0 "$APP_PID" 2>/dev/null || fail "the program died in place"
cmp -s Zweit.txt "$WORK/original" || fail "Zweit.txt changed"
[ "$(stat -c %h Zweit.txt)" = 2 ] || fail "the hard link was parted"
[ "$(listing)" = "Zweit.txt Zweitname.txt " ] || fail "left behind: $(listing)"
kill "$APP_PID"; wait_exit

# A symbolic link at the backup's name of a file saved in place: the link goes, its target stays.
rm -f Zweit.txt Zweitname.txt
printf 'alt\n' >Brief.txt
ln Brief.txt Zweitname.txt
printf 'wertvoll' >wertvoll.txt
ln -s wertvoll.txt Brief.~tx
PROGRAM="$TARNEX"
start_app "$WORK/Texte/Brief.txt"
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $WORK/Texte/Brief.txt" ] && break; sleep 0.1; done
xdotool key ctrl+End
xdotool type --delay 30 "neu"
sleep 0.3
xdotool key ctrl+s
for _ in $(seq 50); do [ "$(cat Brief.txt)" = "$(printf 'alt\nneu')" ] && break; sleep 0.1; done
[ "$(cat Brief.txt)" = "$(printf 'alt\nneu')" ] || fail "Brief.txt holds '$(cat Brief.txt)'"
cmp -s Brief.txt Zweitname.txt || fail "not saved in place"
[ "$(cat wertvoll.txt)" = wertvoll ] || fail "the link's target was overwritten: '$(cat wertvoll.txt)'"
[ ! -L Brief.~tx ] && [ "$(cat Brief.~tx)" = alt ] || fail "the backup is not the old text in a file of its own"
[ "$(listing)" = "Brief.txt Brief.~tx Zweitname.txt wertvoll.txt " ] || fail "left behind: $(listing)"
xdotool key alt+F4
wait_exit
echo "ok"
