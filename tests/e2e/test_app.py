"""The real program on a throw-away desktop, driven as a user drives it: through the tray,
a second launch, the window manager and the settings file."""

import datetime
import os
import time
import unittest

from desktop import Desktop, spin, wait_for
from gi.repository import GLib

BINARY = os.environ.get("CHIMELO_BINARY", "build/src/shell/zolbe-chimelo")

TEXTS = {
    "en": {
        "tooltip": "CHIMELO health reminder",
        "menu": ["Open settings", "⏸ Pause", "Test notification", "Quit"],
        "resume": "▶ Resume",
        "home": "CHIMELO — Health Reminder",
    },
    "ko": {
        "tooltip": "CHIMELO 건강 알림",
        "menu": ["설정 열기", "⏸ 잠시 멈춤", "테스트 알림", "종료"],
        "resume": "▶ 다시 시작",
        "home": "CHIMELO — 건강 알림",
    },
}
EN = TEXTS["en"]
POPUP_TITLE = "CHIMELO"
START_TIMEOUT = 20
WINDOW_TIMEOUT = 30


def reminder(**fields):
    base = {
        "id": "e2e-daily", "name": "e2e", "enabled": True, "kind": "daily",
        "intervalMinutes": 60, "startTime": "00:00", "endTime": "23:59", "times": [],
        "weekdays": [], "emoji": "", "message": "e2e reminder", "imagePath": "",
        "soundOn": False, "soundPath": "", "durationSeconds": 2, "style": "image", "dim": False,
    }
    base.update(fields)
    return base


def serves_menu(item):
    try:
        return bool(item.menu())
    except GLib.Error:
        return False


class AppTestCase(unittest.TestCase):
    desktop = None

    def start(self, settings=None, watcher=True, xembed_tray=False, args=(), bus=True,
              screen="1280x800x24", env=None, file_size_limit=None, umask=None):
        """A fresh desktop with the program started in it; `env` adds to the program's
        environment."""
        self.desktop = Desktop(BINARY, settings=settings, watcher=watcher, screen=screen)
        self.addCleanup(self.desktop.close)
        if xembed_tray:
            self.desktop.start_xembed_tray()
        self.desktop.env.update(env or {})
        self.desktop.launch(*args, bus=bus, file_size_limit=file_size_limit, umask=umask)
        return self.desktop

    def item(self):
        """The program's tray item, once it has registered and serves its menu (the menu is
        exported on its own, a moment after the item may have registered)."""
        host = self.desktop.host
        item = wait_for(lambda: host.items[-1] if host.items else None, START_TIMEOUT,
                        "the tray item to register")
        wait_for(lambda: serves_menu(item), START_TIMEOUT, "the tray menu to be served")
        return item

    def wait_window(self, title, timeout=WINDOW_TIMEOUT):
        return wait_for(lambda: self.desktop.window_with_title(title), timeout,
                        f"a window titled {title!r}")

    def wait_no_window(self, timeout=WINDOW_TIMEOUT):
        wait_for(lambda: not self.desktop.visible_windows(), timeout, "every window to go")

    def assert_running(self, seconds=2):
        spin(seconds)
        self.assertIsNone(self.desktop.app.poll(), "the program ended")


class StartUp(AppTestCase):
    def test_tray_item_in_the_settings_language_and_no_window(self):
        for language, settings in (("en", {"language": "en"}), ("ko", None),
                                   ("ko", {"language": "EN"})):
            with self.subTest(settings=settings):
                texts = TEXTS[language]
                self.start(settings=settings)
                item = self.item()
                self.assertEqual(item.prop("Id"), "main")
                self.assertEqual(item.prop("ToolTip")[2], texts["tooltip"])
                self.assertFalse(item.prop("ItemIsMenu"))
                pixmaps = item.prop("IconPixmap")
                self.assertEqual([(w, h, len(data)) for w, h, data in pixmaps],
                                 [(32, 32, 32 * 32 * 4)])
                self.assertEqual([label for _, label in item.menu()], texts["menu"])
                self.assert_running()
                self.assertEqual(self.desktop.visible_windows(), [])
                self.doCleanups()


class SecondLaunch(AppTestCase):
    def test_second_launch_exits_0_and_brings_up_one_home_window(self):
        desktop = self.start(settings={"language": "en"})
        item = self.item()

        second = desktop.launch()
        self.assertEqual(desktop.wait_exit(second, 20), 0)
        home = self.wait_window(EN["home"])
        spin(2)
        settings = desktop.read_settings()

        # Arguments change nothing: no quit, no other language, no file opened.
        third = desktop.launch("--quit", "--language=ko", desktop.settings_path)
        self.assertEqual(desktop.wait_exit(third, 20), 0)
        spin(2)
        self.assertEqual(desktop.visible_windows(), [home])
        self.assertEqual(desktop.title(home), EN["home"])
        self.assertEqual(desktop.read_settings(), settings)
        self.assertEqual([label for _, label in item.menu()], EN["menu"])
        self.assert_running()


class OneRunningCopy(AppTestCase):
    """Whatever the arguments and whether or not a session bus is there, a started copy sets
    up fully or ends at once, and only one copy runs."""

    ALREADY_RUNNING = 1

    def test_glib_options_and_unknown_arguments_change_nothing(self):
        for args in (["--gapplication-service"],
                     ["--gapplication-app-id=org.example.Other", "-h", "-x"],
                     ["--", "--gapplication-service", "a file.txt"]):
            with self.subTest(args=args):
                desktop = self.start(settings={"language": "en"}, args=args)
                self.assertEqual([label for _, label in self.item().menu()], EN["menu"])
                second = desktop.launch(*args)
                self.assertEqual(desktop.wait_exit(second, 20), 0)
                self.wait_window(EN["home"])
                self.assert_running()
                self.doCleanups()

    def test_without_a_session_bus_a_second_copy_exits_with_a_message(self):
        desktop = self.start(settings={"language": "en"}, watcher=False, bus=False)
        self.assert_running(3)
        for bus in (False, True):
            with self.subTest(second_has_bus=bus):
                second = desktop.launch(bus=bus)
                self.assertEqual(desktop.wait_exit(second, 20), self.ALREADY_RUNNING)
                self.assertIn("already running", desktop.output(second))
        self.assert_running()
        # Without the bus it cannot be asked to open the home window.
        self.assertEqual(desktop.visible_windows(), [])

    def test_a_copy_without_the_bus_leaves_the_copy_on_the_bus_alone(self):
        desktop = self.start(settings={"language": "en"})
        item = self.item()
        second = desktop.launch(bus=False)
        self.assertEqual(desktop.wait_exit(second, 20), self.ALREADY_RUNNING)
        self.assertIn("already running", desktop.output(second))
        self.assertEqual(desktop.visible_windows(), [])
        third = desktop.launch()
        self.assertEqual(desktop.wait_exit(third, 20), 0)
        self.wait_window(EN["home"])
        self.assertEqual([label for _, label in item.menu()], EN["menu"])
        self.assert_running()


class TrayMenu(AppTestCase):
    def test_activate_opens_the_home_window_and_closing_it_keeps_running(self):
        desktop = self.start(settings={"language": "en"})
        item = self.item()
        item.activate()
        home = self.wait_window(EN["home"])
        item.activate()
        spin(1)
        self.assertEqual(desktop.visible_windows(), [home])

        desktop.close_window(home)
        self.wait_no_window()
        self.assert_running()
        # Still serving the tray.
        self.assertEqual([label for _, label in item.menu()], EN["menu"])

    def test_pause_relabels_to_resume_and_back(self):
        for language in ("en", "ko"):
            with self.subTest(language=language):
                texts = TEXTS[language]
                self.start(settings={"language": language})
                item = self.item()
                pause = texts["menu"][1]
                item.click(pause)
                wait_for(lambda: [l for _, l in item.menu()][1] == texts["resume"], 10,
                         "the resume label")
                item.click(texts["resume"])
                wait_for(lambda: [l for _, l in item.menu()][1] == pause, 10, "the pause label")
                self.assert_running(0.5)
                self.doCleanups()

    def test_test_item_shows_the_first_reminder_above_and_out_of_the_taskbar(self):
        desktop = self.start(settings={"language": "en", "reminders": [
            reminder(id="first", enabled=False, durationSeconds=0),
            reminder(id="second")]})
        self.item().click("Test notification")
        popup = self.wait_window(POPUP_TITLE)
        state = desktop.window_state(popup)
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)

    def test_quit_ends_with_status_0_with_and_without_windows(self):
        for open_home in (False, True):
            with self.subTest(open_home=open_home):
                desktop = self.start(settings={"language": "en"})
                item = self.item()
                if open_home:
                    item.activate()
                    self.wait_window(EN["home"])
                item.click("Quit")
                self.assertEqual(desktop.wait_exit(desktop.app, 20), 0)
                self.doCleanups()


class NoStatusNotifierWatcher(AppTestCase):
    def test_fallback_icon_in_an_xembed_tray(self):
        desktop = self.start(settings={"language": "en"}, watcher=False, xembed_tray=True)
        icon = wait_for(lambda: desktop.visible_windows(), START_TIMEOUT,
                        "the fallback icon to dock")[0]
        # Right click: the menu, not the home window.
        desktop.x(["xdotool", "mousemove", "--window", str(icon), "8", "8", "click", "3"])
        menu = wait_for(lambda: [w for w in desktop.visible_windows() if w != icon], 10,
                        "the tray menu")
        self.assertIsNone(desktop.window_with_title(EN["home"]))
        # A key sent between the menu's map and its keyboard grab is lost, as it would be
        # for a user that fast; press again while the menu stays up. The check looks for
        # the menu only: the icon's tooltip may come up once the pointer rests on it.
        def menu_closed():
            return not set(menu) & set(desktop.visible_windows())

        for _ in range(5):
            desktop.x(["xdotool", "key", "Escape"])
            try:
                wait_for(menu_closed, 2, "the menu to close")
                break
            except AssertionError:
                pass
        self.assertTrue(menu_closed(), f"the menu stays up: {desktop.visible_windows()}")
        del menu
        # Left click: the home window.
        desktop.x(["xdotool", "mousemove", "--window", str(icon), "8", "8", "click", "1"])
        self.wait_window(EN["home"])

        # A watcher that comes later gets the item, and the fallback icon goes.
        desktop.start_watcher()
        item = self.item()
        self.assertEqual([label for _, label in item.menu()], EN["menu"])
        wait_for(lambda: icon not in desktop.visible_windows(), 10, "the fallback icon to go")
        self.assert_running()

    def test_without_any_tray_it_runs_and_a_second_launch_opens_home(self):
        desktop = self.start(settings={"language": "en"}, watcher=False)
        self.assert_running(3)
        self.assertEqual(desktop.visible_windows(), [])
        second = desktop.launch()
        self.assertEqual(desktop.wait_exit(second, 20), 0)
        self.wait_window(EN["home"])


class Scheduler(AppTestCase):
    def test_daily_reminder_pops_up_once_in_its_minute(self):
        # The first tick comes 15 s after start: aim at a minute that still has ticks left.
        now = datetime.datetime.now()
        target = now if now.second <= 30 else now + datetime.timedelta(minutes=1)
        minute = target.strftime("%H:%M")
        end_of_minute = target.replace(second=0, microsecond=0) + datetime.timedelta(minutes=1)
        desktop = self.start(watcher=False, settings={"language": "en", "reminders": [
            reminder(times=[minute], durationSeconds=2)]})

        popup = wait_for(lambda: desktop.window_with_title(POPUP_TITLE), 100,
                         f"the pop-up of {minute}")
        state = desktop.window_state(popup)
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        wait_for(lambda: not desktop.window_with_title(POPUP_TITLE), 30, "the pop-up to hide")

        # Every later tick of that minute, and one after it, must leave it hidden.
        watch_until = end_of_minute + datetime.timedelta(seconds=16)
        while datetime.datetime.now() < watch_until:
            self.assertIsNone(desktop.window_with_title(POPUP_TITLE),
                              "the reminder popped up twice")
            spin(0.5)
        self.assertIsNone(desktop.app.poll())


class WindowHost(AppTestCase):
    # The window host outlives the last shown window by 8 s.
    HOST_GRACE = 8

    def test_the_window_host_ends_after_the_pop_up_hides_and_comes_back_for_the_next(self):
        desktop = self.start(settings={"language": "en", "reminders": [
            reminder(durationSeconds=1)]})
        item = self.item()
        self.assertEqual(desktop.program_processes(), [desktop.app.pid])
        for round in (1, 2):
            with self.subTest(round=round):
                item.click("Test notification")
                self.wait_window(POPUP_TITLE)
                self.assertTrue(desktop.window_host_running())
                wait_for(lambda: not desktop.window_with_title(POPUP_TITLE), 15,
                         "the pop-up to hide")
                # The host and every helper of the web engine go; the tray stays.
                wait_for(lambda: desktop.program_processes() == [desktop.app.pid],
                         self.HOST_GRACE + 20, "only the tray process to remain")
                self.assert_running(0.5)
        # Neither the web engine, GL nor GStreamer was ever loaded by the tray process.
        with open(f"/proc/{desktop.app.pid}/maps") as maps:
            libraries = {line.split()[-1] for line in maps if ".so" in line}
        loaded = [path for path in libraries
                  if any(part in os.path.basename(path)
                         for part in ("webkit", "javascriptcore", "libEGL", "libGL", "_dri",
                                      "libgst"))]
        self.assertEqual(loaded, [])

    def test_quitting_with_a_window_shown_ends_the_window_host_too(self):
        desktop = self.start(settings={"language": "en", "reminders": [
            reminder(durationSeconds=0)]})
        item = self.item()
        item.click("Test notification")
        self.wait_window(POPUP_TITLE)
        item.click("Quit")
        self.assertEqual(desktop.wait_exit(desktop.app, 20), 0)
        wait_for(lambda: not desktop.program_processes(), 20, "every process of the program to end")


class LaunchAtLogin(AppTestCase):
    def test_autostart_flag_writes_and_removes_the_entry(self):
        desktop = self.start(settings={"language": "en", "autostart": True})
        self.item()
        entry = wait_for(lambda: os.path.exists(desktop.autostart_entry) and
                         open(desktop.autostart_entry, encoding="utf-8").read(), 10,
                         "the autostart entry")
        self.assertIn(f'\nExec="{desktop.binary}"\n', entry)
        self.item().click("Quit")
        self.assertEqual(desktop.wait_exit(desktop.app, 20), 0)

        desktop.write_settings({"language": "en", "autostart": False})
        desktop.app = None
        desktop.host.items.clear()
        desktop.launch()
        self.item()
        wait_for(lambda: not os.path.exists(desktop.autostart_entry), 10,
                 "the autostart entry to go")


if __name__ == "__main__":
    unittest.main()
