"""What a user with speakers hears: each desktop has its own sound server, recorded while the
program runs. A toast must sound (or stay silent) around the moment it appears, and the
reminder editor's preview button must play the chosen file."""

import datetime
import os
import subprocess
import time

from desktop import Desktop, spin, wait_for
from sound_server import loudest_dbfs, pitch_hz
from test_app import BINARY, EN, POPUP_TITLE, WINDOW_TIMEOUT, AppTestCase, reminder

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
