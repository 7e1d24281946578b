"""The window host under faults, as an unlucky user meets them: a slow page, a host that hangs,
is stopped, cannot start, or sends messages too large; and a file dialog whose window goes."""

import ctypes
import json
import os
import shutil
import signal

from desktop import Desktop, process_name, spin, wait_for
from test_app import BINARY, EN, POPUP_TITLE, WINDOW_TIMEOUT, AppTestCase, reminder
import test_pages

HERE = os.path.dirname(os.path.abspath(__file__))
STAND_IN = os.path.join(HERE, "stand_in_host.py")
REAL_HOST = os.path.join(os.path.dirname(os.path.abspath(BINARY)), "chimelo-window-host")
FONT = os.path.join(HERE, "..", "..", "src", "Jua-Regular.ttf")
# The title of the tray's own message box.
FAILURE_BOX = "ZOLBE-Chimelo"
# The host outlives the last shown window by this long.
HOST_GRACE = 8
# How long the program waits for the host to answer before it ends it.
ANSWER_BOUND = 20


def program_pids(desktop, name):
    return [pid for pid in desktop.program_processes() if process_name(pid) == name]


class FileOpened:
    """Watches a file (inotify) for the moment a process opens it."""

    IN_OPEN = 0x20

    def __init__(self, path):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK)
        if self.fd < 0 or self.libc.inotify_add_watch(self.fd, path.encode(), self.IN_OPEN) < 0:
            raise OSError(ctypes.get_errno(), "inotify")

    def happened(self):
        try:
            return bool(os.read(self.fd, 4096))  # only openings are watched
        except BlockingIOError:
            return False

    def close(self):
        os.close(self.fd)


class HostTestCase(AppTestCase):
    def start_with(self, settings, **env):
        """The program on a fresh desktop, with `env` added; "HOME/..." in a value is a path in
        the desktop's home."""
        self.desktop = Desktop(BINARY, settings=settings)
        self.addCleanup(self.desktop.close)
        self.desktop.env.update({name: value.replace("HOME/", self.desktop.home + "/")
                                 for name, value in env.items()})
        self.desktop.launch()
        return self.desktop

    def told(self, text, timeout=WINDOW_TIMEOUT):
        """The program says `text` on standard error and shows its own message box."""
        desktop = self.desktop
        wait_for(lambda: text in desktop.output(desktop.app), timeout, f"{text!r} on stderr")
        wait_for(lambda: any(desktop.title(w) == FAILURE_BOX
                             for w in desktop.visible_windows(desktop.app.pid)),
                 WINDOW_TIMEOUT, "the program's message box")


class SlowPage(HostTestCase):
    def test_a_home_page_slower_than_the_linger_still_shows(self):
        self.desktop = Desktop(BINARY)
        self.addCleanup(self.desktop.close)
        desktop = self.desktop
        settings_font = os.path.join(desktop.home, "slow-font.ttf")
        shutil.copy(FONT, settings_font)
        desktop.write_settings({"language": "en", "bodyFont": settings_font,
                                "customFonts": [{"name": "Slow", "path": settings_font}]})
        opened = FileOpened(settings_font)
        self.addCleanup(opened.close)
        desktop.launch()
        self.item().activate()
        # The page has its settings and loads its font: hold the page there, past the linger.
        wait_for(opened.happened, WINDOW_TIMEOUT, "the page to load its font")
        pages = program_pids(desktop, "WebKitWebProcess")
        self.assertTrue(pages)
        for pid in pages:
            os.kill(pid, signal.SIGSTOP)
        try:
            spin(HOST_GRACE + 4)
        finally:
            for pid in pages:
                os.kill(pid, signal.SIGCONT)
        self.wait_window(EN["home"])


class HungAndStoppedHosts(HostTestCase):
    def test_a_host_that_never_answers_is_replaced_and_the_next_pop_up_shows(self):
        desktop = self.start_with({"language": "en", "reminders": [reminder()]},
                                  CHIMELO_WINDOW_HOST=STAND_IN, CHIMELO_STAND_IN="hang-once",
                                  CHIMELO_REAL_HOST=REAL_HOST)
        item = self.item()
        item.click("Test notification")
        self.told("did not answer within", ANSWER_BOUND + WINDOW_TIMEOUT)
        wait_for(lambda: not program_pids(desktop, "stand_in_host.py") and
                 not [p for p in desktop.program_processes() if "python3" in process_name(p)],
                 10, "the hung host to be ended")
        item.click("Test notification")
        self.wait_window(POPUP_TITLE)

    def test_a_stopped_host_and_its_engine_are_gone_after_quit(self):
        for moment in ("while its pop-up shows", "during its linger"):
            with self.subTest(moment=moment):
                desktop = self.start_with({"language": "en",
                                           "reminders": [reminder(durationSeconds=1)]})
                item = self.item()
                item.click("Test notification")
                self.wait_window(POPUP_TITLE)
                if moment == "during its linger":
                    wait_for(lambda: not desktop.window_with_title(POPUP_TITLE), 15,
                             "the pop-up to hide")
                hosts = program_pids(desktop, "chimelo-window-host")
                self.assertEqual(len(hosts), 1)
                os.kill(hosts[0], signal.SIGSTOP)
                item.click("Quit")
                self.assertEqual(desktop.wait_exit(desktop.app, 20), 0)
                wait_for(lambda: not desktop.program_processes(), 20,
                         "every process of the program to end")
                desktop.close()


class HostsThatCannotStart(HostTestCase):
    def test_each_request_tries_again_and_the_user_is_told_why(self):
        cases = [
            ("missing", "/nonexistent/chimelo-window-host", {}, "cannot start the window host"),
            ("a folder", "FOLDER", {}, "cannot start the window host"),
            ("dies at once", STAND_IN, {"CHIMELO_STAND_IN": "die"},
             "ended as it started (exit status 3)"),
        ]
        for name, path, env, text in cases:
            with self.subTest(name):
                self.desktop = Desktop(BINARY, settings={"language": "en",
                                                         "reminders": [reminder()]})
                desktop = self.desktop
                if path == "FOLDER":
                    path = os.path.join(desktop.home, "host-folder")
                    os.mkdir(path)
                desktop.env.update(env, CHIMELO_WINDOW_HOST=path)
                desktop.launch()
                item = self.item()
                item.click("Test notification")
                self.told(text)
                item.click("Test notification")
                wait_for(lambda: desktop.output(desktop.app).count(text) >= 2, WINDOW_TIMEOUT,
                         "the second request to try again")
                self.assert_running(0.5)
                desktop.close()


class LargeMessages(HostTestCase):
    def test_a_theme_image_keeps_the_tray_answering_and_a_line_past_the_cap_is_skipped(self):
        desktop = self.start_with({"language": "en", "reminders": [reminder()]},
                                  CHIMELO_WINDOW_HOST=STAND_IN, CHIMELO_STAND_IN="messages",
                                  CHIMELO_STAND_IN_MB="8", CHIMELO_STAND_IN_LOG="HOME/stand-in.log")
        log = os.path.join(desktop.home, "stand-in.log")
        item = self.item()
        item.click("Test notification")

        def replies():
            if not os.path.exists(log):
                return {}
            with open(log, encoding="utf-8") as file:
                return {m["id"]: m for m in map(json.loads, file)}

        # The tray answers the bus all along.
        while 3 not in replies():
            self.assertEqual(item.prop("Id"), item.prop("Id"))
            self.assertIsNone(desktop.app.poll())
            spin(0.05)
        wait_for(lambda: 1 in replies(), WINDOW_TIMEOUT, "the theme image's answer")
        got = replies()
        self.assertTrue(got[1]["ok"], got[1])
        stored = json.loads(got[1]["text"])
        self.assertEqual(os.path.getsize(stored), 6 * 1024 * 1024)
        self.assertNotIn(2, got)
        self.assertEqual(got[3], {"op": "reply", "id": 3, "ok": True, "text": "false"})
        self.assertIn("was too large and was skipped", desktop.output(desktop.app))


class ThemeDialogs(test_pages.ThemeFiles):
    # Only the test below runs here.
    test_exported_theme_comes_back_by_import_after_a_change = None

    def test_the_import_dialog_closes_with_its_window(self):
        desktop = self.start(settings={"language": "en", "reminders": [reminder()]})
        home = self.open_settings_end()
        self.click(home, *self.IMPORT)
        dialog = self.file_dialog(home)
        os.kill(program_pids(desktop, "chimelo-window-host")[0], signal.SIGKILL)
        wait_for(lambda: dialog not in desktop.visible_windows(), WINDOW_TIMEOUT,
                 "the file dialog to close with its window")
        self.assert_running(1)
