#!/usr/bin/python3
"""A 200 MB WAV under a 3 s toast, on a throw-away desktop with a private sound server (see
tests/e2e/sound_server.py). Prints figures; asserts nothing.

  bench/long_sound.py [build-dir] [--listen SECONDS]

  1. onset: the toast's first pixels on screen to the file's first sound at the sink (the
     pixels are found by grabbing the screen, which lags on a busy machine: a negative onset
     means the sound came before the grab saw the toast)
  2. the toast's time on screen (its durationSeconds is 3)
  3. peak resident and proportional memory of every process of the program (the tray, the
     window host and the web engine's helpers) while the file plays, over SECONDS (30 unless
     given), and the file's size for scale

The file (44.1 kHz, 16-bit stereo, 440 Hz, about 20 minutes) is made with sox in the desktop's
HOME and goes with it.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

from between_popups import TOAST_POINTS, Screen, program_and_seconds  # noqa: E402
from desktop import Desktop, process_name, spin, wait_for  # noqa: E402
from sound_server import tone_dbfs  # noqa: E402

HZ = 440
SECONDS = 1190  # 200 MB at 44.1 kHz, 16-bit stereo
HEARD_DBFS = -20


def reminder(path):
    return {
        "id": "bench", "name": "bench", "enabled": True, "kind": "interval",
        "intervalMinutes": 600, "startTime": "00:00", "endTime": "23:59", "times": [],
        "weekdays": [], "emoji": "", "message": "bench", "imagePath": "", "soundOn": True,
        "soundPath": path, "durationSeconds": 3, "style": "image", "dim": False,
        "posX": 0.5, "posY": 0.5,
    }


def memory_of(pid):
    """(resident, proportional) KiB of one process, or None once it has gone."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            fields = dict(line.split()[:2] for line in rollup
                          if line.split()[0] in ("Rss:", "Pss:"))
        return int(fields["Rss:"]), int(fields["Pss:"])
    except (OSError, KeyError, ValueError):
        return None


def main():
    binary, listen = program_and_seconds("long_sound", "--listen", 30.0)

    desktop = Desktop(binary)
    try:
        recording = desktop.start_sound_server()
        path = os.path.join(desktop.home, "long sound.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                        str(SECONDS), "sine", str(HZ), "vol", "0.5"], check=True)
        size_mb = os.path.getsize(path) / 1e6
        desktop.write_settings({"language": "en", "reminders": [reminder(path)]})
        desktop.launch()
        item = wait_for(lambda: desktop.host.items[0] if desktop.host.items else None, 30,
                        "the tray item")
        screen = Screen(desktop.display)
        clicked = time.monotonic()
        item.click(item.menu()[2][1])
        shown = wait_for(lambda: screen.toast_points() >= TOAST_POINTS and time.monotonic(),
                         60, "the toast's pixels")

        peaks = {}
        hidden = None
        while time.monotonic() - shown < listen:
            for pid in desktop.program_processes():
                name = process_name(pid)
                if name in (None, "pacat"):  # the recorder (parec)
                    continue
                memory = memory_of(pid)
                if memory:
                    rss, pss = peaks.get(name, (0, 0))
                    peaks[name] = (max(rss, memory[0]), max(pss, memory[1]))
            if hidden is None and screen.toast_points() < TOAST_POINTS / 4:
                hidden = time.monotonic()
            spin(0.2)

        onset = None
        for at, block in recording.blocks_between(clicked, time.monotonic()):
            if tone_dbfs(block, HZ) > HEARD_DBFS:
                onset = at
                break
        still = tone_dbfs(recording.samples(time.monotonic() - 2, time.monotonic()), HZ)
    finally:
        desktop.close()

    print(f"a {size_mb:.0f} MB WAV ({SECONDS} s) under a 3 s toast:")
    print(f"1. onset after the toast's first pixels: "
          + ("never heard" if onset is None else f"{(onset - shown) * 1000:.0f} ms")
          + f" (test item to first pixels: {(shown - clicked) * 1000:.0f} ms)")
    print(f"2. the toast on screen: "
          + ("still shown" if hidden is None else f"{hidden - shown:.1f} s")
          + f"; after {listen:.0f} s the file "
          + ("still sounds" if still > HEARD_DBFS else "is silent"))
    print(f"3. peak memory of each process while it plays (over {listen:.0f} s):")
    for name, (rss, pss) in sorted(peaks.items()):
        print(f"   {name:24s} RSS {rss / 1024:7.1f} MiB  PSS {pss / 1024:7.1f} MiB")


if __name__ == "__main__":
    main()
