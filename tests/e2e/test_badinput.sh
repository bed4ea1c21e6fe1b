#!/usr/bin/env bash
# The real program given a FIFO, /dev/zero and a folder on its command line, and a file it may not read.
source "$(dirname "$0")/lib.sh"
mkfifo "$WORK/fifo"
mkdir "$WORK/ordner"
printf 'gut' >"$WORK/gut.txt"
start_x

no_error_box() { ! xdotool search --onlyvisible --name '^Tarnex$' >/dev/null 2>&1; }

# None of them is a file: nothing is opened, nothing is waited for, no message.
start_app "$WORK/fifo" /dev/zero "$WORK/ordner"
sleep 1
[ "$(window_title)" = "TARNEX  noname" ] || fail "title is '$(window_title)'"
no_error_box || fail "a message box came up"
# Nobody holds the FIFO open for reading, so a writer finds no reader and waits.
if timeout 1 sh -c "printf x >'$WORK/fifo'"; then fail "the program opened the FIFO"; fi
# The window still answers: typing makes the document modified, so closing asks first.
xdotool type --delay 30 "x"
xdotool key alt+F4
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Bestätigung$' >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --onlyvisible --name '^Bestätigung$' >/dev/null 2>&1 || fail "no close question: the window does not answer"
xdotool key alt+n
wait_exit

# A file behind them is still opened.
start_app "$WORK/fifo" /dev/zero "$WORK/ordner" "$WORK/gut.txt"
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $WORK/gut.txt" ] && break; sleep 0.1; done
[ "$(window_title)" = "TARNEX  $WORK/gut.txt" ] || fail "the file after them was not opened: title '$(window_title)'"
xdotool key alt+F4
wait_exit

# A file that exists but may not be read: the error box, and the window stays as it was.
# Root reads any file, so the program then runs as a normal user with a settings folder of its own.
printf 'geheim' >"$WORK/geheim.txt"
chmod 000 "$WORK/geheim.txt"
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$WORK"
    mkdir "$WORK/config-nobody"
    chown 65534:65534 "$WORK/config-nobody"
    cat >"$WORK/als-nobody" <<EOF
#!/bin/sh
XDG_CONFIG_HOME='$WORK/config-nobody' HOME='$WORK/config-nobody' exec setpriv --reuid=65534 --regid=65534 --clear-groups '$PROGRAM' "\$@"
EOF
    chmod 755 "$WORK/als-nobody"
    PROGRAM="$WORK/als-nobody"
fi
start_app "$WORK/geheim.txt"
[ "$(id -u)" != 0 ] || [ "$(ps -o uid= -p "$APP_PID" | tr -d ' ')" = 65534 ] || fail "the program does not run as a normal user"
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Tarnex$' >/dev/null 2>&1 && break; sleep 0.1; done
no_error_box && fail "no error box for the unreadable file"
[ "$(window_title)" = "TARNEX  noname" ] || fail "title is '$(window_title)'"
xdotool key Return
for _ in $(seq 50); do no_error_box && break; sleep 0.1; done
no_error_box || fail "the error box did not close"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
xdotool windowfocus --sync "$WINDOW"
xdotool key alt+F4
wait_exit
[ "$(stat -c '%s %a' "$WORK/geheim.txt")" = "6 0" ] || fail "the unreadable file was changed"
echo "ok"
