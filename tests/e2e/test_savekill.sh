#!/usr/bin/env bash
# The real program killed (SIGKILL) at random moments of saving a large file: after each kill the
# file and its backup are each the old or the new version byte for byte, and the folder holds
# nothing else (a helper name of the save at most now and then, in the instant between naming the
# complete file and renaming it); the next save that runs to its end leaves the two files alone.
# Then the same on a file system without unnamed files (a preloaded library refuses O_TMPFILE),
# where every kill during the write leaves a helper file that the next save must remove.
source "$(dirname "$0")/lib.sh"
# A failure also shows what the program printed.
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/app.log" ] && sed 's/^/program: /' "$WORK/app.log" >&2; exit 1; }
TARNEX="$(realpath "$PROGRAM")"
DIR="$WORK/Texte"
FILE="$DIR/Brief.txt"
BACKUP="$DIR/Brief.~tx"
mkdir -p "$DIR"
# About 30 MB of CR LF lines, saved in the CR LF form: each save only puts one more "X" in front.
# (CR LF, as the edit area holds them: with LF breaks, the room for typing beyond the opened size
# would be used up by the line breaks alone.)
awk 'BEGIN { for (i = 0; i < 440000; i++) printf "Zeile mit etwas Text dahinter, damit das Speichern eine Weile dauert\r\n" }' >"$WORK/base"
BASE_SIZE="$(stat -c %s "$WORK/base")"
cp "$WORK/base" "$FILE"
start_x

cat >"$WORK/notmpfile.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
int open(const char* path, int flags, ...) {
    static int (*real)(const char*, int, ...);
    if (!real) real = dlsym(RTLD_NEXT, "open");
    va_list args;
    va_start(args, flags);
    int mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, int) : 0;
    va_end(args);
    if ((flags & O_TMPFILE) == O_TMPFILE) { errno = EOPNOTSUPP; return -1; }
    return real(path, flags, mode);
}
EOF
cc -shared -fPIC -O1 -o "$WORK/notmpfile.so" "$WORK/notmpfile.c" -ldl || fail "the preload library does not build"

# Generation of a version: the number of X in front of the base text; -1 for no file.
generation() {
    [ -f "$1" ] || { echo -1; return; }
    local size k
    size="$(stat -c %s "$1")"
    k=$((size - BASE_SIZE))
    if [ "$k" -ge 0 ] && [ "$(head -c "$k" "$1" | tr -d X | wc -c)" = 0 ] && cmp -s -i "$k:0" "$1" "$WORK/base"; then
        echo "$k"
    else
        echo "damaged"
    fi
}
helpers() { ls -A "$DIR" | grep -v -x -e 'Brief.txt' -e 'Brief.~tx' || true; }

FILE_GEN=0
BACKUP_GEN=-1
# One save: opens the file, types X, saves; kills the program $1 seconds after Ctrl+S ("" = no kill).
save_once() {
    start_app "$FILE"
    for _ in $(seq 100); do [ "$(window_title)" = "TARNEX  $FILE" ] && break; sleep 0.1; done
    [ "$(window_title)" = "TARNEX  $FILE" ] || fail "title is '$(window_title)'"
    # Tab moves to the format box, Home picks CR+LF, Shift+Tab goes back.
    xdotool key Tab; sleep 0.2; xdotool key Home; sleep 0.2; xdotool key shift+Tab; sleep 0.2
    xdotool key ctrl+Home
    xdotool type --delay 30 "X"
    sleep 0.3
    xdotool key ctrl+s
    SAVE_STARTED="$(date +%s%N)"
    if [ -n "$1" ]; then
        sleep "$1"
        kill -KILL "$APP_PID"
        wait_exit
    else
        for _ in $(seq 3000); do [ "$(stat -c %s "$FILE")" = $((BASE_SIZE + FILE_GEN + 1)) ] && [ -z "$(helpers)" ] && break; sleep 0.002; done
        SAVE_TOOK_MS=$((($(date +%s%N) - SAVE_STARTED) / 1000000))
        xdotool key alt+F4
        wait_exit
    fi
    local file backup
    file="$(generation "$FILE")"
    backup="$(generation "$BACKUP")"
    # Before the rename, after the rename but before the backup, or after both.
    case "$file $backup" in
        "$FILE_GEN $BACKUP_GEN" | "$((FILE_GEN + 1)) $BACKUP_GEN" | "$((FILE_GEN + 1)) $FILE_GEN") ;;
        *) fail "after a kill at ${1:-the end}: file $file, backup $backup (were $FILE_GEN, $BACKUP_GEN)" ;;
    esac
    echo "kill ${1:-none}: file $FILE_GEN->$file backup $BACKUP_GEN->$backup left: $(helpers | tr '\n' ' ')" >&2
    FILE_GEN="$file"
    BACKUP_GEN="$backup"
    local left
    left="$(helpers)"
    if [ -n "$left" ]; then
        grep -q -v -x -E '\.Brief\.(txt|~tx)\.(tarnex|backup)-[0-9a-z]{1,7}' <<<"$left" && fail "not a helper of the save: $left"
        LEFT_BEHIND=$((LEFT_BEHIND + 1))
    fi
}

# How long one save takes here (from the key to the renamed file), to spread the kills over it.
LEFT_BEHIND=0
save_once ""
[ "$LEFT_BEHIND" = 0 ] || fail "a save that ran to its end left: $(helpers)"
spread_ms=$((SAVE_TOOK_MS + SAVE_TOOK_MS / 4 + 5))
echo "one save takes ${SAVE_TOOK_MS} ms; kills within ${spread_ms} ms of the key"

delay_in() { local ms=$((RANDOM % spread_ms)); printf '%d.%03d' $((ms / 1000)) $((ms % 1000)); }

LEFT_BEHIND=0
for _ in $(seq 14); do save_once "$(delay_in)"; done
# The named instant lasts a few system calls: more than two hits in 14 kills is no chance.
[ "$LEFT_BEHIND" -le 2 ] || fail "$LEFT_BEHIND of 14 kills left helper files"
save_once ""
[ -z "$(helpers)" ] || fail "the next save left: $(helpers)"
echo "unnamed files: $LEFT_BEHIND of 14 kills left a helper name for a moment"

cat >"$WORK/notmpfile" <<EOF
#!/bin/sh
LD_PRELOAD='$WORK/notmpfile.so' exec '$TARNEX' "\$@"
EOF
chmod 755 "$WORK/notmpfile"
PROGRAM="$WORK/notmpfile"
LEFT_BEHIND=0
for _ in $(seq 6); do save_once "$(delay_in)"; done
save_once ""
[ -z "$(helpers)" ] || fail "without unnamed files the next save left: $(helpers)"
echo "named helper files: $LEFT_BEHIND of 6 kills left one, the next save removed them"
echo "ok"
