#!/usr/bin/python3
"""The pop-up's targets beside what this machine measures, on a throw-away desktop (Xvfb,
private session bus, openbox, no compositor). Prints each target, the figure, and whether it
is met or by how much it is missed; asserts nothing.

  bench/reminder_targets.py [build-dir]

  1. a scheduled reminder: from its due moment (the scheduler's tick that fires it) to the
     whole toast on screen, wall time and the CPU of every process of the program
  2. the tray's test item with no window host running (cold), and again while it runs (warm)
  3. 60 s after a pop-up hid: PSS, CPU a minute and processes of the program
  4. the slowest answer of the tray to a D-Bus call throughout

The scheduler ticks every 15 s from its start, which comes between the launch and the tray
item's registration, so the due moment is known to lie between launch + 15 k s and
registration + 15 k s; both bounds of the latency are printed, the target is judged on the
larger (launch) one. An interval reminder of one minute, armed by the first tick, fires at
the fifth.
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

from between_popups import TOAST_POINTS, Screen, memory_kib  # noqa: E402
from desktop import Desktop, spin, wait_for  # noqa: E402
from idle_desktop import cpu_and_switches  # noqa: E402

TICK = 15
FIRING_TICK = 5
SETTLE = 60
CPU_WINDOW = 60


def reminder():
    return {
        "id": "bench", "name": "bench", "enabled": True, "kind": "interval",
        "intervalMinutes": 1, "startTime": "00:00", "endTime": "23:59", "times": [],
        "weekdays": [], "emoji": "", "message": "bench", "imagePath": "", "soundOn": False,
        "soundPath": "", "durationSeconds": 4, "style": "image", "dim": False,
        "posX": 0.5, "posY": 0.5, "toastAnim": "none",
    }


class Run:
    def __init__(self, binary):
        self.desktop = Desktop(binary, settings={"language": "en", "reminders": [reminder()]})
        self.launched = time.monotonic()
        self.desktop.launch()
        self.item = wait_for(
            lambda: self.desktop.host.items[0] if self.desktop.host.items else None, 30,
            "the tray item")
        self.registered = time.monotonic()
        labels = [label for _, label in self.item.menu()]
        self.pause_label, self.test_label = labels[1], labels[2]
        self.screen = Screen(self.desktop.display)
        self.worst = 0.0

    def tree(self):
        return self.desktop.program_processes()

    def ask_tray(self):
        asked = time.monotonic()
        self.item.prop("ToolTip")
        self.worst = max(self.worst, time.monotonic() - asked)

    def until_toast(self, start, cpu0):
        """Wall ms from `start` and CPU ms of the tree from `cpu0` to the toast's pixels."""
        while time.monotonic() - start < 60:
            self.ask_tray()
            if self.screen.toast_points() >= TOAST_POINTS:
                shown = time.monotonic()
                cpu1, _ = cpu_and_switches(self.tree())
                return (shown - start) * 1000, (cpu1 - cpu0) * 1000
        return None, None

    def until_hidden(self):
        wait_for(lambda: self.ask_tray() or self.screen.toast_points() < TOAST_POINTS / 4, 30,
                 "the toast to hide")
        wait_for(lambda: not self.desktop.window_with_title("CHIMELO"), 30, "the pop-up to hide")

    def scheduled(self):
        due_early = self.launched + TICK * FIRING_TICK
        due_late = self.registered + TICK * FIRING_TICK
        while time.monotonic() < due_early:
            self.ask_tray()
            spin(0.05)
        cpu0, _ = cpu_and_switches(self.tree())
        wall, cpu = self.until_toast(due_early, cpu0)
        late_wall = None if wall is None else wall - (due_late - due_early) * 1000
        self.until_hidden()
        # No more scheduled pop-ups from here on.
        self.item.click(self.pause_label)
        return wall, late_wall, cpu

    def tray_click(self):
        cpu0, _ = cpu_and_switches(self.tree())
        start = time.monotonic()
        self.item.click(self.test_label)
        wall, cpu = self.until_toast(start, cpu0)
        self.until_hidden()
        return wall, cpu

    def host_gone(self):
        wait_for(lambda: self.ask_tray() or self.tree() == [self.desktop.app.pid], 90,
                 "the window host to end")

    def idle(self):
        end = time.monotonic() + SETTLE
        while time.monotonic() < end:
            self.ask_tray()
            spin(0.5)
        pss, _ = memory_kib(self.tree())
        count = len(self.tree())
        cpu0, _ = cpu_and_switches(self.tree())
        spin(CPU_WINDOW)
        cpu1, _ = cpu_and_switches(self.tree())
        return pss / 1024, (cpu1 - cpu0) * 1000 * 60 / CPU_WINDOW, count

    def close(self):
        self.desktop.close()


def verdict(value, goal, unit):
    if value is None:
        return "not measured (no toast pixels within 60 s)"
    if value < goal:
        return "met"
    return f"missed by {value - goal:.1f} {unit}" if unit != "ms" else \
        f"missed by {value - goal:.0f} ms"


def row(what, goal, value, unit, text=None):
    shown = "-" if value is None else (text or (f"{value:.0f} {unit}" if unit == "ms" else
                                               f"{value:.1f} {unit}"))
    print(f"  {what:<48} < {goal:<6g} {unit:<9} {shown:<26} {verdict(value, goal, unit)}")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build")
    binary = os.path.join(build, "src", "shell", "zolbe-chimelo")
    if not os.access(binary, os.X_OK):
        sys.exit(f"reminder_targets: {binary} is not built")
    run = Run(binary)
    try:
        due_wall, due_wall_late, due_cpu = run.scheduled()
        run.host_gone()
        cold_wall, cold_cpu = run.tray_click()
        spin(0.5)
        warm_wall, warm_cpu = run.tray_click()
        run.host_gone()
        pss, idle_cpu, processes = run.idle()
    finally:
        run.close()

    print(f"Targets on this machine ({os.cpu_count()} CPUs, load {os.getloadavg()[0]:.1f}), "
          f"1280x800, openbox, no compositor:")
    print(f"  {'':<48} {'target':<18} {'measured':<26} verdict")
    between = "" if due_wall_late is None else f"{due_wall_late:.0f}..{due_wall:.0f} ms"
    row("scheduled reminder, due -> whole toast, wall", 500, due_wall, "ms", between)
    row("scheduled reminder, due -> whole toast, CPU", 700, due_cpu, "ms")
    row("tray test item, no host running, wall", 1200, cold_wall, "ms")
    print(f"  {'   (its CPU over the tree)':<48} {'':<18} {cold_cpu or 0:.0f} ms")
    row("tray test item, host running, wall", 150, warm_wall, "ms")
    row("60 s after a pop-up hid, tree PSS", 15, pss, "MiB")
    row("60 s after a pop-up hid, CPU a minute", 10, idle_cpu, "ms")
    row("60 s after a pop-up hid, processes", 2, processes, "", f"{processes}")
    row("slowest tray answer to D-Bus, throughout", 50, run.worst * 1000, "ms")


if __name__ == "__main__":
    main()
