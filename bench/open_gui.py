#!/usr/bin/env python3
"""Opening large files in the real program under Xvfb, beside SciTE on the same files.

Each program is started with one file on its command line and timed from the start of its process
until it has used no CPU for 0.7 s after its window showed the file (the start of that quiet
spell; a few milliseconds for a blinking caret do not count); its peak memory is the kernel's VmHWM. The two programs run in turn,
alternating which starts first, five runs each; the table gives medians and ratios.

Usage: open_gui.py PROGRAM WORKDIR [--runs N] [--size MB] [--only NAME[,NAME]] [--out FILE]
                   [--other LABEL=PROGRAM ...] [--no-scite]
Other builds of the editor given with --other join the same alternation, each with its own rows.
"""
import argparse
import glob
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

QUIET_SECONDS = 0.7
# CPU a process may use in the quiet spell and still count as idle: a blinking caret costs each
# program a millisecond or two every half second.
IDLE_ALLOWANCE_NS = 5_000_000
POLL_SECONDS = 0.005
RUN_TIMEOUT = 120.0

# German prose in code page 1252, the words of the editor's other benchmarks.
GERMAN_WORDS = [
    b"der", b"die", b"das", b"und", b"nicht", b"mit", b"f\xfcr", b"\xfcber", b"auf", b"zu", b"bei",
    b"Stra\xdfe", b"Gr\xf6\xdfe", b"M\xfcller", b"\xc4nderung", b"\xdcbersicht", b"\xd6ffnung",
    b"sch\xf6n", b"gem\xe4\xdf", b"Zeile", b"Zeilen", b"Datei", b"Dateien", b"Bruder", b"Editor",
    b"speichern", b"Text", b"Suche", b"Fenster", b"Men\xfc", b"Einstellung", b"Zeichen", b"Format",
    b"Drucker", b"L\xe4nge", b"Fu\xdf", b"wei\xdf", b"h\xe4ufig", b"Caf\xe9", b"\xe0", b"\xa7", b"12",
    b"1998", b"20\xb0C", b"5\xb5m", b"\xabso\xbb",
]
ASCII_WORDS = [w.translate(bytes.maketrans(b"\xfc\xf6\xe4\xdf\xc4\xd6\xdc\xe9\xe0\xa7\xb0\xb5\xab\xbb",
                                           b"uoasAOUeaSouAB")) for w in GERMAN_WORDS]
# Words of letters above 0x7F only (accented capitals and small letters of 1252).
NON_ASCII_WORDS = [bytes(random.Random(k).choices(range(0xC0, 0x100), k=3 + k % 6)) for k in range(40)]
ENDS = [b".", b",", b";", b":", b"!", b"?"]

# name, words, line break
SAMPLES = [
    ("ascii-crlf", ASCII_WORDS, b"\r\n"),
    ("german-crlf", GERMAN_WORDS, b"\r\n"),
    ("german-lf", GERMAN_WORDS, b"\n"),
    ("german-cr", GERMAN_WORDS, b"\r"),
    ("nonascii-crlf", NON_ASCII_WORDS, b"\r\n"),
    ("empty", None, b""),
]


def make_text(size, words, brk):
    """Lines of 0 to about 400 characters, 12 % empty, 8 % indented by four blanks, 3 % by a tab."""
    rnd = random.Random(1252)
    parts = []
    total = 0
    while total < size:
        kind = rnd.randrange(100)
        if kind < 12:
            parts.append(brk)
            total += len(brk)
            continue
        length = rnd.randint(20, 90) if kind < 93 else rnd.randint(100, 400)
        line = []
        n = 0
        if kind < 20:
            line.append(b"    ")
            n += 4
        elif kind < 23:
            line.append(b"\t")
            n += 1
        while n < length:
            w = rnd.choice(words)
            if rnd.randrange(100) < 10:
                w += rnd.choice(ENDS)
            line.append(w)
            line.append(b" ")
            n += len(w) + 1
        line[-1] = brk
        chunk = b"".join(line)
        parts.append(chunk)
        total += len(chunk)
    return b"".join(parts)[:size]


def make_samples(workdir, size):
    files = {}
    for name, words, brk in SAMPLES:
        path = os.path.join(workdir, f"open-{name}.txt")
        expected = 0 if words is None else size
        if not (os.path.exists(path) and os.path.getsize(path) == expected):
            with open(path + ".part", "wb") as f:
                if words is not None:
                    f.write(make_text(size, words, brk))
            os.replace(path + ".part", path)
        files[name] = path
    return files


def cpu_ns(pid):
    """CPU time of all threads of a process, in nanoseconds."""
    total = 0
    for stat in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(stat) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def window_shown(title_part, env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", re.escape(title_part)],
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return bool(found.stdout.strip())


def run_once(command, path, env):
    """Seconds from the start of the process until idle, and its peak memory in bytes."""
    title = os.path.basename(path)
    start = time.monotonic()
    log = tempfile.TemporaryFile()
    proc = subprocess.Popen(command + [path], env=env, stdout=subprocess.DEVNULL, stderr=log)
    try:
        samples = []  # (time, CPU ns)
        shown = False
        next_window_check = start
        while True:
            now = time.monotonic()
            if proc.poll() is not None:
                log.seek(0)
                said = log.read().decode(errors="replace")[-2000:]
                raise RuntimeError(f"{command[0]} ended with {proc.returncode} on {title}:\n{said}")
            if now - start > RUN_TIMEOUT:
                raise RuntimeError(f"{command[0]} did not become idle on {title}")
            cpu = cpu_ns(proc.pid)
            samples.append((now, cpu))
            if not shown and now >= next_window_check:
                shown = window_shown(title, env)
                next_window_check = time.monotonic() + 0.02
            # The quiet spell starts at the earliest sample since which the process used less
            # than the allowance.
            k = len(samples) - 1
            while k > 0 and cpu - samples[k - 1][1] < IDLE_ALLOWANCE_NS:
                k -= 1
            if shown and now - samples[k][0] >= QUIET_SECONDS:
                return samples[k][0] - start, peak_kb(proc.pid) * 1024
            time.sleep(POLL_SECONDS)
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGKILL)
        proc.wait()
        log.close()


def start_x():
    read_fd, write_fd = os.pipe()
    # -noreset: between two runs the server has no client, and a program connecting while it
    # reset after the last one could not open the display.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        raise RuntimeError("no X server")
    return xvfb, f":{number}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("workdir")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--size", type=int, default=100, help="MB (10^6 bytes) per file")
    parser.add_argument("--only", default="", help="sample names, comma-separated")
    parser.add_argument("--out", default="", help="also write the table to this file")
    parser.add_argument("--no-scite", action="store_true")
    parser.add_argument("--other", action="append", default=[], help="LABEL=PROGRAM, another build")
    args = parser.parse_args()

    size = args.size * 1000 * 1000
    files = make_samples(args.workdir, size)
    names = [n for n, _, _ in SAMPLES if not args.only or n in args.only.split(",")]

    xvfb, display = start_x()
    home = tempfile.mkdtemp(prefix="open-gui-")
    try:
        env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
        programs = [("Tarnex", [os.path.abspath(args.program)])]
        for other in args.other:
            label, _, path = other.partition("=")
            programs.append((label, [os.path.abspath(path)]))
        if not args.no_scite:
            # 8-bit mode: the bytes as they are, as our edit area holds them; a second start must
            # not hand its file to the first.
            programs.append(("SciTE", ["scite", "-code.page=0", "-check.if.already.open=0",
                                       "-save.session=0", "-save.recent=0"]))
        results = {}
        for name in names:
            for r in range(args.runs):
                # Each program starts first in turn.
                order = programs[r % len(programs):] + programs[:r % len(programs)]
                for label, command in order:
                    seconds, peak = run_once(command, files[name], env)
                    results.setdefault((name, label), []).append((seconds, peak))
                    print(f"{name:14} {label:10} run {r + 1}: {seconds:6.3f} s, peak {peak / 1e6:7.1f} MB",
                          file=sys.stderr, flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)

    lines = []
    header = "| file | size | program | s | SciTE s | /SciTE | peak MB | peak/size | SciTE peak MB |"
    lines.append(header)
    lines.append("|" + "|".join("---" for _ in range(header.count("|") - 1)) + "|")
    editors = [label for label, _ in programs if label != "SciTE"]
    for name in names:
        file_size = os.path.getsize(files[name])
        theirs = results.get((name, "SciTE"))
        for label in editors:
            ours = results[(name, label)]
            ours_s = statistics.median(s for s, _ in ours)
            ours_peak = statistics.median(p for _, p in ours)
            if theirs:
                ratio = f"{statistics.median(a[0] / b[0] for a, b in zip(ours, theirs)):.2f}"
                scite = f"{statistics.median(s for s, _ in theirs):.3f}"
                scite_peak = f"{statistics.median(p for _, p in theirs) / 1e6:.1f}"
            else:
                ratio = scite = scite_peak = "-"
            per_size = f"{ours_peak / file_size:.2f}" if file_size else "-"
            lines.append(f"| {name} | {file_size / 1e6:.0f} MB | {label} | {ours_s:.3f} | {scite} | {ratio} | "
                         f"{ours_peak / 1e6:.1f} | {per_size} | {scite_peak} |")
    table = "\n".join(lines)
    print(table)
    if args.out:
        with open(args.out, "w") as f:
            f.write(table + "\n")


if __name__ == "__main__":
    main()
