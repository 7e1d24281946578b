#!/usr/bin/python3
"""The program's weight between pop-ups and the pop-up's cost, on a throw-away desktop (Xvfb,
private session bus, openbox, test tray watcher). Prints each figure beside its goal and the
figures before the first pop-up; asserts nothing.

  bench/between_popups.py [build-dir] [--settle SECONDS]

  1. between pop-ups, SETTLE s after the last window hid: PSS and anonymous memory of every
     process of the program, idle CPU per minute and wake-ups per second (over 60 s)
  2. cold pop-up: the tray's test item to the toast's pixels on screen, wall and CPU time of
     every process of the program
  3. warm pop-up (the window host still running): the same
  4. the slowest answer of the tray to a D-Bus call while a window's engine starts
  5. memory after each of ten pop-ups, once the window host has gone

"Every process of the program" is every process running with the desktop's HOME that the
desktop did not start itself: the tray, the window host and the web engine's helpers.
SETTLE is 60 s unless given (shorter runs say so).
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from desktop import Desktop, spin, wait_for  # noqa: E402
from idle_desktop import cpu_and_switches  # noqa: E402
import gi  # noqa: E402

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402

IDLE_BEFORE = 20
CPU_WINDOW = 60
SCREEN_W, SCREEN_H = 1280, 800
STEP = 7  # odd, so samples fall on both colours of the X server's root pattern
TOAST_POINTS = 120  # light new samples that make a shown toast (340x340 has ~2,300)
ROUNDS = 10


def reminder():
    # The page counts the toast's time from when it asks to be shown; on a busy machine the
    # first pixels can come seconds later, so a short toast could hide before it is seen.
    return {
        "id": "bench", "name": "bench", "enabled": True, "kind": "interval",
        "intervalMinutes": 600, "startTime": "00:00", "endTime": "23:59", "times": [],
        "weekdays": [], "emoji": "", "message": "bench", "imagePath": "", "soundOn": False,
        "soundPath": "", "durationSeconds": 5, "style": "image", "dim": False,
        "posX": 0.5, "posY": 0.5,
    }


def memory_kib(pids):
    pss = anon = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        pss += int(line.split()[1])
                    elif line.startswith("Anonymous:"):
                        anon += int(line.split()[1])
        except OSError:
            pass
    return pss, anon


class Screen:
    """The desktop's root window, sampled on a grid."""

    def __init__(self, display_name):
        self.display = Gdk.Display.open(display_name)
        self.root = self.display.get_default_screen().get_root_window()
        self.baseline = self.grab()

    def grab(self):
        pixbuf = Gdk.pixbuf_get_from_window(self.root, 0, 0, SCREEN_W, SCREEN_H)
        data, stride, n = pixbuf.get_pixels(), pixbuf.get_rowstride(), pixbuf.get_n_channels()
        return [data[y * stride + x * n:y * stride + x * n + 3]
                for y in range(0, SCREEN_H, STEP) for x in range(0, SCREEN_W, STEP)]

    def toast_points(self):
        """Samples that are light now and were dark before the pop-up: the toast's paper."""
        count = 0
        for now, before in zip(self.grab(), self.baseline):
            if sum(now) > 3 * 170 and sum(before) < 3 * 120:
                count += 1
        return count


class Bench:
    def __init__(self, binary):
        self.desktop = Desktop(binary, settings={"language": "en", "reminders": [reminder()]})
        self.desktop.launch()
        self.item = wait_for(
            lambda: self.desktop.host.items[0] if self.desktop.host.items else None, 30,
            "the tray item")
        self.test_label = self.item.menu()[2][1]
        self.screen = Screen(self.desktop.display)

    def tree(self):
        return self.desktop.program_processes()

    def idle(self, settle):
        spin(settle)
        pss, anon = memory_kib(self.tree())
        count = len(self.tree())
        cpu0, sw0 = cpu_and_switches(self.tree())
        spin(CPU_WINDOW)
        cpu1, sw1 = cpu_and_switches(self.tree())
        return {"pss": pss / 1024, "anon": anon / 1024, "processes": count,
                "cpu": (cpu1 - cpu0) * 1000 * 60 / CPU_WINDOW,
                "wakeups": (sw1 - sw0) / CPU_WINDOW}

    def worst_tray_answer(self, seconds):
        """The slowest of the tray's answers to a D-Bus call every 50 ms."""
        worst, end = 0.0, time.monotonic() + seconds
        while time.monotonic() < end:
            asked = time.monotonic()
            self.item.prop("ToolTip")
            worst = max(worst, time.monotonic() - asked)
            spin(0.05)
        return worst * 1000

    def popup(self):
        """Clicks the test item; returns (wall ms to pixels or None when no toast pixels came
        within a minute, CPU ms of the tree, worst tray answer ms, whether the window was
        mapped) and waits for the pop-up to go."""
        cpu0, _ = cpu_and_switches(self.tree())
        start = time.monotonic()
        self.item.click(self.test_label)
        worst, shown, mapped, turn = 0.0, None, False, 0
        while time.monotonic() - start < 60:
            asked = time.monotonic()
            self.item.prop("ToolTip")
            worst = max(worst, time.monotonic() - asked)
            if self.screen.toast_points() >= TOAST_POINTS:
                shown = time.monotonic()
                break
            turn += 1
            if not mapped and turn % 5 == 0:
                mapped = bool(self.desktop.window_with_title("CHIMELO"))
        cpu1, _ = cpu_and_switches(self.tree())
        wait_for(lambda: self.screen.toast_points() < TOAST_POINTS / 4, 30, "the toast to hide")
        wait_for(lambda: not self.desktop.window_with_title("CHIMELO"), 30, "the pop-up to hide")
        wall = None if shown is None else (shown - start) * 1000
        if wall is None:
            print(f"   (a pop-up showed no toast pixels within 60 s; its window was "
                  f"{'' if mapped else 'never '}seen mapped)", file=sys.stderr)
        return wall, (cpu1 - cpu0) * 1000, worst * 1000

    def wait_host_gone(self):
        wait_for(lambda: self.tree() == [self.desktop.app.pid], 60, "the window host to end")

    def close(self):
        self.desktop.close()


def ms(value):
    return "no pixels" if value is None else f"{value:.0f} ms"


def program_and_seconds(bench_name, option, default):
    """The built program named by the command line's build folder (or ./build), and the
    number of seconds given with `option`."""
    args = sys.argv[1:]
    seconds = default
    if option in args:
        at = args.index(option)
        seconds = float(args[at + 1])
        del args[at:at + 2]
    build = args[0] if args else os.path.join(HERE, "..", "build")
    binary = os.path.join(build, "src", "shell", "zolbe-chimelo")
    if not os.access(binary, os.X_OK):
        sys.exit(f"{bench_name}: {binary} is not built")
    return binary, seconds


def main():
    binary, settle = program_and_seconds("between_popups", "--settle", 60)

    bench = Bench(binary)
    try:
        before = bench.idle(IDLE_BEFORE)
        idle_worst = bench.worst_tray_answer(5)
        cold_wall, cold_cpu, cold_worst = bench.popup()
        warm_wall, warm_cpu, warm_worst = bench.popup()
        bench.wait_host_gone()
        after = bench.idle(settle)
        rounds = []
        for _ in range(ROUNDS):
            wall, cpu, worst = bench.popup()
            bench.wait_host_gone()
            spin(1)
            pss, anon = memory_kib(bench.tree())
            rounds.append((wall, cpu, worst, pss / 1024, anon / 1024))
    finally:
        bench.close()

    print(f"before the first pop-up ({IDLE_BEFORE} s idle): {before['pss']:.1f} MiB PSS, "
          f"{before['anon']:.1f} MiB anon, {before['processes']} process(es), "
          f"{before['cpu']:.0f} ms CPU a minute, {before['wakeups']:.2f} wake-ups a second")
    note = "" if settle == 60 else f" (settle shortened from 60 s)"
    print(f"1. between pop-ups, {settle:.0f} s after the last hid{note}: "
          f"PSS {after['pss']:.1f} MiB (goal < 15), anon {after['anon']:.1f} MiB (goal < 10), "
          f"{after['processes']} process(es), CPU {after['cpu']:.0f} ms a minute (goal < 10), "
          f"{after['wakeups']:.2f} wake-ups a second (goal < 0.5)")
    print(f"2. cold pop-up, test item to toast pixels: {ms(cold_wall)} wall (goal < 700), "
          f"{cold_cpu:.0f} ms CPU over the tree (goal < 1500)")
    print(f"3. warm pop-up: {ms(warm_wall)} wall (goal < 100), {warm_cpu:.0f} ms CPU")
    worst_all = max([cold_worst, warm_worst] + [r[2] for r in rounds])
    print(f"4. slowest tray answer during a pop-up: {cold_worst:.1f} ms while the first "
          f"engine started, {worst_all:.1f} ms over all pop-ups (goal < 50); "
          f"{idle_worst:.1f} ms with no window, before the first pop-up")
    print(f"5. {ROUNDS} pop-ups in a row, each cold (wall to pixels / CPU), then memory once "
          f"the host had gone:")
    for i, (wall, cpu, worst, pss, anon) in enumerate(rounds, 1):
        print(f"   {i:2d}: {ms(wall)} / {cpu:.0f} ms CPU -> PSS {pss:.1f} MiB, anon {anon:.1f} MiB")


if __name__ == "__main__":
    main()
