#!/usr/bin/env python3
"""Times our game beside Godot 3 on the same view of the building, in one run, and prints the ratios.

Both draw the building at the player's spawn at 1280x720 on the same virtual display (Xvfb, Mesa's
llvmpipe); ours is the real game (`--start new`: the HUD and both full-screen passes on), Godot's the
scene bench/godot_scene.py generates. Runs alternate between the two, `--rounds` times each, and each
figure is the median over the rounds:

  frame        the time of a steady frame: the difference between a run of LONG frames and one of SHORT
               frames, over LONG - SHORT (start-up and shut-down cancel out)
  first start  launch to exit after the first frame, with empty driver caches (and, for ours, an empty
               preferences folder, where compiled programs are kept)
  second start the same, with the caches the first start left
  memory       the peak resident set of the LONG run

Needs Godot 3 (`apt-get install godot3`) and a release build (`cmake --build --preset release --target
nightshift sounds icons surfaces`); not part of ./test. Without a display it runs itself under xvfb-run.

    python3 bench/side_by_side.py [--rounds 5] [--game build/release/nightshift]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import godot_scene  # noqa: E402

SHORT, LONG = 120, 420  # ours has faded in from the start's transition by frame 120 (2.4 s at 0.02)


def run(command, env):
    """Wall seconds and peak resident megabytes of one run; fails loudly on a bad exit."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    error = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed:\n{error}")
    return seconds, usage.ru_maxrss / 1024.0


class Engine:
    def __init__(self, name, work):
        self.name = name
        self.work = work
        self.figures = {"frame ms": [], "first start s": [], "second start s": [], "memory MB": []}

    def environment(self, cache, frames=None):
        env = dict(os.environ, MESA_SHADER_CACHE_DIR=cache, SDL_AUDIODRIVER="dummy")
        if frames is not None:
            env["NS_FRAMES"] = str(frames)
        return env

    def starts(self):
        cache = tempfile.mkdtemp(dir=self.work)
        prefs = tempfile.mkdtemp(dir=self.work)
        first, _ = run(self.command(1, prefs), self.environment(cache, 1))
        second, _ = run(self.command(1, prefs), self.environment(cache, 1))
        self.figures["first start s"].append(first)
        self.figures["second start s"].append(second)
        return cache, prefs

    def frames(self, cache, prefs):
        short, _ = run(self.command(SHORT, prefs), self.environment(cache, SHORT))
        long, memory = run(self.command(LONG, prefs), self.environment(cache, LONG))
        self.figures["frame ms"].append((long - short) / (LONG - SHORT) * 1000.0)
        self.figures["memory MB"].append(memory)

    def round(self):
        cache, prefs = self.starts()
        self.frames(cache, prefs)

    def median(self, figure):
        return statistics.median(self.figures[figure])


class Ours(Engine):
    def __init__(self, work, game):
        super().__init__("ours", work)
        self.game = game

    def command(self, frames, prefs):
        return [self.game, "--start", "new", "--dt", "0.02", "--seed", "1", "--frames", str(frames),
                "--prefs-dir", prefs]


class Godot(Engine):
    def __init__(self, work, godot, project):
        super().__init__("Godot 3", work)
        self.godot = godot
        self.project = project

    def command(self, frames, prefs):
        del frames, prefs  # the frame count goes through NS_FRAMES
        return [self.godot, "--path", self.project, "--resolution", "1280x720"]

    def environment(self, cache, frames=None):
        env = super().environment(cache, frames)
        # Godot keeps its user folder under the home folder; a new one each time, like our preferences.
        env["HOME"] = tempfile.mkdtemp(dir=self.work)
        return env


def under_display(argv):
    if os.environ.get("DISPLAY"):
        return None
    xvfb = shutil.which("xvfb-run")
    if xvfb is None:
        sys.exit("needs a display or xvfb-run")
    return subprocess.call([xvfb, "-a", "-s", "-screen 0 1280x720x24", sys.executable] + argv)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--game", default=os.path.join(HERE, "..", "build", "release", "nightshift"))
    parser.add_argument("--godot", default=shutil.which("godot3") or "godot3")
    args = parser.parse_args()
    status = under_display([os.path.abspath(__file__)] + sys.argv[1:])
    if status is not None:
        return status
    if not os.path.exists(args.game):
        sys.exit(f"{args.game}: no game binary; build the release preset first")
    if shutil.which(args.godot) is None:
        sys.exit(f"{args.godot}: not found; apt-get install godot3")

    work = tempfile.mkdtemp(prefix="side-by-side-")
    try:
        project = os.path.join(work, "godot")
        meshes, lights = godot_scene.write_project(project, os.path.join(HERE, "..", "content"))
        ours = Ours(work, os.path.abspath(args.game))
        godot = Godot(work, args.godot, project)
        for index in range(args.rounds):
            pair = (ours, godot) if index % 2 == 0 else (godot, ours)
            for engine in pair:
                engine.round()
            print(f"round {index + 1} of {args.rounds}: " + "; ".join(
                f"{figure} {ours.figures[figure][-1]:.2f} / {godot.figures[figure][-1]:.2f}"
                for figure in ours.figures) + " (ours / Godot)", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"\nthe building: {meshes} boxes and cylinders, {lights} point lights, 1280x720, "
          f"{os.cpu_count()} cores, median of {args.rounds} alternating rounds")
    print(f"{'figure':<16}{'ours':>10}{'Godot 3':>10}{'ours / Godot':>14}")
    for figure in ours.figures:
        a, b = ours.median(figure), godot.median(figure)
        print(f"{figure:<16}{a:>10.2f}{b:>10.2f}{a / b:>14.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
