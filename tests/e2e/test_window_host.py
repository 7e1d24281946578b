"""The window host under faults, as an unlucky user meets them: a slow page, a host that hangs,
is stopped, cannot start, or sends messages too large; a file dialog whose window goes; and
reminders that must reach the screen through all of that."""

import ctypes
import datetime
import json
import os
import shutil
import signal
import time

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
# How long the program waits for a starting host to answer before it ends it.
ANSWER_BOUND = 20
# The same for a host that has started.
STARTED_ANSWER_BOUND = 10
# The scheduler's tick.
TICK = 15


def program_pids(desktop, name):
    return [pid for pid in desktop.program_processes() if process_name(pid) == name]


def process_state(pid):
    """The process's state letter ("T": stopped), or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as file:
            return file.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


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

    def box_shown(self):
        desktop = self.desktop
        return any(desktop.title(w) == FAILURE_BOX for w in desktop.visible_windows(desktop.app.pid))

    def told(self, text, timeout=WINDOW_TIMEOUT):
        """The program says `text` on standard error and shows its own message box."""
        desktop = self.desktop
        wait_for(lambda: text in desktop.output(desktop.app), timeout, f"{text!r} on stderr")
        wait_for(self.box_shown, WINDOW_TIMEOUT, "the program's message box")

    def said_only(self, text, seconds=3):
        """The program says `text` on standard error, and no message box comes up for a while."""
        desktop = self.desktop
        wait_for(lambda: text in desktop.output(desktop.app), WINDOW_TIMEOUT,
                 f"{text!r} on stderr")
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertFalse(self.box_shown(), "a message box for a failure the user never met")
            spin(0.1)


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
    def test_a_host_that_never_answers_is_replaced_and_its_pop_up_shows_without_a_box(self):
        desktop = self.start_with({"language": "en", "reminders": [reminder(durationSeconds=1)]},
                                  CHIMELO_WINDOW_HOST=STAND_IN, CHIMELO_STAND_IN="hang-once",
                                  CHIMELO_REAL_HOST=REAL_HOST)
        item = self.item()
        item.click("Test notification")
        wait_for(lambda: "did not answer within" in desktop.output(desktop.app),
                 ANSWER_BOUND + WINDOW_TIMEOUT, "the hung host to be found")
        wait_for(lambda: not program_pids(desktop, "stand_in_host.py") and
                 not [p for p in desktop.program_processes() if "python3" in process_name(p)],
                 10, "the hung host to be ended")
        # The reminder goes up in a new host: shown in time, so said on stderr only.
        self.wait_window(POPUP_TITLE)
        self.said_only("did not answer within")
        wait_for(lambda: not desktop.window_with_title(POPUP_TITLE), 15, "the pop-up to hide")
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
                first = desktop.output(desktop.app).count(text)
                item.click("Test notification")
                wait_for(lambda: desktop.output(desktop.app).count(text) > first, WINDOW_TIMEOUT,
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


def popup_size(desktop, window):
    """The pop-up's size as "WxH", or None once it is gone."""
    out = desktop.x(["xdotool", "getwindowgeometry", str(window)])
    for line in out.splitlines():
        if "Geometry:" in line:
            return line.split("Geometry:", 1)[1].strip()
    return None


def plain_toast(id, size, **fields):
    """A reminder whose toast has no pill, so its window is exactly `size`."""
    return reminder(id=id, name="", message="", kind="interval", intervalMinutes=1,
                    toastW=size[0], toastH=size[1], **fields)


class Delivery(HostTestCase):
    """A reminder is on screen once asked for, whatever happened to the host holding it."""

    def popup_of(self, host_pid):
        """The pop-up window of the host `host_pid`, if it shows one."""
        for window in self.desktop.visible_windows(host_pid):
            if self.desktop.title(window) == POPUP_TITLE:
                return window
        return None

    def wait_popup_of_a_new_host(self, stopped, timeout):
        desktop = self.desktop
        new_popup = lambda: next((w for pid in program_pids(desktop, "chimelo-window-host")
                                  if pid != stopped for w in [self.popup_of(pid)] if w), None)
        wait_for(new_popup, timeout, "the reminder shown by a new window host")
        wait_for(lambda: stopped not in program_pids(desktop, "chimelo-window-host"), 20,
                 "the stopped host to be ended")

    def test_reminders_on_adjacent_ticks_are_both_shown_in_order(self):
        # Two interval reminders of one minute, a first seen at the first tick and a second at
        # the next: the first is due at a tick whose pass also prepares the second. The first
        # tick comes 15 s after start: start so that it falls in a minute's last seconds and
        # the second tick in the next minute, where the second reminder's active hours begin.
        wait_for(lambda: 32 <= datetime.datetime.now().second <= 38, 70, "a start in the minute")
        second_minute = (datetime.datetime.now() + datetime.timedelta(minutes=1)).strftime("%H:%M")
        first, second = (180, 180), (260, 140)
        desktop = self.start_with({"language": "en", "reminders": [
            plain_toast("first", first, durationSeconds=5),
            plain_toast("second", second, durationSeconds=5, startTime=second_minute)]})
        seen = []
        deadline = datetime.datetime.now() + datetime.timedelta(seconds=7 * TICK + WINDOW_TIMEOUT)
        while datetime.datetime.now() < deadline and "260x140" not in seen:
            popup = desktop.window_with_title(POPUP_TITLE)
            size = popup_size(desktop, popup) if popup else None
            if size and (not seen or seen[-1] != size):
                seen.append(size)
            spin(0.05)
        self.assertEqual([size for size in seen if size in ("180x180", "260x140")],
                         ["180x180", "260x140"])

    def test_a_stopped_host_holding_the_pop_up_is_replaced_and_the_reminder_shown(self):
        for holding in ("a toast on screen", "the hidden pop-up beside the home window"):
            with self.subTest(holding=holding):
                desktop = self.start_with({"language": "en", "reminders": [
                    reminder(durationSeconds=0 if holding == "a toast on screen" else 1)]})
                item = self.item()
                item.click("Test notification")
                self.wait_window(POPUP_TITLE)
                if holding != "a toast on screen":
                    wait_for(lambda: not desktop.window_with_title(POPUP_TITLE), 15,
                             "the pop-up to hide")
                    item.click("Open settings")
                    self.wait_window(EN["home"])
                hosts = program_pids(desktop, "chimelo-window-host")
                self.assertEqual(len(hosts), 1)
                os.kill(hosts[0], signal.SIGSTOP)
                item.click("Test notification")
                self.wait_popup_of_a_new_host(hosts[0], STARTED_ANSWER_BOUND + WINDOW_TIMEOUT)
                if holding == "a toast on screen":
                    # The reminder is shown again in time: nothing the user must hear of.
                    self.said_only("stopped answering")
                else:
                    # The home window went with the host and is not opened again.
                    self.told("The home window could not be shown")
                desktop.close()

    def test_a_host_stopped_between_preparation_and_due_is_replaced_and_the_reminder_shown(self):
        # A one-minute reminder, seen at the first tick: prepared at the fourth, due at the fifth.
        desktop = self.start_with({"language": "en", "reminders": [
            plain_toast("due", (200, 200), durationSeconds=5)]})
        wait_for(lambda: program_pids(desktop, "WebKitWebProcess"), 5 * TICK + WINDOW_TIMEOUT,
                 "the pop-up to be prepared")
        self.assertIsNone(desktop.window_with_title(POPUP_TITLE))
        hosts = program_pids(desktop, "chimelo-window-host")
        self.assertEqual(len(hosts), 1)
        spin(1)  # its page is loading: the host has answered its start
        os.kill(hosts[0], signal.SIGSTOP)
        self.wait_popup_of_a_new_host(hosts[0], TICK + STARTED_ANSWER_BOUND + WINDOW_TIMEOUT)

    def test_a_host_stopped_as_its_toast_maps_is_found_and_the_reminder_shown_again(self):
        # The stand-in passes the pop-up's show on to the real host, then stops them both: the
        # page never confirms, and nothing more is asked of the host. Only the tray's looks at
        # a host with a window on screen find it.
        desktop = self.start_with({"language": "en", "reminders": [reminder(durationSeconds=0)]},
                                  CHIMELO_WINDOW_HOST=STAND_IN, CHIMELO_STAND_IN="stop-at-show",
                                  CHIMELO_REAL_HOST=REAL_HOST)
        self.item().click("Test notification")
        stopped = wait_for(
            lambda: next((pid for pid in program_pids(desktop, "chimelo-window-host")
                          if process_state(pid) == "T" and self.popup_of(pid)), None),
            WINDOW_TIMEOUT, "the host stopped with its pop-up mapped")
        # Found within the liveness bound, not after the delivery's own bound (25 s) and a
        # ping's bound after it.
        self.wait_popup_of_a_new_host(stopped, STARTED_ANSWER_BOUND + 15)
        self.said_only("stopped answering")

    def test_a_host_stopped_after_its_toast_is_confirmed_takes_the_frozen_toast_with_it(self):
        desktop = self.start_with({"language": "en", "reminders": [reminder(durationSeconds=0)]})
        self.item().click("Test notification")
        self.wait_window(POPUP_TITLE)
        hosts = program_pids(desktop, "chimelo-window-host")
        self.assertEqual(len(hosts), 1)
        spin(1.5)  # its page has confirmed it
        os.kill(hosts[0], signal.SIGSTOP)
        wait_for(lambda: not self.popup_of(hosts[0]), STARTED_ANSWER_BOUND + 10,
                 "the frozen toast to go with its host")
        wait_for(lambda: hosts[0] not in program_pids(desktop, "chimelo-window-host"), 20,
                 "the stopped host to be ended")
        # It was seen: its host's end is said on stderr only.
        self.said_only("stopped answering")

    def test_a_request_as_the_hosts_linger_ends_is_shown(self):
        desktop = self.start_with({"language": "en", "reminders": [reminder(durationSeconds=1)]})
        item = self.item()
        # Asked around the moment the host would end after the last hide: each is shown.
        for after in (HOST_GRACE - 0.3, HOST_GRACE - 0.15, HOST_GRACE, HOST_GRACE + 0.15):
            with self.subTest(after=after):
                item.click("Test notification")
                self.wait_window(POPUP_TITLE)
                wait_for(lambda: not desktop.window_with_title(POPUP_TITLE), 15,
                         "the pop-up to hide")
                spin(after)
                item.click("Test notification")
                self.wait_window(POPUP_TITLE)
                wait_for(lambda: not desktop.window_with_title(POPUP_TITLE), 15,
                         "the pop-up to hide")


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
