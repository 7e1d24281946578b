"""Dialogs give the keyboard focus back to the window that opened them when they close, however
they close, so the next key acts where the user was: the layout editor's colour dialog (the
editor covers the home window, which took the focus and the keys before), a file dialog and a
message box of the home window."""

import unittest

import test_pages
from desktop import spin, wait_for
from test_app import EN, WINDOW_TIMEOUT, reminder
from test_pages import PageTestCase, geometry
from test_screen import open_layout_editor

# In the layout editor (the whole screen), the message background's colour button.
COLOUR_BUTTON = (248, 216)
# In the colour dialog, the Select button's centre from its bottom-right corner.
SELECT_FROM_BOTTOM_RIGHT = (50, 25)
FOCUS_TIMEOUT = 10


class DialogFocus(PageTestCase):
    # For opening the settings sheet at its end, as the theme file tests do. (The module, not
    # its classes, is imported: they would run again from here.)
    GEAR, SCROLL_SPOT = test_pages.ThemeFiles.GEAR, test_pages.ThemeFiles.SCROLL_SPOT

    def keys(self, *keys):
        self.desktop.x(["xdotool", "key", "--clearmodifiers", *keys])

    def wait_focus(self, window, what):
        desktop = self.desktop
        try:
            wait_for(lambda: desktop.focused_window() == window, FOCUS_TIMEOUT, what)
        except AssertionError:
            focused = desktop.focused_window()
            self.fail(f"{what}: the focus is on {hex(focused)} ({desktop.title(focused)!r}), "
                      f"not on {hex(window)} ({desktop.title(window)!r})")

    def dialog_from(self, window):
        """The dialog that opens from `window` and takes the focus."""
        desktop = self.desktop
        return self.wait_or_screenshot(
            lambda: (lambda w: w if w not in (0, window) and w in desktop.visible_windows()
                     else None)(desktop.focused_window()),
            WINDOW_TIMEOUT, "a dialog to take the focus", "dialog")

    def dialog_over(self, window):
        """The same for a dialog transient for `window`."""
        dialog = self.dialog_from(window)
        self.assertIn(hex(window),
                      self.desktop.x(["xprop", "-id", str(dialog), "WM_TRANSIENT_FOR"]))
        return dialog

    def select(self, dialog):
        _, _, width, height = geometry(self.desktop, dialog)
        right, bottom = SELECT_FROM_BOTTOM_RIGHT
        self.click(dialog, width - right, height - bottom)

    def test_the_layout_editors_colour_dialog_gives_the_focus_back(self):
        for composited in (False, True):
            with self.subTest(composited=composited):
                self.check_colour_dialog_of_the_layout_editor(composited)
                self.doCleanups()

    def check_colour_dialog_of_the_layout_editor(self, composited):
        desktop = self.start(settings={"language": "en", "reminders": [reminder()]})
        if composited:
            desktop.start_compositor()
        home = self.open_home()
        open_layout_editor(desktop, home)
        editor = wait_for(lambda: [w for w in desktop.visible_windows() if w != home],
                          WINDOW_TIMEOUT, "the layout editor")[0]
        self.wait_focus(editor, "the layout editor to take the focus")
        spin(3)

        closes = (("Select", self.select),
                  ("Escape", lambda dialog: self.keys("Escape")),
                  ("the window manager's close", desktop.close_window))
        for how, close in closes:
            with self.subTest(closed_by=how):
                self.click(editor, *COLOUR_BUTTON)
                dialog = self.dialog_over(editor)
                close(dialog)
                wait_for(lambda: dialog not in desktop.visible_windows(), 10,
                         "the colour dialog to close")
                self.wait_focus(editor, "the focus back on the layout editor")
                # The colour button still has the page's focus: Space opens the dialog again,
                # over the editor, rather than pressing the home window's layout button behind
                # (which would start the editor over, the user's changes lost).
                spin(1)
                self.keys("space")
                dialog = self.dialog_over(editor)
                self.keys("Escape")
                wait_for(lambda: dialog not in desktop.visible_windows(), 10,
                         "the colour dialog to close")
                self.wait_focus(editor, "the focus back on the layout editor")
        self.assertEqual(sorted(desktop.visible_windows()), sorted([home, editor]))

    def open_home(self):
        self.item().activate()
        home = self.wait_window(EN["home"])
        spin(3)
        return home

    def test_the_home_windows_dialogs_give_the_focus_back(self):
        # The user visits another application while the dialog is up and comes back to it to
        # close it: the focus goes to the window the dialog came from, not to the other one.
        def theme_import():
            home = test_pages.ThemeFiles.open_settings_end(self)
            self.click(home, *test_pages.ThemeFiles.IMPORT)
            return home

        def delete_question():
            home = self.open_home()
            self.click(home, *test_pages.MessageBoxes.ROW)
            self.click(home, *test_pages.MessageBoxes.DELETE)
            return home

        # A file dialog is the program's, a window of another process than the home window.
        for what, open_dialog in (("the theme import's file dialog", theme_import),
                                  ("the delete question", delete_question)):
            with self.subTest(what):
                desktop = self.start(settings={"language": "en", "reminders": [reminder()]})
                home = open_dialog()
                dialog = self.dialog_from(home)
                other = desktop.start_other_application()
                self.wait_focus(other, "the other application to take the focus")
                desktop.x(["xdotool", "windowactivate", "--sync", str(dialog)])
                self.wait_focus(dialog, "the dialog to take the focus again")
                spin(1)
                self.keys("Escape")
                wait_for(lambda: dialog not in desktop.visible_windows(), 10,
                         "the dialog to close")
                self.wait_focus(home, "the focus back on the home window")
                # Escape answered the question with Cancel.
                self.assertEqual(len(desktop.read_settings()["reminders"]), 1)
                self.doCleanups()


if __name__ == "__main__":
    unittest.main()
