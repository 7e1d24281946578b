"""What reaches the screen: the pixels of the pop-up, with and without a compositing manager,
over a wallpaper of two colours (left and right half) so that a window drawn black, a stale
frame or a backdrop from the wrong part of the screen all show."""

import unittest

from desk_parts import LEFT, PANEL, RIGHT
from desktop import spin, wait_for
from test_app import POPUP_TITLE, WINDOW_TIMEOUT, AppTestCase, reminder
from test_pages import geometry

SCREEN_W, SCREEN_H = 1280, 800
PANEL_H = 40
BACKDROP, DIM_ALPHA = (20, 18, 16), 0.55
TOLERANCE = 16


def wallpaper(x):
    return LEFT if x < SCREEN_W // 2 else RIGHT


def darkened(colour):
    return tuple(round(DIM_ALPHA * b + (1 - DIM_ALPHA) * c) for c, b in zip(colour, BACKDROP))


def near(a, b, tolerance=TOLERANCE):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def dark(colour):
    return sum(colour) < 200


class Screen(AppTestCase):
    def start_desktop(self, reminders, composited, panel=False):
        desktop = self.start(settings={"language": "en", "reminders": reminders})
        desktop.start_desk_part("wallpaper", SCREEN_W, SCREEN_H)
        if panel:
            desktop.start_desk_part("panel", SCREEN_W, PANEL_H)
        if composited:
            desktop.start_compositor()
        return desktop

    def fire(self):
        self.item().click("Test notification")
        return self.wait_window(POPUP_TITLE)

    def mismatches(self, shot, points, expected):
        """The sampled points whose colour is not the expected one, with what they show."""
        return [((x, y), shot.at(x, y), expected(x, y)) for x, y in points
                if not near(shot.at(x, y), expected(x, y))]

    def keep_screenshot(self, name):
        self.desktop.screenshot(f"{self.desktop.home}/{name}.png")

    def check_dimmed_twice_under_a_panel(self):
        self.start_desktop([reminder(dim=True, durationSeconds=0)], self.composited, panel=True)
        popup = self.fire()
        # The first covering window already covers the whole monitor, panel included.
        wait_for(lambda: geometry(self.desktop, popup) == (0, 0, SCREEN_W, SCREEN_H), 10,
                 f"the pop-up over the whole monitor (at {geometry(self.desktop, popup)})")
        spin(1.5)
        self.fire()
        spin(2)
        # Away from the toast (240 x 240 at the centre): the darkened wallpaper and panel.
        points = [(x, y) for x in range(10, SCREEN_W, 45) for y in range(10, SCREEN_H, 35)
                  if abs(x - SCREEN_W / 2) > 190 or abs(y - SCREEN_H / 2) > 190]
        bad = self.mismatches(self.desktop.screen_pixels(), points, lambda x, y: darkened(
            PANEL if y < PANEL_H else wallpaper(x)))
        if bad:
            self.keep_screenshot("dimmed")
        self.assertEqual(bad[:8], [], f"{len(bad)} of {len(points)} backdrop points differ")

    def check_pending_after_a_workspace_switch(self):
        self.start_desktop([reminder(durationSeconds=0, msgBg="black", message="Pending")],
                           self.composited)
        popup = self.fire()
        box = wait_for(lambda: (lambda b: b if b and b[2:] != (340, 340) else None)(
            geometry(self.desktop, popup)), 10, "the toast to be placed")
        self.desktop.x(["xdotool", "set_desktop", "1"])
        wait_for(lambda: self.desktop.x(["xdotool", "get_desktop"]).strip() == "1", 10,
                 "the second workspace")
        spin(1)
        self.assertIn(popup, self.desktop.visible_windows())
        x, y, w, h = box
        shot = self.desktop.screen_pixels()
        drawn = [(px, py) for px in range(x + 4, x + w - 4, 6) for py in range(y + 4, y + h - 4, 6)
                 if not near(shot.at(px, py), wallpaper(px))]
        self.assertGreater(len(drawn), 100, "the toast is not on the new workspace")

    def check_missing_image_shows_the_whole_pill(self):
        self.start_desktop([reminder(durationSeconds=0, imagePath="/no/such/file.png",
                                     msgBg="black", message="Stand up", posX=0.3, posY=0.4)],
                           self.composited)
        popup = self.fire()
        x, y, w, h = wait_for(lambda: (lambda b: b if b and b[2:] != (340, 340) else None)(
            geometry(self.desktop, popup)), 10, "the toast to be fitted")
        spin(1.5)
        shot = self.desktop.screen_pixels()
        inside = [(px, py) for px in range(x, x + w, 2) for py in range(y, y + h, 2)
                  if dark(shot.at(px, py))]
        self.assertTrue(inside, "no pill in the window")
        xs, ys = [p[0] for p in inside], [p[1] for p in inside]
        # The whole pill: its dark area ends inside the window, clear of its edges ...
        self.assertTrue(min(xs) > x + 2 and max(xs) < x + w - 3 and min(ys) > y + 2
                        and max(ys) < y + h - 3, f"pill {min(xs), min(ys), max(xs), max(ys)} "
                        f"cut by the window {x, y, w, h}")
        # ... with the desktop around it, and nothing of ours left elsewhere.
        edge = [(px, y + 1) for px in range(x + 1, x + w - 1, 5)] + \
            [(x + 1, py) for py in range(y + 1, y + h - 1, 5)]
        self.assertEqual(self.mismatches(shot, edge, lambda px, _: wallpaper(px))[:5], [])
        self.assertEqual(self.desktop.visible_windows(), [popup])

    CASES = (check_dimmed_twice_under_a_panel, check_pending_after_a_workspace_switch,
             check_missing_image_shows_the_whole_pill)

    def test_pop_up_pixels_with_and_without_a_compositor(self):
        for composited in (False, True):
            for check in self.CASES:
                with self.subTest(check.__name__, composited=composited):
                    self.composited = composited
                    try:
                        check(self)
                    finally:
                        self.doCleanups()


if __name__ == "__main__":
    unittest.main()
