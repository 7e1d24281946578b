"""What reaches the screen: the pixels of the pop-up, with and without a compositing manager,
over a wallpaper of two colours (left and right half) so that a window drawn black, a stale
frame or a backdrop from the wrong part of the screen all show."""

import os
import shutil
import struct
import tempfile
import time
import unittest
import zlib

from desk_parts import FILM, LEFT, PANEL, RIGHT
from desktop import spin, wait_for
from test_app import EN, POPUP_TITLE, WINDOW_TIMEOUT, AppTestCase, reminder
from test_pages import geometry


def click_in(desktop, window, x, y):
    """A click at (x, y) inside `window`, then time for the page to take it."""
    desktop.x(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1"])
    spin(1.5)


# Spots in the home window: the first reminder's row, and in its editor (scrolled five steps)
# the layout button.
ROW, SCROLL_SPOT, EDIT_LAYOUT = (200, 198), (190, 250), (187, 224)


def open_layout_editor(desktop, home):
    """From the home window's list, the first reminder's layout editor."""
    click_in(desktop, home, *ROW)
    desktop.x(["xdotool", "mousemove", "--window", str(home), *map(str, SCROLL_SPOT), "click",
               "--repeat", "5", "--delay", "20", "5"])
    spin(1)
    click_in(desktop, home, *EDIT_LAYOUT)


SCREEN_W, SCREEN_H = 1280, 800
PANEL_H = 40
BACKDROP, DIM_ALPHA = (20, 18, 16), 0.55
TOLERANCE = 16


def wallpaper(x):
    return LEFT if x < SCREEN_W // 2 else RIGHT


def darkened(colour):
    return veiled(colour, DIM_ALPHA)


# The layout editor's backdrop: a light veil, and a white grid line at 28 % on some pixels.
EDITOR_VEIL, GRID_ALPHA = 0.18, 0.28


def editor_backdrop(colour):
    plain = veiled(colour, EDITOR_VEIL)
    return plain, tuple(round(GRID_ALPHA * 255 + (1 - GRID_ALPHA) * c) for c in plain)


def veiled(colour, alpha):
    return tuple(round(alpha * b + (1 - alpha) * c) for c, b in zip(colour, BACKDROP))


def near(a, b, tolerance=TOLERANCE):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def dark(colour):
    return sum(colour) < 200


# The toast's picture in the frame checks: one colour that is neither wallpaper nor pill.
PICTURE = (220, 40, 170)


def write_picture(path, width=300, height=200, colour=PICTURE):
    """An opaque one-colour PNG."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    row = b"\0" + bytes(colour) * width
    return open(path, "wb").write(
        b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def map_state(desktop, window):
    """(x, y, width, height) of a window that is on the screen now, or None."""
    out = desktop.x(["xwininfo", "-id", str(window)])
    return geometry(desktop, window) if "IsViewable" in out else None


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
        """The sampled points whose colour is not the expected one (or any of a list of
        them), with what they show."""
        bad = []
        for x, y in points:
            want = expected(x, y)
            if not any(near(shot.at(x, y), colour) for colour in
                       (want if isinstance(want, list) else [want])):
                bad.append(((x, y), shot.at(x, y), want))
        return bad

    def until_screen(self, problems, timeout, name):
        """Polls the screen until `problems(shot)` finds none; else fails with the last ones
        and keeps a screenshot (CHIMELO_E2E_KEEP=1). The first page load may take seconds."""
        found = []

        def settled():
            found[:] = problems(self.desktop.screen_pixels())
            return not found

        try:
            wait_for(settled, timeout, name)
        except AssertionError:
            self.desktop.screenshot(f"{self.desktop.home}/{name}.png")
            self.fail(f"{name}: {len(found)} problems, first {found[:6]}")

    def placed(self, popup):
        return wait_for(lambda: (lambda b: b if b and b[2:] != (340, 340) else None)(
            geometry(self.desktop, popup)), WINDOW_TIMEOUT, "the toast to be fitted and placed")

    def check_dimmed_twice_under_a_panel(self):
        self.start_desktop([reminder(dim=True, durationSeconds=0)], self.composited, panel=True)
        popup = self.fire()
        # The first covering window already covers the whole monitor, panel included.
        wait_for(lambda: geometry(self.desktop, popup) == (0, 0, SCREEN_W, SCREEN_H), 10,
                 f"the pop-up over the whole monitor (at {geometry(self.desktop, popup)})")
        # Away from the toast (240 x 240 at the centre): the darkened wallpaper and panel.
        points = [(x, y) for x in range(10, SCREEN_W, 45) for y in range(10, SCREEN_H, 35)
                  if abs(x - SCREEN_W / 2) > 190 or abs(y - SCREEN_H / 2) > 190]

        def backdrop(shot):
            return self.mismatches(shot, points, lambda x, y: darkened(
                PANEL if y < PANEL_H else wallpaper(x)))

        self.until_screen(backdrop, WINDOW_TIMEOUT, "first-dimmed")
        self.fire()
        spin(1)
        self.until_screen(backdrop, 10, "second-dimmed")

    def check_dimmed_follows_the_compositor(self):
        self.start_desktop([reminder(dim=True, durationSeconds=0)], self.composited)
        self.fire()
        points = [(x, y) for x in range(10, SCREEN_W, 60) for y in range(10, SCREEN_H, 50)
                  if abs(x - SCREEN_W / 2) > 190 or abs(y - SCREEN_H / 2) > 190]

        def backdrop(shot):
            return self.mismatches(shot, points, lambda x, _: darkened(wallpaper(x)))

        self.until_screen(backdrop, WINDOW_TIMEOUT, "before-the-switch")
        # The other way round, and back again, while the pop-up stays up.
        compositor = None if self.composited else self.desktop.start_compositor()
        if self.composited:
            self.desktop.stop_compositor()
        self.until_screen(backdrop, 10, "after-the-switch")
        if compositor is not None:
            self.desktop.stop_compositor()
        else:
            self.desktop.start_compositor()
        self.until_screen(backdrop, 10, "after-switching-back")

    def toast_drawn(self, popup):
        def missing(shot):
            box = geometry(self.desktop, popup)
            if box is None:
                return ["no pop-up window"]
            x, y, w, h = box
            drawn = [(px, py) for px in range(x + 4, x + w - 4, 6)
                     for py in range(y + 4, y + h - 4, 6)
                     if not near(shot.at(px, py), wallpaper(px))]
            return [] if len(drawn) > 100 else [f"only {len(drawn)} toast points at {box}"]
        return missing

    def check_pending_after_a_workspace_switch(self):
        self.start_desktop([reminder(durationSeconds=0, msgBg="black", message="Pending")],
                           self.composited)
        popup = self.fire()
        self.placed(popup)
        self.until_screen(self.toast_drawn(popup), WINDOW_TIMEOUT, "pending")
        self.desktop.x(["xdotool", "set_desktop", "1"])
        wait_for(lambda: self.desktop.x(["xdotool", "get_desktop"]).strip() == "1", 10,
                 "the second workspace")
        spin(1)
        self.assertIn(popup, self.desktop.visible_windows())
        self.until_screen(self.toast_drawn(popup), 5, "pending-on-workspace-2")

    def check_missing_image_shows_the_whole_pill(self):
        self.start_desktop([reminder(durationSeconds=0, imagePath="/no/such/file.png",
                                     msgBg="black", message="Stand up", posX=0.3, posY=0.4)],
                           self.composited)
        popup = self.fire()
        self.placed(popup)

        def pill_cut(shot):
            # Where the window is now: it is fitted first, then moved.
            x, y, w, h = geometry(self.desktop, popup)
            # The desktop around the pill, right to the window's edges.
            edge = [(px, y + 1) for px in range(x + 1, x + w - 1, 5)] + \
                [(x + 1, py) for py in range(y + 1, y + h - 1, 5)]
            inside = [(px, py) for px in range(x, x + w, 2) for py in range(y, y + h, 2)
                      if dark(shot.at(px, py))]
            if not inside:
                return ["no pill in the window"]
            xs, ys = [p[0] for p in inside], [p[1] for p in inside]
            if not (min(xs) > x + 2 and max(xs) < x + w - 3 and min(ys) > y + 2 and
                    max(ys) < y + h - 3):
                return [f"pill {min(xs), min(ys), max(xs), max(ys)} cut by {x, y, w, h}"]
            return self.mismatches(shot, edge, lambda px, _: wallpaper(px))

        self.until_screen(pill_cut, WINDOW_TIMEOUT, "missing-image")
        self.assertEqual(self.desktop.visible_windows(), [popup])

    def start_whole_toast_desktop(self, **fields):
        """A desktop whose reminder's toast is a picture of one colour with a white pill and
        no effect."""
        folder = tempfile.mkdtemp(prefix="chimelo-picture-")
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "picture.png")
        write_picture(path)
        return self.start_desktop([reminder(imagePath=path, msgBg="white", message="Whole",
                                            toastAnim="none", **fields)], self.composited)

    def frame(self, popup):
        """What the pop-up shows in one screenshot: "unmapped", "empty" (only the desktop),
        "whole" (the picture), or a fault: "black" or "partial" (something, but not the
        picture)."""
        box = map_state(self.desktop, popup)
        if box is None:
            return "unmapped"
        shot = self.desktop.screen_pixels()
        if map_state(self.desktop, popup) != box:
            return self.frame(popup)  # it moved or went while the screen was read
        x, y, w, h = box
        points = [(px, py) for px in range(x + 8, x + w - 8, 7) for py in range(y + 8, y + h - 8, 7)
                  if 0 <= px < SCREEN_W and 0 <= py < SCREEN_H]
        colours = [shot.at(px, py) for px, py in points]
        if any(sum(c) < 60 for c in colours):
            return "black"
        if sum(near(c, PICTURE) for c in colours) >= len(colours) // 2:
            return "whole"
        if all(near(c, wallpaper(px)) for c, (px, _) in zip(colours, points)):
            return "empty"
        return "partial"

    def watch(self, popup, seconds):
        """The pop-up's frames for `seconds`, as (time, frame)."""
        frames = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            spin()
            frames.append((time.monotonic(), self.frame(popup)))
        return frames

    def assert_no_faulty_frame(self, frames, what):
        bad = [(round(t - frames[0][0], 2), f) for t, f in frames if f in ("black", "partial")]
        self.assertEqual(bad, [], f"{what}: faulty frames (seconds from the start, kind)")

    def check_first_frame_of_a_cold_pop_up_is_whole(self):
        self.start_whole_toast_desktop(durationSeconds=0)
        popup = self.fire()  # from the moment it is mapped
        frames = self.watch(popup, 1)
        # A busy machine may paint the mapped window late: until then it must show nothing.
        while "whole" not in [f for _, f in frames] and \
                time.monotonic() - frames[0][0] < WINDOW_TIMEOUT:
            frames += self.watch(popup, 0.5)
        self.assertIn("whole", [f for _, f in frames])
        self.assert_no_faulty_frame(frames, "cold pop-up")

    def check_three_second_toast_stays_its_time(self):
        self.start_whole_toast_desktop(durationSeconds=3)
        popup = self.fire()
        frames = self.watch(popup, 0.1)
        while frames[-1][1] != "unmapped" and time.monotonic() - frames[0][0] < WINDOW_TIMEOUT:
            frames += self.watch(popup, 0.5)
        kinds = [f for _, f in frames]
        self.assertIn("whole", kinds)
        first = kinds.index("whole")
        gone = next((i for i in range(first, len(kinds)) if kinds[i] == "unmapped"), None)
        self.assertIsNotNone(gone, "the toast never went")
        # From the last screenshot before the toast to the first after it: at least as long
        # as the toast was up, however slowly the screen is read.
        since = frames[max(first - 1, 0)][0]
        self.assertGreaterEqual(frames[gone][0] - since, 2.7, "the toast was on screen too short")
        self.assert_no_faulty_frame(frames, "three-second toast")

    def check_fired_again_in_the_last_moments(self):
        self.start_whole_toast_desktop(durationSeconds=2)
        popup = self.fire()
        frames = self.watch(popup, 0.1)
        while "whole" not in [f for _, f in frames]:
            frames += self.watch(popup, 0.1)
        first_whole = next(t for t, f in frames if f == "whole")
        # In the toast's last 300 ms.
        while time.monotonic() < first_whole + 1.8:
            frames += self.watch(popup, 0.02)
        self.fire_without_waiting()
        fired = time.monotonic()
        frames += self.watch(popup, 3)
        self.assert_no_faulty_frame(frames, "fired again")
        # The first toast is gone 0.2 s after the second request: a whole toast well after
        # that is the second one, not lost to the first one's hide.
        late = [t for t, f in frames if f == "whole" and t > fired + 0.8]
        self.assertTrue(late, f"the second toast never showed: {[f for _, f in frames]}")

    def check_re_shown_pop_up_on_every_workspace(self):
        self.start_whole_toast_desktop(durationSeconds=1)
        popup = self.fire()
        wait_for(lambda: self.frame(popup) == "unmapped", WINDOW_TIMEOUT, "the first toast to go")
        for workspace in ("1", "0"):
            self.desktop.x(["xdotool", "set_desktop", workspace])
            wait_for(lambda: self.desktop.x(["xdotool", "get_desktop"]).strip() == workspace, 10,
                     f"workspace {workspace}")
            self.fire_without_waiting()
            wait_for(lambda: self.frame(popup) == "whole", WINDOW_TIMEOUT,
                     f"the toast on workspace {workspace}")
            wait_for(lambda: self.frame(popup) == "unmapped", WINDOW_TIMEOUT, "the toast to go")

    def check_backdrop_follows_the_desktop_between_shows(self):
        self.start_desktop([reminder(dim=True, durationSeconds=2)], self.composited)
        points = [(x, y) for x in range(10, SCREEN_W, 45) for y in range(10, SCREEN_H, 35)
                  if abs(x - SCREEN_W / 2) > 190 or abs(y - SCREEN_H / 2) > 190]

        def backdrop(panel):
            return lambda shot: self.mismatches(shot, points, lambda x, y: darkened(
                PANEL if panel and y < PANEL_H else wallpaper(x)))

        popup = self.fire()
        self.until_screen(backdrop(False), WINDOW_TIMEOUT, "before-the-change")
        wait_for(lambda: map_state(self.desktop, popup) is None, 10, "the pop-up to hide")
        # A new window on the desktop, while the window host is still up.
        self.desktop.start_desk_part("panel", SCREEN_W, PANEL_H)
        self.fire()
        self.until_screen(backdrop(True), 10, "after-the-change")

    def fire_without_waiting(self):
        self.item().click("Test notification")

    def active_window(self):
        return int(self.desktop.x(["xdotool", "getactivewindow"]).strip() or 0)

    def start_film(self):
        """A focused fullscreen window of one colour on the current workspace, as a film."""
        process = self.desktop.start_desk_part("fullscreen", SCREEN_W, SCREEN_H)
        film = int(self.desktop.x(["xdotool", "search", "--onlyvisible", "--pid",
                                   str(process.pid)]).split()[0])
        wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in self.desktop.window_state(film) and
                 self.active_window() == film, 10, "the film to be fullscreen and focused")
        return film

    def switch_workspace(self, workspace):
        self.desktop.x(["xdotool", "set_desktop", workspace])
        wait_for(lambda: self.desktop.x(["xdotool", "get_desktop"]).strip() == workspace, 10,
                 f"workspace {workspace}")

    def check_toast_over_a_focused_fullscreen_window(self):
        self.start_whole_toast_desktop(durationSeconds=0)
        popup = self.fire()
        wait_for(lambda: self.frame(popup) == "whole", WINDOW_TIMEOUT, "the toast")
        # A film that starts while the toast is up: some window managers raise it to the top.
        film = self.start_film()
        spin(1)
        self.assertEqual(self.frame(popup), "whole", "the film hid the toast")
        # A click dismisses it; the next one shows over the focused film.
        x, y, w, h = geometry(self.desktop, popup)
        self.desktop.x(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"])
        wait_for(lambda: self.frame(popup) == "unmapped", 10, "the toast to go on a click")
        self.desktop.x(["xdotool", "windowactivate", "--sync", str(film)])
        self.fire_without_waiting()
        wait_for(lambda: self.frame(popup) == "whole", WINDOW_TIMEOUT,
                 "the next toast over the film")
        self.assertEqual(self.active_window(), film, "the toast took the focus from the film")

    def check_dimmed_toast_follows_a_workspace_switch(self):
        self.start_desktop([reminder(dim=True, durationSeconds=0)], self.composited)
        self.start_film()
        self.fire()
        points = [(x, y) for x in range(10, SCREEN_W, 45) for y in range(10, SCREEN_H, 35)
                  if abs(x - SCREEN_W / 2) > 190 or abs(y - SCREEN_H / 2) > 190]

        def over_the_film(shot):
            return self.mismatches(shot, points, lambda *_: darkened(FILM))

        def over_the_wallpaper(shot):
            return self.mismatches(shot, points, lambda x, _: darkened(wallpaper(x)))

        self.until_screen(over_the_film, WINDOW_TIMEOUT, "dimmed-over-the-film")
        # The film stays on the first workspace; the wallpaper is on every one.
        self.switch_workspace("1")
        self.until_screen(over_the_wallpaper, 10, "dimmed-on-the-second-workspace")
        self.switch_workspace("0")
        self.until_screen(over_the_film, 10, "dimmed-back-on-the-first-workspace")


    def check_editor_drag_leaves_only_backdrop(self):
        desktop = self.start_desktop([reminder(name="Water", message="Drink")], self.composited)
        self.item().activate()
        home = self.wait_window(EN["home"])
        # Out of the way of the toast's first place, the centre of the screen.
        desktop.x(["xdotool", "windowmove", "--sync", str(home), "880", "360"])
        spin(3)

        open_layout_editor(desktop, home)
        wait_for(lambda: [w for w in desktop.visible_windows() if w != home], WINDOW_TIMEOUT,
                 "the layout editor")
        # The toast (200 x 200) starts at the centre; it is dragged down to the left.
        old = [(x, y) for x in range(545, 740, 9) for y in range(305, 500, 9)]

        def toast_at_centre(shot):
            return [] if len(self.mismatches(shot, old, self.old_place)) > len(old) // 2 else [
                "no toast at the centre"]

        self.until_screen(toast_at_centre, WINDOW_TIMEOUT, "editor")
        spin(3)
        # On a loaded machine the page may miss the first press: the drag is tried again
        # while the toast has not left the centre.
        for _ in range(3):
            desktop.x(["xdotool", "mousemove", "580", "340", "mousedown", "1"])
            for step in range(1, 25):
                desktop.x(["xdotool", "mousemove", str(580 - step * 12), str(340 + step * 11)])
                spin(0.03)
            desktop.x(["xdotool", "mouseup", "1"])
            spin(2)
            if not toast_at_centre(desktop.screen_pixels()):
                continue
            break
        self.until_screen(lambda shot: self.mismatches(shot, old, self.old_place), 10,
                          "editor-after-drag")

    # Spots in the home window: the settings button, and in the settings sheet the Berry theme
    # swatch (its tooltip is a window of its own) and a spot of the sheet's heading.
    GEAR, BERRY_SWATCH, SHEET_HEADING = (23, 20), (117, 286), (190, 60)

    def check_settings_tooltip_leaves_the_page_behind(self):
        desktop = self.start_desktop([reminder()], self.composited)
        self.item().activate()
        home = self.wait_window(EN["home"])
        spin(3)

        def point(spot):
            desktop.x(["xdotool", "mousemove", "--window", str(home), *map(str, spot)])
            spin(1)

        point(self.GEAR)
        desktop.x(["xdotool", "click", "1"])
        point(self.SHEET_HEADING)
        x, y, _, _ = geometry(desktop, home)
        sx, sy = x + self.BERRY_SWATCH[0], y + self.BERRY_SWATCH[1]
        # Below the swatch, where its tooltip opens (centred under the pointer).
        around = [(px, py) for px in range(sx - 100, sx + 100, 3)
                  for py in range(sy + 8, sy + 70, 3)]
        # The sheet slides in: the page is taken once two screenshots agree.
        shots = [desktop.screen_pixels()]

        def still(shot):
            shots.append(shot)
            return [] if shots[-2].data == shot.data else ["the sheet still moving"]

        self.until_screen(still, 10, "sheet")
        page = shots[-1]
        point(self.BERRY_SWATCH)
        covered = []

        def tooltip_shown(shot):
            covered[:] = [p for p in around if not near(shot.at(*p), page.at(*p))]
            return [] if len(covered) > 50 else ["no tooltip over the page"]

        self.until_screen(tooltip_shown, 10, "tooltip")
        point(self.SHEET_HEADING)
        self.until_screen(lambda shot: self.mismatches(shot, covered, page.at), 5,
                          "tooltip-closed")

    def start_window(self, x, y, width, height):
        """An ordinary window of one colour (FILM) at (x, y); returns it and its box."""
        process = self.desktop.start_desk_part("window", width, height)
        window = int(self.desktop.x(["xdotool", "search", "--onlyvisible", "--pid",
                                     str(process.pid)]).split()[0])
        return process, window, self.move_window(window, x, y)

    def move_window(self, window, x, y):
        self.desktop.x(["xdotool", "windowmove", "--sync", str(window), str(x), str(y)])
        return wait_for(lambda: (lambda b: b if b and b[:2] == (x, y) else None)(
            geometry(self.desktop, window)), 10, f"the window at {x}, {y}")

    def check_backdrop_follows_windows_beneath(self):
        """While a dimmed toast is up, windows beneath it appear, move and go: the backdrop
        shows the desktop as it is now, not as it was when the toast came."""
        self.start_desktop([reminder(dim=True, durationSeconds=0)], self.composited)
        self.fire()
        grid = [(x, y) for x in range(10, SCREEN_W, 45) for y in range(10, SCREEN_H, 35)
                if abs(x - SCREEN_W / 2) > 190 or abs(y - SCREEN_H / 2) > 190]

        def backdrop(panel, box=None):
            """The darkened desktop with a top panel or not, and a window at `box` or none; no
            point near the window's edges."""
            def inside(x, y, margin=0):
                return box is not None and box[0] - margin <= x < box[0] + box[2] + margin and \
                    box[1] - margin <= y < box[1] + box[3] + margin
            points = [p for p in grid if inside(*p, -8) or not inside(*p, 8)]
            return lambda shot: self.mismatches(shot, points, lambda x, y: darkened(
                FILM if inside(x, y) else PANEL if panel and y < PANEL_H else wallpaper(x)))

        self.until_screen(backdrop(False), WINDOW_TIMEOUT, "beneath-at-first")
        panel = self.desktop.start_desk_part("panel", SCREEN_W, PANEL_H)
        self.until_screen(backdrop(True), 10, "beneath-a-panel-appeared")
        process, window, box = self.start_window(100, 300, 300, 200)
        self.until_screen(backdrop(True, box), 10, "beneath-a-window-appeared")
        box = self.move_window(window, 850, 300)
        self.until_screen(backdrop(True, box), 10, "beneath-a-window-moved")
        panel.terminate()
        self.until_screen(backdrop(False, box), 10, "beneath-the-panel-gone")
        process.terminate()
        self.until_screen(backdrop(False), 10, "beneath-the-window-gone")

    def check_toast_edges_follow_a_window_closed_beneath(self):
        """A plain toast's transparent edges over a window that closes while it is up: they
        then show the wallpaper."""
        self.start_desktop([reminder(durationSeconds=0, imagePath="/no/such/file.png",
                                     msgBg="black", message="Stand up", posX=0.3, posY=0.4)],
                           self.composited)
        process, _, box = self.start_window(100, 100, 600, 450)
        popup = self.fire()
        self.placed(popup)

        def edges(colour):
            def problems(shot):
                x, y, w, h = geometry(self.desktop, popup)
                if not (box[0] < x and x + w < box[0] + box[2] and box[1] < y and
                        y + h < box[1] + box[3]):
                    return [f"toast at {x, y, w, h}, not over the window at {box}"]
                points = [(px, y + 1) for px in range(x + 1, x + w - 1, 5)] + \
                    [(x + 1, py) for py in range(y + 1, y + h - 1, 5)]
                return self.mismatches(shot, points, colour)
            return problems

        self.until_screen(edges(lambda *_: FILM), WINDOW_TIMEOUT, "edges-over-the-window")
        process.terminate()
        self.until_screen(edges(lambda x, _: wallpaper(x)), 10, "edges-the-window-gone")

    @staticmethod
    def old_place(x, _):
        return list(editor_backdrop(wallpaper(x)))

    CASES = (check_editor_drag_leaves_only_backdrop, check_dimmed_follows_the_compositor,
             check_dimmed_twice_under_a_panel, check_pending_after_a_workspace_switch,
             check_missing_image_shows_the_whole_pill,
             check_backdrop_follows_the_desktop_between_shows,
             check_first_frame_of_a_cold_pop_up_is_whole, check_three_second_toast_stays_its_time,
             check_fired_again_in_the_last_moments, check_re_shown_pop_up_on_every_workspace,
             check_toast_over_a_focused_fullscreen_window,
             check_dimmed_toast_follows_a_workspace_switch,
             check_backdrop_follows_windows_beneath,
             check_toast_edges_follow_a_window_closed_beneath)

    def test_pop_up_pixels_with_and_without_a_compositor(self):
        for composited in (False, True):
            for check in self.CASES:
                with self.subTest(check.__name__, composited=composited):
                    self.composited = composited
                    try:
                        check(self)
                    finally:
                        self.doCleanups()

    def picture_centre(self, x, y):
        """The centre of the toast's picture, found along the row and the column through
        (x, y), or None while it is not there."""
        shot = self.desktop.screen_pixels()
        xs = [px for px in range(SCREEN_W) if near(shot.at(px, y), PICTURE)]
        ys = [py for py in range(SCREEN_H) if near(shot.at(x, py), PICTURE)]
        if len(xs) < 50 or len(ys) < 50:
            return None
        return (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2

    def test_dimmed_and_plain_toasts_at_the_place_in_the_work_area(self):
        """The layout editor covers the work area (the screen less the panel) and a place is a
        fraction of it: a toast, dimmed or not, is centred there."""
        for pos_y in (0.25, 0.75):
            for dim in (False, True):
                with self.subTest(posY=pos_y, dim=dim):
                    try:
                        folder = tempfile.mkdtemp(prefix="chimelo-picture-")
                        self.addCleanup(shutil.rmtree, folder, True)
                        path = os.path.join(folder, "picture.png")
                        write_picture(path)
                        self.start_desktop([reminder(
                            imagePath=path, message="Here", dim=dim, durationSeconds=0,
                            toastAnim="none", posX=0.3, posY=pos_y)], False, panel=True)
                        self.fire()
                        want = (0.3 * SCREEN_W, PANEL_H + pos_y * (SCREEN_H - PANEL_H))
                        centre = wait_for(lambda: self.picture_centre(*map(round, want)),
                                          WINDOW_TIMEOUT, "the toast's picture")
                        self.assertLessEqual(abs(centre[0] - want[0]), 2, centre)
                        self.assertLessEqual(abs(centre[1] - want[1]), 2, centre)
                    finally:
                        self.doCleanups()


if __name__ == "__main__":
    unittest.main()
