#!/usr/bin/env python3
"""Resident memory of the game, windowed and headless: at the first frame, and over a 30 s walk.

Each run is sampled from /proc while it plays; the figure is the peak resident set, and beside it where
that peak lies (from /proc/PID/smaps at the largest sample): the heap and other anonymous memory, and
each file mapped in (the game, Mesa's driver and its LLVM, the other libraries), largest first.

    python3 bench/memory.py [--game build/release/nightshift] [--top 8]

Windowed runs need a display; without one it runs itself under xvfb-run. Not part of ./test.
"""

import argparse
import collections
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# Thirty seconds of play from the spawn: walking along the store and turning now and then.
WALK_SECONDS = 30.0


def walk_script(path):
    lines = ["2.5 move 0 1"]
    t = 3.0
    while t < 2.5 + WALK_SECONDS:
        lines.append(f"{t:.2f} look 120 0")
        t += 1.5
    lines.append(f"{2.5 + WALK_SECONDS:.2f} move 0 0")
    with open(path, "w", encoding="utf-8") as file:
        file.write("\n".join(lines) + "\n")


def resident_kb(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="utf-8") as file:
            for line in file:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def breakdown(pid):
    """Resident kB by mapping: the file's name, or [heap], [stack], anonymous."""
    sizes = collections.Counter()
    name = None
    try:
        with open(f"/proc/{pid}/smaps", encoding="utf-8") as file:
            for line in file:
                fields = line.split()
                if "-" in fields[0] and len(fields) >= 5:
                    name = os.path.basename(fields[5]) if len(fields) > 5 else "anonymous"
                elif fields[0] == "Rss:":
                    sizes[name] += int(fields[1])
    except OSError:
        return None
    return sizes


def measure(command, env):
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak, parts = 0, collections.Counter()
    while process.poll() is None:
        now = resident_kb(process.pid)
        if now > peak:
            found = breakdown(process.pid)
            if found is not None:
                peak, parts = now, found
        time.sleep(0.02)
    error = process.stderr.read().decode(errors="replace")
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{error}")
    return peak / 1024.0, parts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(HERE, "..", "build", "release", "nightshift"))
    parser.add_argument("--top", type=int, default=8)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        xvfb = shutil.which("xvfb-run")
        if xvfb is None:
            sys.exit("needs a display or xvfb-run")
        return subprocess.call([xvfb, "-a", "-s", "-screen 0 1280x720x24", sys.executable,
                                os.path.abspath(__file__)] + sys.argv[1:])
    work = tempfile.mkdtemp(prefix="memory-")
    try:
        script = os.path.join(work, "walk.script")
        walk_script(script)
        frames = int((2.5 + WALK_SECONDS) / 0.02)
        runs = [
            ("windowed, first frame", ["--frames", "1"]),
            ("windowed, 30 s walk", ["--start", "new", "--input-script", script, "--frames", str(frames)]),
            ("headless, first frame", ["--headless", "--frames", "1"]),
            ("headless, 30 s walk",
             ["--headless", "--start", "new", "--input-script", script, "--frames", str(frames)]),
        ]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", MESA_SHADER_CACHE_DIR=os.path.join(work, "mesa"))
        for title, options in runs:
            prefs = tempfile.mkdtemp(dir=work)
            command = [os.path.abspath(args.game), "--dt", "0.02", "--seed", "1", "--prefs-dir", prefs] + options
            peak, parts = measure(command, env)
            print(f"{title}: {peak:.1f} MB resident at the peak")
            for name, kb in parts.most_common(args.top):
                print(f"    {kb / 1024.0:7.1f} MB  {name}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
