"""The pages inside the real program's windows, as a user meets them: the pop-up's place, size
and lifetime on screen, a reminder added on the home page reaching the settings file, and a
theme exported and imported again through the file dialogs, and a save that cannot be written
told to the user."""

import os
import time

from desktop import spin, wait_for
from test_app import EN, POPUP_TITLE, WINDOW_TIMEOUT, AppTestCase, reminder

# openbox with no panel: the work area is the whole screen.
SCREEN_W, SCREEN_H = 1280, 800
# The pop-up window's size before its page has fitted it to the toast.
UNFITTED_SIZE = (340, 340)


def geometry(desktop, window):
    """(x, y, width, height) of a window on the screen, or None once it is gone."""
    out = desktop.x(["xwininfo", "-id", str(window)])
    fields = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        fields[key] = value.strip()
    try:
        return tuple(int(fields[key]) for key in (
            "Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
    except (KeyError, ValueError):
        return None


class PopUp(AppTestCase):
    def test_test_item_fits_places_and_then_hides_the_toast(self):
        pos_x, pos_y, seconds = 0.25, 0.3, 3
        desktop = self.start(settings={"language": "en", "reminders": [
            reminder(message="Stand up", durationSeconds=seconds, dim=False, posX=pos_x,
                     posY=pos_y)]})
        self.item().click("Test notification")
        popup = self.wait_window(POPUP_TITLE)
        shown_at = time.monotonic()
        state = desktop.window_state(popup)
        self.assertIn("_NET_WM_STATE_ABOVE", state)

        # The page sizes the window to the toast, then centres it on (posX, posY).
        target = (pos_x * SCREEN_W, pos_y * SCREEN_H)
        last = []

        def placed():
            box = geometry(desktop, popup)
            last[:] = [box]
            if box is None or box[2:] == UNFITTED_SIZE:
                return None
            x, y, w, h = box
            centre = (x + w / 2, y + h / 2)
            near = all(abs(c - t) <= 12 for c, t in zip(centre, target))
            return box if near else None

        try:
            x, y, w, h = wait_for(placed, 10, "the pop-up to be fitted and placed")
        except AssertionError:
            self.fail(f"pop-up at {last} (x, y, w, h); its centre should be near {target}")
        self.assertTrue(80 <= w <= 600 and 80 <= h <= 600, f"implausible toast size {w}x{h}")

        wait_for(lambda: not desktop.window_with_title(POPUP_TITLE), seconds + 10,
                 "the pop-up to hide after its duration")
        self.assertGreaterEqual(time.monotonic() - shown_at, seconds - 1.5,
                                "the pop-up hid long before its duration")
        self.assert_running(1)
        self.assertIsNone(desktop.window_with_title(POPUP_TITLE))


class PageTestCase(AppTestCase):
    def click(self, window, x, y):
        """A left click at (x, y) of the window, then a moment for the page to react."""
        self.desktop.x(["xdotool", "mousemove", "--window", str(window), str(x), str(y),
                        "click", "1"])
        spin(1)

    def wait_or_screenshot(self, predicate, timeout, what, name):
        """wait_for, leaving a screenshot in the test HOME (CHIMELO_E2E_KEEP=1) on failure."""
        try:
            return wait_for(predicate, timeout, what)
        except AssertionError:
            self.desktop.screenshot(f"{self.desktop.home}/{name}.png")
            raise


class HomePage(PageTestCase):
    # Spots in the home window (384x428 at the smallest list size), in window coordinates.
    ADD_ROW = (90, 249)
    NAME_FIELD = (217, 116)
    # The editor's save button sits in its footer, measured from the bottom-right corner.
    SAVE_FROM_BOTTOM_RIGHT = (55, 59)

    def test_reminder_added_with_mouse_and_keyboard_is_saved(self):
        desktop = self.start(settings={"language": "en", "reminders": []})
        self.item().activate()
        home = self.wait_window(EN["home"])
        # The page builds its list once its settings have loaded.
        spin(3)
        _, _, width, height = geometry(desktop, home)

        self.click(home, *self.ADD_ROW)
        self.click(home, *self.NAME_FIELD)
        desktop.x(["xdotool", "key", "--clearmodifiers", "ctrl+a"])
        desktop.x(["xdotool", "type", "--delay", "30", "Stretch e2e"])
        spin(0.5)
        right, bottom = self.SAVE_FROM_BOTTOM_RIGHT
        self.click(home, width - right, height - bottom)

        def saved():
            try:
                return [r for r in desktop.read_settings().get("reminders", [])
                        if r.get("name") == "Stretch e2e"]
            except (OSError, ValueError):
                return None

        found = self.wait_or_screenshot(saved, 5, "the new reminder in settings.json", "home")
        self.assertEqual(len(found), 1)
        self.assertTrue(found[0].get("id"))
        self.assertIs(found[0].get("enabled"), True)
        self.assert_running(1)
        self.assertEqual(desktop.visible_windows(), [home])


class MessageBoxes(PageTestCase):
    ROW = (200, 198)
    DELETE = (51, 369)

    def test_delete_asks_in_a_native_box_transient_for_home(self):
        # (key, reminders left): Escape keeps the reminder, Return (the default, OK) deletes it.
        for key, left in (("Escape", 1), ("Return", 0)):
            with self.subTest(key=key):
                desktop = self.start(settings={"language": "ko", "reminders": [reminder()]})
                self.item().activate()
                home = wait_for(lambda: desktop.visible_windows(), WINDOW_TIMEOUT,
                                "the home window")[0]
                spin(3)
                self.click(home, *self.ROW)
                self.click(home, *self.DELETE)
                box = self.wait_window("CHIMELO")
                transient = desktop.x(["xprop", "-id", str(box), "WM_TRANSIENT_FOR"])
                self.assertIn(hex(home), transient)
                x, y, w, h = geometry(desktop, box)
                self.assertTrue(0 <= x and 0 <= y and x + w <= SCREEN_W and y + h <= SCREEN_H,
                                f"message box at {x, y, w, h}")
                desktop.x(["xdotool", "windowactivate", "--sync", str(box)])
                desktop.x(["xdotool", "key", "--clearmodifiers", key])
                wait_for(lambda: box not in desktop.visible_windows(), 10, "the box to close")
                spin(2)
                self.assertEqual(len(desktop.read_settings().get("reminders", [])), left)
                self.doCleanups()


class Keyboard(PageTestCase):
    """The home page from the keyboard alone, with the keys as WebKitGTK delivers them."""
    ROW = (200, 198)
    GEAR = (23, 20)
    # From the settings dialog itself: close, language, font, three sizes, two title places,
    # seven themes, the image and tile buttons, then the background colour.
    TABS_TO_BACKGROUND_COLOUR = 18

    def keys(self, *keys):
        self.desktop.x(["xdotool", "key", "--clearmodifiers", "--delay", "120", *keys])
        spin(1)

    def open_home(self, settings):
        desktop = self.start(settings=settings)
        self.item().activate()
        home = self.wait_window(EN["home"])
        spin(3)
        return desktop, home

    def test_tab_past_the_last_control_comes_straight_back_to_the_first(self):
        desktop, home = self.open_home({"language": "en", "reminders": [reminder()]})
        # The editor opened by the mouse and closed by Escape leaves the focus on the row.
        self.click(home, *self.ROW)
        self.keys("Escape")
        # Row, then the add row, then round to the settings button and on to the pin.
        self.keys("Tab", "Tab", "Tab", "space")
        self.wait_or_screenshot(lambda: desktop.read_settings().get("alwaysOnTop") is True, 10,
                                "the pin pressed from the keyboard", "tab-wrap")
        self.assertEqual(desktop.visible_windows(), [home], "no dialog opened on the way")

    def test_shift_tab_before_the_first_control_comes_straight_back_to_the_last(self):
        desktop, home = self.open_home({"language": "en", "reminders": [reminder()]})
        self.click(home, *self.ROW)
        self.keys("Escape")
        # From the row on to the pin; then back: the settings button, round to the add row,
        # the row, and its switch, which Space turns off.
        self.keys("Tab", "Tab", "Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab",
                  "space")
        self.wait_or_screenshot(
            lambda: desktop.read_settings()["reminders"][0].get("enabled") is False, 10,
            "the switch turned off from the keyboard", "shift-tab-wrap")
        self.assertEqual(desktop.visible_windows(), [home], "no dialog opened on the way")

    def test_a_colour_opens_its_picker_from_the_keyboard(self):
        desktop, home = self.open_home({"language": "en", "reminders": []})
        self.click(home, *self.GEAR)
        self.keys(*["Tab"] * self.TABS_TO_BACKGROUND_COLOUR, "Return")
        chooser = self.wait_or_screenshot(
            lambda: [w for w in desktop.visible_windows() if w != home], WINDOW_TIMEOUT,
            "the colour chooser", "colour")[0]
        desktop.x(["xdotool", "windowactivate", "--sync", str(chooser)])
        desktop.x(["xdotool", "key", "--clearmodifiers", "Escape"])
        wait_for(lambda: chooser not in desktop.visible_windows(), 10, "the chooser to close")
        self.assert_running(1)


class ThemeFiles(PageTestCase):
    GEAR = (23, 20)
    # Inside the settings dialog once it is scrolled to its end.
    SCROLL_SPOT = (190, 250)
    IMPORT = (83, 361)
    EXPORT = (193, 361)

    def open_settings_end(self):
        self.item().activate()
        home = self.wait_window(EN["home"])
        spin(3)
        self.click(home, *self.GEAR)
        x, y = self.SCROLL_SPOT
        self.desktop.x(["xdotool", "mousemove", "--window", str(home), str(x), str(y),
                        "click", "--repeat", "30", "--delay", "20", "5"])
        spin(1)
        return home

    def file_dialog(self, home):
        return wait_for(lambda: [w for w in self.desktop.visible_windows() if w != home],
                        WINDOW_TIMEOUT, "the file dialog")[0]

    def confirm(self, dialog):
        """Return until the dialog goes: the first may only close the location completion."""
        for _ in range(3):
            spin(1)
            self.desktop.x(["xdotool", "windowactivate", "--sync", str(dialog)])
            self.desktop.x(["xdotool", "key", "--clearmodifiers", "Return"])
            try:
                wait_for(lambda: dialog not in self.desktop.visible_windows(), 3,
                         "the file dialog to close")
                return
            except AssertionError:
                pass
        self.fail("the file dialog did not take the typed path")

    def test_exported_theme_comes_back_by_import_after_a_change(self):
        # A user who keeps their files private (umask 077) gets a private theme file.
        desktop = self.start(settings={"language": "en", "titleColor": "#123456",
                                       "reminders": [reminder()]}, umask=0o077)
        path = desktop.home + "/e2e.quibeS2"
        home = self.open_settings_end()
        self.click(home, *self.EXPORT)
        dialog = self.file_dialog(home)
        desktop.x(["xdotool", "windowactivate", "--sync", str(dialog)])
        desktop.x(["xdotool", "key", "--clearmodifiers", "ctrl+a"])
        desktop.x(["xdotool", "type", "--delay", "20", path])
        self.confirm(dialog)
        wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 10,
                 "the exported theme file")
        self.assertEqual(desktop.visible_windows(), [home])
        self.assertEqual(os.stat(path).st_mode & 0o777, 0o600)

        # Another run with another title colour takes the exported one back.
        self.item().click("Quit")
        self.assertEqual(desktop.wait_exit(desktop.app, 20), 0)
        exporting = desktop.app
        desktop.write_settings({"language": "en", "titleColor": "#abcdef",
                                "reminders": [reminder()]})
        desktop.app = None
        desktop.host.items.clear()
        desktop.launch()
        home = self.open_settings_end()
        self.click(home, *self.IMPORT)
        dialog = self.file_dialog(home)
        desktop.x(["xdotool", "windowactivate", "--sync", str(dialog)])
        desktop.x(["xdotool", "key", "--clearmodifiers", "ctrl+l"])
        spin(0.5)
        desktop.x(["xdotool", "type", "--delay", "20", path])
        self.confirm(dialog)
        self.wait_or_screenshot(lambda: desktop.read_settings().get("titleColor") == "#123456",
                                10, "the imported title colour in settings.json", "import")
        settings = desktop.read_settings()
        self.assertEqual([r["id"] for r in settings["reminders"]], [reminder()["id"]])
        self.assert_running(1)
        # A dialog closed by a key leaves GTK nothing to complain of.
        for run in (exporting, desktop.app):
            self.assertNotIn("Gtk-CRITICAL", desktop.output(run))


class RefusedSave(PageTestCase):
    GEAR = (23, 20)
    BERRY_SWATCH = (117, 286)

    def test_a_save_that_cannot_be_written_is_shown_to_the_user(self):
        def folder_in_its_place(desktop):
            os.remove(desktop.settings_path)
            os.mkdir(desktop.settings_path)

        # Settings that reach the page in about 2 MB but take 11 MB as the file (a long list of
        # numbers, one per line there): a file size limit of 8 MiB lets the page have them
        # (large messages travel in shared memory files) but not the file be written.
        large = reminder()
        large["e2ePadding"] = [0] * 1_000_000

        # (what refuses the write, the reminder, file size limit for the program, what to do
        # before the save, whether the old file stays as it was)
        cases = (
            ("a folder where the file goes", reminder(), None, folder_in_its_place, False),
            # The write fails part-way instead of ending the tray.
            ("a file size limit", large, 8 << 20, lambda desktop: None, True),
        )
        for what, stored, limit, refuse, file_kept in cases:
            with self.subTest(what):
                desktop = self.start(settings={"language": "en", "reminders": [stored]},
                                     file_size_limit=limit)
                before = desktop.read_settings()
                self.item().activate()
                home = self.wait_window(EN["home"])
                spin(3)
                self.click(home, *self.GEAR)
                spin(1)

                refuse(desktop)
                self.click(home, *self.BERRY_SWATCH)
                box = self.wait_or_screenshot(
                    lambda: desktop.window_with_title("CHIMELO"), WINDOW_TIMEOUT,
                    "the message that the save failed", "refused")
                transient = desktop.x(["xprop", "-id", str(box), "WM_TRANSIENT_FOR"])
                self.assertIn(hex(home), transient)

                # Closing the message leaves the program running.
                desktop.x(["xdotool", "windowactivate", "--sync", str(box)])
                desktop.x(["xdotool", "key", "--clearmodifiers", "Return"])
                wait_for(lambda: box not in desktop.visible_windows(), 10, "the message to close")
                if file_kept:
                    self.assertEqual(desktop.read_settings(), before)
                    self.assertEqual(sorted(os.listdir(os.path.dirname(desktop.settings_path))),
                                     ["settings.json"], "no temporary file left")
                else:
                    self.assertTrue(os.path.isdir(desktop.settings_path))
                self.assert_running(1)
                self.doCleanups()

if __name__ == "__main__":
    import unittest

    unittest.main()
