"""Two monitors side by side: one Xvfb screen split into a left and a right RandR monitor by a
small preloaded library (split_monitors.c, built here with cc). A reminder's toast, its dimmed
backdrop and the layout editor that placed it all use the primary monitor, whichever it is and
wherever the home window is."""

import os
import shutil
import subprocess
import tempfile
import unittest

from desk_parts import LEFT, RIGHT
from desktop import spin, wait_for
from test_app import EN, POPUP_TITLE, WINDOW_TIMEOUT, AppTestCase, reminder
from test_pages import geometry
import test_screen
from test_screen import darkened

MONITOR_W, MONITOR_H = 1280, 800
MONITORS = {"left": (0, 0, MONITOR_W, MONITOR_H), "right": (MONITOR_W, 0, MONITOR_W, MONITOR_H)}
OTHER = {"left": "right", "right": "left"}


def wallpaper(x):
    """The wallpaper's two halves are the two monitors."""
    return LEFT if x < MONITOR_W else RIGHT


def build_split_library(folder):
    here = os.path.dirname(os.path.abspath(__file__))
    library = os.path.join(folder, "split_monitors.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-o", library,
                    os.path.join(here, "split_monitors.c"), "-lXrandr", "-lX11", "-ldl"],
                   check=True)
    return library


class TwoMonitors(AppTestCase):
    # The screen checks of the one-monitor tests (borrowed, so that their tests are neither
    # inherited nor found a second time in this module).
    mismatches = test_screen.Screen.mismatches
    until_screen = test_screen.Screen.until_screen

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="chimelo-monitors-")
        cls.library = build_split_library(cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def start_desktop(self, primary, reminders, composited=False):
        desktop = self.start(
            settings={"language": "en", "reminders": reminders},
            screen=f"{2 * MONITOR_W}x{MONITOR_H}x24",
            env={"LD_PRELOAD": self.library, "SPLIT_MONITORS_PRIMARY": primary})
        desktop.start_desk_part("wallpaper", 2 * MONITOR_W, MONITOR_H)
        if composited:
            desktop.start_compositor()
        return desktop

    def toast_box(self, popup):
        """The pop-up once it is fitted and placed (no longer at its first 340 x 340)."""
        return wait_for(lambda: (lambda b: b if b and b[2:] != (340, 340) else None)(
            geometry(self.desktop, popup)), WINDOW_TIMEOUT, "the toast to be fitted and placed")

    def check_toast(self, primary, dim, composited):
        """The plain toast lies inside the primary monitor; the dimmed one covers exactly it,
        and the other monitor stays as it was."""
        self.start_desktop(primary, [reminder(dim=dim, durationSeconds=0, posX=0.25)],
                           composited)
        self.item().click("Test notification")
        popup = self.wait_window(POPUP_TITLE)
        x0, y0, w, h = MONITORS[primary]
        if dim:
            wait_for(lambda: geometry(self.desktop, popup) == MONITORS[primary], WINDOW_TIMEOUT,
                     f"the pop-up over the {primary} monitor "
                     f"(at {geometry(self.desktop, popup)})")
            # The toast (240 x 240) is centred at a quarter of the monitor's width.
            toast_x = x0 + w // 4
            points = [(x, y) for x in range(10, 2 * MONITOR_W, 45) for y in range(10, MONITOR_H, 35)
                      if abs(x - toast_x) > 150 or abs(y - h // 2) > 150]
            self.until_screen(lambda shot: self.mismatches(
                shot, points, lambda x, _: darkened(wallpaper(x)) if x0 <= x < x0 + w
                else wallpaper(x)), WINDOW_TIMEOUT, f"dimmed-{primary}")
        else:
            x, y, tw, th = self.toast_box(popup)
            self.assertTrue(x0 <= x and x + tw <= x0 + w and y0 <= y and y + th <= y0 + h,
                            f"toast at {(x, y, tw, th)}, not inside the {primary} monitor")
            self.assertLessEqual(abs(x + tw / 2 - (x0 + w / 4)), 2, (x, y, tw, th))
            # Nothing of it on the other monitor.
            other = MONITORS[OTHER[primary]]
            points = [(px, py) for px in range(other[0] + 5, other[0] + other[2], 40)
                      for py in range(5, MONITOR_H, 40)]
            self.until_screen(lambda shot: self.mismatches(shot, points, lambda px, _: wallpaper(px)),
                              10, f"plain-{primary}")

    def test_toast_and_dim_on_the_primary_monitor(self):
        for composited in (False, True):
            for primary in ("left", "right"):
                for dim in (False, True):
                    with self.subTest(primary=primary, dim=dim, composited=composited):
                        try:
                            self.check_toast(primary, dim, composited)
                        finally:
                            self.doCleanups()

    # The save button in the home window's editor, scrolled as the layout editor left it.
    SAVE = (328, 369)

    def check_place_from_the_editor(self, primary):
        """With the home window on the other monitor, the editor opens over the primary one,
        and the place set there is where the toast shows."""
        desktop = self.start_desktop(primary, [reminder(name="Water", message="Drink",
                                                        durationSeconds=0)])
        self.item().activate()
        home = self.wait_window(EN["home"])
        other = MONITORS[OTHER[primary]]
        desktop.x(["xdotool", "windowmove", "--sync", str(home), str(other[0] + 400), "150"])
        spin(3)

        test_screen.open_layout_editor(desktop, home)
        editor = wait_for(lambda: [w for w in desktop.visible_windows() if w != home],
                          WINDOW_TIMEOUT, "the layout editor")[0]
        wait_for(lambda: geometry(desktop, editor) == MONITORS[primary], 10,
                 f"the editor over the {primary} monitor (at {geometry(desktop, editor)})")
        x0 = MONITORS[primary][0]
        wait_for(lambda: self.editor_toast_at(x0 + MONITOR_W // 2, MONITOR_H // 2),
                 WINDOW_TIMEOUT, "the editor's toast at its first place")
        # A press puts the toast's centre there, three quarters across and down; then done,
        # the "×" in the editor's top right corner.
        target = (x0 + MONITOR_W * 3 // 4, MONITOR_H * 3 // 4)
        self.until_done(lambda: desktop.x(["xdotool", "mousemove", *map(str, target), "click", "1"]),
                        lambda: self.editor_toast_at(*target), "the toast where pressed")
        self.until_done(lambda: desktop.x(["xdotool", "mousemove", str(x0 + MONITOR_W - 38), "36",
                                           "click", "1"]),
                        lambda: editor not in desktop.visible_windows(), "the editor to close")
        # Saved, and then shown as the tray's test notification.
        # A save that has not reached the file well past any slow write was a missed press.
        spin(2)
        self.until_done(lambda: test_screen.click_in(desktop, home, *self.SAVE),
                        lambda: desktop.read_settings()["reminders"][0].get("posX") == 0.75,
                        "the place in the settings file", wait=WINDOW_TIMEOUT, tries=2)
        self.item().click("Test notification")
        popup = self.wait_window(POPUP_TITLE)
        x, y, w, h = self.toast_box(popup)
        self.assertLessEqual(abs(x + w / 2 - target[0]), 2, (x, y, w, h))
        self.assertLessEqual(abs(y + h / 2 - target[1]), 2, (x, y, w, h))

    def until_done(self, action, done, what, tries=3, wait=5):
        """Does `action` until `done()` holds: on a loaded machine the page may miss a press."""
        for _ in range(tries):
            action()
            try:
                wait_for(done, wait, what)
                return
            except AssertionError:
                pass
        self.fail(f"no {what} after {tries} tries")

    def editor_toast_at(self, x, y):
        """Whether the layout editor shows its toast around (x, y) rather than its backdrop."""
        points = [(x + dx, y + dy) for dx in range(-40, 41, 20) for dy in range(-40, 41, 20)]
        backdrop = self.mismatches(self.desktop.screen_pixels(), points,
                                   lambda px, _: list(test_screen.editor_backdrop(wallpaper(px))))
        return len(backdrop) > len(points) // 2

    def test_a_place_set_in_the_editor_shows_there(self):
        for primary in ("left", "right"):
            with self.subTest(primary=primary):
                try:
                    self.check_place_from_the_editor(primary)
                finally:
                    self.doCleanups()


if __name__ == "__main__":
    unittest.main()
