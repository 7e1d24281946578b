#!/usr/bin/python3
"""Pop-up latency as the user sees it: from the tray's "Test notification" click to the toast's
pixels on the screen, on a throw-away desktop (Xvfb, private session bus, openbox). Prints
figures; asserts nothing.

  bench/popup_latency [build-dir]

Cold: the first pop-up of a freshly started program (window and web engine built). Warm: later
pop-ups, after the previous toast has hidden. Each start uses a fresh HOME.
"""

import ctypes
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from desktop import Desktop, spin, wait_for  # noqa: E402
from gi.repository import GLib  # noqa: E402

STARTS = int(os.environ.get("POPUP_STARTS", 3))
WARM_RUNS = 8
SCREEN = (1280, 800)
PATCH = 16  # side of the square sampled at the toast's centre, the screen's centre
CHANGED = 60  # summed channel difference that counts as the toast being there
MENU_INTERFACE = "com.canonical.dbusmenu"


class ScreenProbe:
    """Reads a small patch of the screen straight from the X server (fast enough to poll)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def patch(self):
        x, y = SCREEN[0] // 2 - PATCH // 2, SCREEN[1] // 2 - PATCH // 2
        image = self.x11.XGetImage(self.display, self.root, x, y, PATCH, PATCH, 0xFFFFFFFF, 2)
        total = [0, 0, 0]
        for i in range(PATCH):
            for j in range(PATCH):
                pixel = self.x11.XGetPixel(image, i, j)
                total[0] += (pixel >> 16) & 0xFF
                total[1] += (pixel >> 8) & 0xFF
                total[2] += pixel & 0xFF
        self.x11.XDestroyImage(image)
        return [t / (PATCH * PATCH) for t in total]

    def close(self):
        self.x11.XCloseDisplay(self.display)


def differs(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) > CHANGED


def click_test(item, item_id):
    item._call(item.menu_path(), MENU_INTERFACE, "Event",
               GLib.Variant("(isvu)", (item_id, "clicked", GLib.Variant("i", 0),
                                       int(time.time()) & 0xffffffff)))


def to_pixels(item, item_id, probe, empty):
    start = time.monotonic()
    click_test(item, item_id)
    wait_for(lambda: differs(probe.patch(), empty), 60, "the toast's pixels")
    return (time.monotonic() - start) * 1000


def one_start(binary):
    # Shown for 3 s: on a loaded machine a shorter toast may hide before its first frame.
    settings = {"language": "en", "reminders": [{
        "id": "bench", "name": "bench", "enabled": True, "kind": "daily",
        "intervalMinutes": 60, "startTime": "00:00", "endTime": "23:59", "times": [],
        "weekdays": [], "emoji": "", "message": "bench", "imagePath": "", "soundOn": False,
        "soundPath": "", "durationSeconds": 3, "style": "image", "dim": False,
        "posX": 0.5, "posY": 0.5, "toastAnim": "none"}]}
    desktop = Desktop(binary, settings=settings)
    probe = None
    try:
        desktop.launch()
        host = desktop.host
        item = wait_for(lambda: host.items[-1] if host.items else None, 30, "the tray item")
        item_id = next(i for i, label in item.menu() if label == "Test notification")
        probe = ScreenProbe(desktop.display)
        spin(2)
        empty = probe.patch()
        cold = to_pixels(item, item_id, probe, empty)
        warm = []
        for _ in range(WARM_RUNS):
            wait_for(lambda: not differs(probe.patch(), empty) and
                     not desktop.visible_windows(), 30, "the toast to hide")
            spin(0.5)
            warm.append(to_pixels(item, item_id, probe, empty))
        return cold, warm
    finally:
        if probe is not None:
            probe.close()
        desktop.close()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build")
    binary = os.path.join(build, "src", "shell", "zolbe-chimelo")
    if not os.access(binary, os.X_OK):
        sys.exit(f"popup_latency: {binary} is not built")
    print(f"Tray click to the toast's pixels, {SCREEN[0]}x{SCREEN[1]}, openbox, "
          f"no compositor; {STARTS} starts, {WARM_RUNS} warm pop-ups each")
    colds, warms = [], []
    for n in range(STARTS):
        cold, warm = one_start(binary)
        colds.append(cold)
        warms.extend(warm)
        print(f"  start {n + 1}: cold {cold:7.0f} ms   warm median {statistics.median(warm):5.0f}"
              f" ms (min {min(warm):.0f}, max {max(warm):.0f})")
    print(f"cold: median {statistics.median(colds):.0f} ms (min {min(colds):.0f}, "
          f"max {max(colds):.0f})")
    print(f"warm: median {statistics.median(warms):.0f} ms (min {min(warms):.0f}, "
          f"max {max(warms):.0f})")


if __name__ == "__main__":
    main()
