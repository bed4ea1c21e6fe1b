#!/usr/bin/env python3
"""Plays the rows of tests/fixtures/editkeys/rows.tsv into the edit control of Wine and prints the
rows with the text and selection it gave. Not part of the test suite: it needs wine, mingw-w64,
Xvfb and xdotool, and is run by hand when rows are added.

    tests/oracle/measure.py > new-rows.tsv
"""
import os, re, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
rows_file = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "fixtures", "editkeys", "rows.tsv")


def unescape(text):
    return re.sub(rb"\\(x[0-9a-fA-F]{2}|.)", lambda m: {b"r": b"\r", b"n": b"\n", b"t": b"\t", b"\\": b"\\"}.get(
        m.group(1), bytes([int(m.group(1)[1:], 16)]) if m.group(1).startswith(b"x") else m.group(1)),
        text.encode("ascii"))


def escape(data):
    out = []
    for byte in data:
        c = chr(byte)
        if c == "\r": out.append(r"\r")
        elif c == "\n": out.append(r"\n")
        elif c == "\t": out.append(r"\t")
        elif c == "\\": out.append(r"\\")
        elif 0x20 <= byte < 0x7f: out.append(c)
        else: out.append("\\x%02x" % byte)
    return "".join(out)


def expand(keys):
    out = []
    for key in keys.split():
        name, _, count = key.partition("*")
        out += [name] * int(count or 1)
    return out


def main():
    work = tempfile.mkdtemp()
    exe = os.path.join(work, "editbox.exe")
    subprocess.run(["x86_64-w64-mingw32-gcc", "-O1", "-municode", "-mwindows", "-o", exe,
                    os.path.join(here, "editbox.c")], check=True)
    env = dict(os.environ, WINEDEBUG="-all")
    for line in open(rows_file, encoding="ascii"):
        line = line.rstrip("\n")
        if line.startswith("#") or not line:
            print(line)
            continue
        name, start, keys = line.split("\t")[:3]
        source, result = os.path.join(work, "in.txt"), os.path.join(work, "out.txt")
        open(source, "wb").write(unescape(start).decode("cp1252").encode("utf-8"))
        if os.path.exists(result):
            os.remove(result)
        app = subprocess.Popen(["wine", exe, source, result], env=env)
        window = ""
        for _ in range(100):
            window = subprocess.run(["xdotool", "search", "--name", "^editbox$"], capture_output=True,
                                    text=True).stdout.split()
            if window:
                break
            time.sleep(0.1)
        window = window[0]
        time.sleep(0.5)
        if subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True).returncode:
            subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "--delay", "80"] + expand(keys) + ["F12"], check=True)
        for _ in range(50):
            if os.path.exists(result) and open(result, "rb").read().endswith(b"\n"):
                break
            time.sleep(0.1)
        data = open(result, "rb").read()
        text, _, sel = data[:-1].rpartition(b"\n")
        begin, end = (int(v) for v in sel.split())
        app.kill()
        app.wait()
        subprocess.run(["wineserver", "-k"], env=env)
        print("\t".join([name, start, keys, escape(text.decode("utf-8").encode("cp1252")), "%d %d" % (begin, end - begin)]))
        sys.stdout.flush()


main()
