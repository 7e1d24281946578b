#!/usr/bin/python3
"""Idle cost of the real program on a throw-away desktop (Xvfb, private session bus, openbox,
test tray watcher). Prints figures; asserts nothing.

  bench/idle_desktop.py [build-dir]

Figures: time from exec to the tray item registered (fresh HOME each run); PSS summed over
the process tree after 20 s idle with no window; CPU time and wake-ups over 60 s idle; PSS
after one pop-up.
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from desktop import Desktop, spin, wait_for  # noqa: E402
from gi.repository import GLib  # noqa: E402

STARTUP_RUNS = 5
IDLE_BEFORE_MEMORY = 20
IDLE_CPU_WINDOW = 60


def process_tree(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def cpu_and_switches(pids):
    """(CPU seconds, context switches) of every thread of `pids`. CPU time comes from
    schedstat (nanoseconds): /proc/<pid>/stat counts in 10 ms ticks, too coarse for idle."""
    cpu_ns, switches = 0, 0
    for pid in pids:
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                    cpu_ns += int(schedstat.read().split()[0])
                with open(f"/proc/{pid}/task/{task}/status") as status:
                    for line in status:
                        if line.startswith(("voluntary_ctxt_switches",
                                            "nonvoluntary_ctxt_switches")):
                            switches += int(line.split()[1])
            except OSError:
                pass
    return cpu_ns / 1e9, switches


def startup_to_tray(binary):
    desktop = Desktop(binary)
    try:
        context = GLib.MainContext.default()
        wake = GLib.timeout_add(5, lambda: True)
        start = time.monotonic()
        desktop.launch()
        deadline = start + 30
        while not desktop.host.items and time.monotonic() < deadline:
            context.iteration(True)
        GLib.source_remove(wake)
        if not desktop.host.items:
            raise RuntimeError("the tray item did not register\n" + desktop.logs())
        return (desktop.host.items[0].registered_at - start) * 1000
    finally:
        desktop.close()


def mib(kib):
    return f"{kib / 1024:.1f} MiB"


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build")
    binary = os.path.join(build, "src", "shell", "zolbe-chimelo")
    if not os.access(binary, os.X_OK):
        sys.exit(f"idle_desktop: {binary} is not built")

    times = [startup_to_tray(binary) for _ in range(STARTUP_RUNS)]
    print(f"start-up to tray registered: median {statistics.median(times):.0f} ms, "
          f"min {min(times):.0f} ms over {len(times)} fresh starts (target < 150 ms)")

    desktop = Desktop(binary)
    try:
        desktop.launch()
        item = wait_for(lambda: desktop.host.items[0] if desktop.host.items else None, 30,
                        "the tray item")
        spin(IDLE_BEFORE_MEMORY)
        tree = process_tree(desktop.app.pid)
        print(f"idle PSS after {IDLE_BEFORE_MEMORY} s, no window: {mib(pss_kib(tree))} "
              f"in {len(tree)} process(es) (target < 15 MiB)")

        cpu_before, switches_before = cpu_and_switches(tree)
        spin(IDLE_CPU_WINDOW)
        tree = process_tree(desktop.app.pid)
        cpu_after, switches_after = cpu_and_switches(tree)
        cpu_ms = (cpu_after - cpu_before) * 1000
        wakeups = (switches_after - switches_before) / IDLE_CPU_WINDOW
        print(f"idle CPU over {IDLE_CPU_WINDOW} s: {cpu_ms:.0f} ms (target < 10 ms per minute)")
        print(f"idle wake-ups (context switches): {wakeups:.2f} per second (target < 0.5)")

        start = time.monotonic()
        item.click(item.menu()[2][1])  # the "test" item: the first reminder's pop-up
        popup = wait_for(lambda: desktop.window_with_title("CHIMELO"), 60, "the pop-up")
        print(f"tray 'test' to pop-up mapped: {(time.monotonic() - start) * 1000:.0f} ms")
        del popup
        spin(IDLE_BEFORE_MEMORY)
        tree = process_tree(desktop.app.pid)
        print(f"PSS {IDLE_BEFORE_MEMORY} s after one pop-up: {mib(pss_kib(tree))} "
              f"in {len(tree)} process(es)")
    finally:
        desktop.close()


if __name__ == "__main__":
    main()
