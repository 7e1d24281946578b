#!/usr/bin/python3
"""The tray under large page messages, on a throw-away desktop: a stand-in window host
(tests/e2e/stand_in_host.py) sends, as a page would, one theme image of SIZE MB, a line past
the cap and a short call. Prints, for each size, the slowest answer of the tray to a D-Bus call
while the messages are dealt with, and the tray's PSS before and SETTLE s after; asserts nothing.

  bench/large_messages.py [build-dir] [--sizes 8,20] [--settle SECONDS]

Goals: every answer under 50 ms for a legitimate message (a theme image of at most 8 MB), and
the tray back under 15 MiB PSS 60 s later.
"""

import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from desktop import Desktop, spin, wait_for  # noqa: E402

STAND_IN = os.path.join(HERE, "..", "tests", "e2e", "stand_in_host.py")


def pss_mib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith("Pss:"):
                return int(line.split()[1]) / 1024
    return 0.0


def run(binary, megabytes, settle):
    desktop = Desktop(binary, settings={"language": "en", "reminders": [{
        "id": "bench", "name": "bench", "enabled": True, "kind": "daily",
        "intervalMinutes": 60, "startTime": "00:00", "endTime": "23:59", "times": [],
        "weekdays": [], "emoji": "", "message": "bench", "imagePath": "", "soundOn": False,
        "soundPath": "", "durationSeconds": 2, "style": "image", "dim": False}]})
    try:
        log = os.path.join(desktop.home, "stand-in.log")
        desktop.env.update(CHIMELO_WINDOW_HOST=STAND_IN, CHIMELO_STAND_IN="messages",
                           CHIMELO_STAND_IN_MB=str(megabytes), CHIMELO_STAND_IN_LOG=log)
        desktop.launch()
        item = wait_for(lambda: desktop.host.items[0] if desktop.host.items else None, 30,
                        "the tray item")
        wait_for(lambda: item.menu(), 30, "the tray menu")
        spin(2)
        before = pss_mib(desktop.app.pid)
        item.click("Test notification")
        worst = 0.0
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            asked = time.monotonic()
            item.prop("ToolTip")
            worst = max(worst, time.monotonic() - asked)
            if os.path.exists(log):
                with open(log, encoding="utf-8") as file:
                    if any(json.loads(line)["id"] == 3 for line in file):
                        break
            spin(0.02)
        spin(settle)
        after = pss_mib(desktop.app.pid)
        print(f"{megabytes} MB theme image: slowest tray answer {worst * 1000:.1f} ms "
              f"(goal < 50 ms); tray PSS {before:.1f} MiB before, {after:.1f} MiB {settle} s "
              f"after (goal < 15 MiB)")
    finally:
        desktop.close()


def main():
    args = sys.argv[1:]
    build = args.pop(0) if args and not args[0].startswith("--") else os.path.join(HERE, "..",
                                                                                    "build")
    sizes, settle = [8], 60
    while args:
        flag, value = args.pop(0), args.pop(0)
        if flag == "--sizes":
            sizes = [int(v) for v in value.split(",")]
        elif flag == "--settle":
            settle = int(value)
    binary = os.path.join(os.path.abspath(build), "src", "shell", "zolbe-chimelo")
    for megabytes in sizes:
        run(binary, megabytes, settle)


if __name__ == "__main__":
    main()
