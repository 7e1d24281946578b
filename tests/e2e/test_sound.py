"""What a user with speakers hears: each desktop has its own sound server, recorded while the
program runs. A toast must sound (or stay silent) around the moment it appears, a long file
must start as fast as a short one and play to its end, one sound at a time, and the reminder
editor's preview button must play the chosen file. A sound server that has hung may silence
the sound, never hold up a toast or a window."""

import datetime
import os
import subprocess
import time

from desktop import Desktop, spin, wait_for
from sound_server import loudest_dbfs, pitch_hz, tone_dbfs
from test_app import BINARY, EN, POPUP_TITLE, WINDOW_TIMEOUT, AppTestCase, reminder
from test_window_host import FAILURE_BOX

AUDIBLE_DBFS = -40
BEEP_HZ = 660
# Sound is looked for from a moment before the toast is seen until a while after: the first
# sound of a fresh window host waits for the media framework to start.
BEFORE, AFTER = 1.0, 6.0
# A folder whose name needs escaping in a URL, in the user's own language.
SOUND_FOLDER = "소리 #1 100%"


def make_tone(path, hz, seconds=1.0):
    """A sine of `hz` at half of full scale, in the format the file name says."""
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", path, "synth", str(seconds), "sine",
                    str(hz), "vol", "0.5"], check=True, capture_output=True)
    return path


def due_minute():
    """A minute that still has a scheduler tick in it for a program started now (the first tick
    comes 15 s after start)."""
    now = datetime.datetime.now()
    return (now if now.second <= 30 else now + datetime.timedelta(minutes=1)).strftime("%H:%M")


# A long file starts with 2 s of one tone and goes on with another to its end, so that a file
# that starts again is told apart from a copy still playing.
START_HZ, BODY_HZ = 880, 550
START_SECONDS = 2
PRESENT_DBFS, ABSENT_DBFS = -20, -30


def make_long_sound(folder, name, seconds):
    """A file of `seconds` as described above, CD quality (44.1 kHz, 16-bit stereo), so a
    10-minute WAV is 106 MB; the format is the file name's."""
    parts = []
    for hz, length in ((START_HZ, START_SECONDS), (BODY_HZ, seconds - START_SECONDS)):
        part = os.path.join(folder, f"part-{hz}.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", part, "synth",
                        str(length), "sine", str(hz), "vol", "0.5"], check=True,
                       capture_output=True)
        parts.append(part)
    path = os.path.join(folder, name)
    subprocess.run(["sox", *parts, path], check=True, capture_output=True)
    for part in parts:
        os.remove(part)
    return path


class SoundTestCase(AppTestCase):
    def start_listening(self, watcher=True):
        """A fresh desktop with its own sound server; the sound files are made in its HOME.
        The program is not started yet."""
        self.desktop = Desktop(BINARY, watcher=watcher)
        self.addCleanup(self.desktop.close)
        self.recording = self.desktop.start_sound_server()
        folder = os.path.join(self.desktop.home, SOUND_FOLDER)
        os.makedirs(folder)
        unreadable = os.path.join(folder, "깨진 소리 #e.wav")
        with open(unreadable, "w") as file:
            file.write("not a sound")
        self.files = {
            "wav": make_tone(os.path.join(folder, "알림 소리 #a 50%.wav"), 440),
            "mp3": make_tone(os.path.join(folder, "알림 소리 #b 50%.mp3"), 880),
            "ogg": make_tone(os.path.join(folder, "알림 소리 #c 50%.ogg"), 330),
            "missing": os.path.join(folder, "없는 소리 #d.wav"),
            "unreadable": unreadable,
        }
        return self.desktop

    def first_heard(self, hz, start, end):
        """When the tone of `hz` was first heard between `start` and `end` (monotonic), or
        None; waits for the recording to reach `end`."""
        wait_for(lambda: time.monotonic() > end + 0.3, end - time.monotonic() + 5,
                 "the recording to catch up")
        for at, block in self.recording.blocks_between(start, end):
            if tone_dbfs(block, hz) > PRESENT_DBFS:
                return at
        return None

    def tone_between(self, hz, start, end):
        """Level in dBFS of the tone of `hz` between `start` and `end` (monotonic)."""
        wait_for(lambda: time.monotonic() > end + 0.3, end - time.monotonic() + 5,
                 "the recording to catch up")
        return tone_dbfs(self.recording.samples(start, end), hz)

    def assert_heard(self, start, end, hz):
        """What played between `start` and `end` (monotonic) is the tone of `hz`, or silence
        when `hz` is None."""
        wait_for(lambda: time.monotonic() > end + 0.3, end - time.monotonic() + 5,
                 "the recording to catch up")
        samples = self.recording.samples(start, end)
        level = loudest_dbfs(samples)
        if hz is None:
            self.assertLess(level, AUDIBLE_DBFS, f"silence expected, heard {level:.1f} dBFS")
            return
        self.assertGreater(level, AUDIBLE_DBFS, f"nothing audible: {level:.1f} dBFS")
        pitch = pitch_hz(samples, AUDIBLE_DBFS)
        self.assertAlmostEqual(pitch, hz, delta=hz * 0.05,
                               msg=f"heard {pitch:.0f} Hz, expected the {hz} Hz tone")


class ToastSound(SoundTestCase):
    def test_a_toast_sounds_as_it_appears(self):
        cases = [
            # (case, brought up by, pop-ups, soundOn, sound file, pitch heard or None: silence)
            ("built-in beep, cold then warm", "test item", 2, True, None, BEEP_HZ),
            ("built-in beep, scheduled", "schedule", 1, True, None, BEEP_HZ),
            ("WAV file", "test item", 1, True, "wav", 440),
            ("MP3 file", "test item", 1, True, "mp3", 880),
            ("OGG file", "test item", 1, True, "ogg", 330),
            ("missing file: the beep", "test item", 1, True, "missing", BEEP_HZ),
            ("unreadable file: the beep", "test item", 1, True, "unreadable", BEEP_HZ),
            ("sound off", "test item", 1, False, "wav", None),
        ]
        for name, trigger, popups, sound_on, sound, hz in cases:
            with self.subTest(name):
                scheduled = trigger == "schedule"
                desktop = self.start_listening(watcher=not scheduled)
                due = due_minute() if scheduled else None
                desktop.write_settings({"language": "en", "reminders": [reminder(
                    soundOn=sound_on, soundPath=self.files[sound] if sound else "",
                    durationSeconds=3, times=[due] if due else [])]})
                desktop.launch()
                for _ in range(popups):
                    if not scheduled:
                        self.item().click("Test notification")
                    self.wait_window(POPUP_TITLE, 100 if scheduled else WINDOW_TIMEOUT)
                    shown = time.monotonic()
                    self.assert_heard(shown - BEFORE, shown + AFTER, hz)
                    wait_for(lambda: not desktop.window_with_title(POPUP_TITLE), 20,
                             "the toast to hide")
                self.doCleanups()


class LongSounds(SoundTestCase):
    def test_a_long_file_starts_with_its_toast_plays_to_its_end_and_replaces_the_last(self):
        cases = [
            # (case, file name, seconds, pop-ups in a row, listened to its end)
            ("10-minute WAV", "긴 소리 #1.wav", 600, 1, False),
            ("5-minute MP3, three pop-ups in a row", "긴 소리 #2.mp3", 300, 3, False),
            ("14 s file under a 3 s toast", "소리 #3.wav", 14, 1, True),
        ]
        for name, file_name, seconds, popups, to_its_end in cases:
            with self.subTest(name):
                desktop = self.start_listening()
                path = make_long_sound(os.path.join(desktop.home, SOUND_FOLDER), file_name,
                                       seconds)
                desktop.write_settings({"language": "en", "reminders": [reminder(
                    soundOn=True, soundPath=path, durationSeconds=3)]})
                desktop.launch()
                for popup in range(popups):
                    self.item().click("Test notification")
                    self.wait_window(POPUP_TITLE)
                    shown = time.monotonic()
                    wait_for(lambda: not desktop.window_with_title(POPUP_TITLE), 20,
                             "the toast to hide")
                    hidden = time.monotonic()
                    # Its start sounds while its toast shows...
                    began = self.first_heard(START_HZ, shown - BEFORE, hidden + AFTER)
                    self.assertIsNotNone(began, f"pop-up {popup + 1}: the file never started")
                    self.assertLess(began, hidden,
                                    f"pop-up {popup + 1}: the file started after its toast")
                    # ...alone: a copy still playing from the pop-up before was replaced...
                    self.assertLess(self.tone_between(BODY_HZ, began + 0.2, began + 1.5),
                                    ABSENT_DBFS, f"pop-up {popup + 1}: two copies at once")
                    # ...and the file goes on after the toast has gone.
                    self.assertIsNotNone(
                        self.first_heard(BODY_HZ, max(hidden, began + START_SECONDS),
                                         began + START_SECONDS + 3),
                        f"pop-up {popup + 1}: the file stopped with its toast")
                if to_its_end:
                    # A busy machine can only make it end later, never sooner.
                    end = began + seconds
                    self.assertGreater(self.tone_between(BODY_HZ, end - 2, end - 1),
                                       PRESENT_DBFS, "the file was cut before its end")
                    # The window host goes once the sound has ended.
                    wait_for(lambda: not desktop.window_host_running(), 30,
                             "the window host to end")
                self.doCleanups()


class EditorPreview(SoundTestCase):
    # Spots in the home window (384x428 at the smallest list size), in window coordinates.
    FIRST_ROW = (200, 198)
    EDITOR_BODY = (200, 250)
    # The sound row's play button once the editor is scrolled to its end.
    PLAY_SOUND = (135, 145)

    def click(self, window, x, y, button=1, times=1):
        self.desktop.x(["xdotool", "mousemove", "--window", str(window), str(x), str(y),
                        "click", "--repeat", str(times), str(button)])
        spin(1)

    def test_the_preview_button_plays_the_chosen_file_even_with_the_sound_off(self):
        desktop = self.start_listening()
        desktop.write_settings({"language": "en", "reminders": [
            reminder(soundOn=False, soundPath=self.files["ogg"])]})
        desktop.launch()
        self.item().activate()
        home = self.wait_window(EN["home"])
        # The page builds its list once its settings have loaded.
        spin(3)
        self.click(home, *self.FIRST_ROW)
        self.click(home, *self.EDITOR_BODY, button=5, times=30)  # wheel down to the end
        pressed = time.monotonic()
        self.click(home, *self.PLAY_SOUND)
        self.assert_heard(pressed, pressed + AFTER, 330)

    def test_a_second_press_replaces_the_preview_playing(self):
        desktop = self.start_listening()
        path = make_long_sound(os.path.join(desktop.home, SOUND_FOLDER), "긴 소리.wav", 30)
        desktop.write_settings({"language": "en", "reminders": [reminder(soundPath=path)]})
        desktop.launch()
        self.item().activate()
        home = self.wait_window(EN["home"])
        spin(3)
        self.click(home, *self.FIRST_ROW)
        self.click(home, *self.EDITOR_BODY, button=5, times=30)
        pressed = time.monotonic()
        self.click(home, *self.PLAY_SOUND)
        self.assertIsNotNone(self.first_heard(BODY_HZ, pressed, pressed + AFTER + START_SECONDS),
                             "the first preview never reached its body")
        pressed = time.monotonic()
        self.click(home, *self.PLAY_SOUND)
        began = self.first_heard(START_HZ, pressed, pressed + AFTER)
        self.assertIsNotNone(began, "the second preview never started")
        self.assertLess(self.tone_between(BODY_HZ, began + 0.2, began + 1.5), ABSENT_DBFS,
                        "the first preview still played under the second")


class StuckSoundServer(AppTestCase):
    # A 3 s toast is gone well within this; a host held by the sound server kept it 25 s.
    TOAST_GONE = 10
    # The sound's start bound (10 s) and the host's linger (8 s), with room to spare.
    HOST_GONE = 40
    # What the program says when it ends a host that stopped answering.
    HOST_HUNG = ("stopped answering", "did not answer")

    def test_toasts_and_the_home_window_keep_their_time(self):
        for name, sound in (("sound file", "wav"), ("built-in beep", None)):
            with self.subTest(name):
                self.desktop = desktop = Desktop(BINARY)
                self.addCleanup(desktop.close)
                server = desktop.start_silent_sound_server()
                path = make_tone(os.path.join(desktop.home, "소리 #1.wav"), 440) if sound else ""
                desktop.write_settings({"language": "en", "reminders": [reminder(
                    soundOn=True, soundPath=path, durationSeconds=3)]})
                desktop.launch()
                for toast in (1, 2):
                    self.item().click("Test notification")
                    self.wait_window(POPUP_TITLE)
                    wait_for(lambda: not desktop.window_with_title(POPUP_TITLE), self.TOAST_GONE,
                             f"toast {toast} to hide in its time")
                    spin(1)
                # The sound was asked of the hung server: it is what was under test.
                self.assertGreater(server.connections, 0, "the sound server was never tried")
                self.item().activate()
                home = self.wait_window(EN["home"])
                # A sound that never began holds the host no longer than its start bound: with
                # its last window closed, the host ends after its linger.
                desktop.close_window(home)
                wait_for(lambda: not desktop.window_host_running(), self.HOST_GONE,
                         "the window host to end")
                output = desktop.output(desktop.app)
                for said in self.HOST_HUNG:
                    self.assertNotIn(said, output)
                self.assertFalse([w for w in desktop.visible_windows(desktop.app.pid)
                                  if desktop.title(w) == FAILURE_BOX], "the user was told of a hang")
                self.doCleanups()
