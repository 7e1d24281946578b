"""A throw-away desktop for running the real program as a user would.

Each Desktop has its own Xvfb display, private session bus, openbox window manager and HOME,
so tests cannot see each other or the machine's own session. A small StatusNotifierWatcher
and host (see tray_host.py) runs inside the test process on the same bus.
"""

import json
import os
import resource
import shutil
import signal
import subprocess
import tempfile
import time

import gi

gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

from sound_server import Recording, SilentServer, daemon_command  # noqa: E402
from tray_host import TrayHost  # noqa: E402

SETTINGS_DIR = "ZOLBE-Chimelo"

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def spin(seconds=0.0):
    """Runs the test process's main loop (the test watcher answers calls there)."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= deadline:
            return
        time.sleep(0.01)


def wait_for(predicate, timeout, what):
    """Polls `predicate` (keeping the main loop running) until it gives a true value."""
    deadline = time.monotonic() + timeout
    while True:
        spin()
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.05)


def process_name(pid):
    """The file name of the program a process runs (comm would cut it at 15 characters)."""
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        return None


class Desktop:
    def __init__(self, binary, settings=None, watcher=True, screen="1280x800x24"):
        self.binary = os.path.abspath(binary)
        self.home = tempfile.mkdtemp(prefix="chimelo-e2e-")
        self.processes = []
        self.app = None
        self.host = None
        self.compositor = None
        self.recording = None
        self.silent_server = None
        self._log_index = 0
        self.env = self._environment()
        width, height = screen.split("x")[:2]
        self.screen_size = (int(width), int(height))
        if settings is not None:
            self.write_settings(settings)
        try:
            self.display = self._start_xvfb(screen)
            self.env["DISPLAY"] = self.display
            self.bus_address = self._start_bus()
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
            self._start_window_manager()
            if watcher:
                self.start_watcher()
        except BaseException:
            self.close()
            raise

    # --- the session ---

    def _environment(self):
        runtime = os.path.join(self.home, "run")
        os.mkdir(runtime, 0o700)
        env = {
            key: value
            for key, value in os.environ.items()
            if key in ("PATH", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS")
        }
        env.update(
            HOME=self.home,
            XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
            XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
            XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
            XDG_RUNTIME_DIR=runtime,
            LANG="C.UTF-8",
            GDK_BACKEND="x11",
            NO_AT_BRIDGE="1",
            GTK_USE_PORTAL="0",
            # The media framework's plugin list, which a user's cache keeps from the first run
            # on: rebuilt in every fresh HOME, it would add seconds to each first sound.
            GST_REGISTRY=os.path.join(tempfile.gettempdir(), "chimelo-e2e-gstreamer-registry.bin"),
        )
        return env

    def _log(self, name):
        self._log_index += 1
        return open(os.path.join(self.home, f"{self._log_index:02d}-{name}.log"), "wb")

    def _spawn(self, args, name, env=None, **kwargs):
        log = self._log(name)
        process = subprocess.Popen(
            args, env=env or self.env, stdout=log, stderr=subprocess.STDOUT,
            stdin=subprocess.DEVNULL, start_new_session=True, **kwargs)
        log.close()
        process.log_path = log.name
        self.processes.append(process)
        return process

    def _start_xvfb(self, screen):
        read_end, write_end = os.pipe()
        log = self._log("xvfb")
        process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset"],
            stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, pass_fds=(write_end,),
            start_new_session=True)
        log.close()
        os.close(write_end)
        self.processes.append(process)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        return ":" + number

    def _start_bus(self):
        # A bus that starts no services of its own: whatever the machine has installed (desktop
        # portal, virtual file systems, ...) stays out of the tests, as on a lean desktop.
        config = os.path.join(self.home, "session-bus.conf")
        with open(config, "w") as file:
            file.write(BUS_CONFIG)
        process = subprocess.Popen(
            ["dbus-daemon", "--config-file", config, "--nofork", "--nopidfile",
             "--print-address=1"],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            stdin=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(process)
        address = process.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        return address

    def _start_window_manager(self):
        self._spawn(["openbox", "--sm-disable"], "openbox")
        wait_for(lambda: "window id" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                 10, "openbox to manage the screen")

    def start_watcher(self):
        self.host = TrayHost(self.bus_address)
        wait_for(lambda: self.host.owns_name(), 5, "the test watcher's bus name")
        return self.host

    def stop_watcher(self):
        if self.host is not None:
            self.host.close()
            self.host = None

    def start_xembed_tray(self):
        """A classic XEmbed system tray (trayer), for the GtkStatusIcon fallback."""
        self._spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                     "--height", "32"], "trayer")
        wait_for(lambda: self.x(["xdotool", "search", "--onlyvisible", "--class", "trayer"]),
                 10, "the XEmbed tray")

    def start_compositor(self):
        """A compositing manager (xcompmgr): transparent windows show what lies behind them."""
        self.compositor = self._spawn(["xcompmgr"], "xcompmgr")
        # It owns the compositing selection at once; give it a moment to redirect the screen.
        spin(1)
        return self.compositor

    def stop_compositor(self):
        self.compositor.terminate()
        self.compositor.wait()
        self.compositor = None
        spin(1)

    def start_desk_part(self, kind, *size):
        """A wallpaper or a top panel with a strut (see desk_parts.py)."""
        here = os.path.dirname(os.path.abspath(__file__))
        process = self._spawn(["/usr/bin/python3", os.path.join(here, "desk_parts.py"), kind,
                               *map(str, size)], kind)
        wait_for(lambda: self.x(["xdotool", "search", "--onlyvisible", "--pid",
                                 str(process.pid)]), 10, f"the {kind}")
        spin(0.5)
        return process

    def start_other_application(self):
        """Another application's window (xmessage), which takes the focus as it maps; returns
        its window id."""
        self._spawn(["xmessage", "-center", "another application"], "xmessage")
        return wait_for(lambda: [int(w) for w in self.x(
            ["xdotool", "search", "--onlyvisible", "--class", "xmessage"]).split()], 10,
            "the other application's window")[0]

    def start_sound_server(self):
        """A private sound server (see sound_server.py) that the program plays to, recorded from
        now on; call it before launching the program. Returns the Recording."""
        runtime = os.path.join(self.home, "pulse")
        os.mkdir(runtime, 0o700)
        self.env.update(PULSE_RUNTIME_PATH=runtime, PULSE_SERVER=f"unix:{runtime}/native")
        self._spawn(daemon_command(runtime), "pulseaudio")
        wait_for(lambda: os.path.exists(os.path.join(runtime, "native")), 10,
                 "the sound server's socket")
        self.recording = Recording(self.env)
        wait_for(self.recording.started, 10, "the sink's monitor to be recorded")
        return self.recording

    def start_silent_sound_server(self):
        """A sound server that accepts and never answers (see sound_server.py), in place of
        the real one; call it before launching the program. Returns the SilentServer."""
        path = os.path.join(self.home, "silent-pulse")
        self.silent_server = SilentServer(path)
        self.env.update(PULSE_SERVER=f"unix:{path}")
        return self.silent_server

    def close(self):
        self.stop_watcher()
        if self.silent_server is not None:
            self.silent_server.close()
            self.silent_server = None
        if self.recording is not None:
            self.recording.stop()
            self.recording = None
        if self.app is not None and self.app.poll() is None:
            self.app.kill()
            self.app.wait()
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            if process.stdout is not None:
                process.stdout.close()
        if os.environ.get("CHIMELO_E2E_KEEP"):
            print(f"kept {self.home}")
        else:
            shutil.rmtree(self.home, ignore_errors=True)

    def logs(self):
        text = []
        for name in sorted(os.listdir(self.home)):
            if name.endswith(".log"):
                with open(os.path.join(self.home, name), "rb") as log:
                    content = log.read().decode(errors="replace").strip()
                if content:
                    text.append(f"--- {name}\n{content[-4000:]}")
        return "\n".join(text)

    # --- the program ---

    @property
    def settings_path(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], SETTINGS_DIR, "settings.json")

    @property
    def autostart_entry(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "autostart", "ZOLBE-Chimelo.desktop")

    def write_settings(self, settings):
        os.makedirs(os.path.dirname(self.settings_path), exist_ok=True)
        with open(self.settings_path, "w", encoding="utf-8") as file:
            json.dump(settings, file, ensure_ascii=False, indent=2)

    def read_settings(self):
        with open(self.settings_path, encoding="utf-8") as file:
            return json.load(file)

    def launch(self, *args, bus=True, file_size_limit=None, umask=None):
        """Starts the program; the first launch is `self.app`. With `bus` false the program
        finds no session bus: its address leads nowhere. `file_size_limit` (bytes) caps every
        file the program and its children write (RLIMIT_FSIZE); `umask` is the program's file
        mode creation mask."""
        env = dict(self.env)
        if not bus:
            env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.home, "no-bus")

        def before_exec():
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
            if umask is not None:
                os.umask(umask)
        process = self._spawn([self.binary, *args], "app", env=env, cwd=self.home,
                              preexec_fn=before_exec)
        if self.app is None:
            self.app = process
        return process

    def output(self, process):
        """What a launched process wrote to standard output and error."""
        with open(process.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def wait_exit(self, process, timeout):
        deadline = time.monotonic() + timeout
        while process.poll() is None:
            if time.monotonic() > deadline:
                raise AssertionError(f"process {process.args} still runs after {timeout} s")
            spin(0.05)
        return process.returncode

    # --- X11, as a user sees it ---

    def x(self, args):
        result = subprocess.run(args, env=self.env, capture_output=True, timeout=20)
        return result.stdout.decode(errors="replace")

    def program_processes(self):
        """Pids of every process the program started on this desktop, the program included
        (its window host and the web engine's helpers, even once orphaned): those that run
        with this desktop's HOME and are not the desktop's own."""
        own = {p.pid for p in self.processes if p is not self.app}
        marker = f"HOME={self.home}".encode() + b"\0"
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) in own:
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if marker in environ.read():
                        found.append(int(entry))
            except OSError:
                continue
        return found

    def window_host_running(self):
        return any(process_name(pid) == "chimelo-window-host"
                   for pid in self.program_processes())

    def visible_windows(self, pid=None):
        """Ids of the program's mapped top-level windows (its window host's included)."""
        pids = [pid] if pid else self.program_processes()
        windows = []
        for each in pids:
            out = self.x(["xdotool", "search", "--onlyvisible", "--pid", str(each)])
            windows.extend(int(line) for line in out.split())
        return windows

    def title(self, window):
        out = self.x(["xprop", "-id", str(window), "-notype", "_NET_WM_NAME"])
        if "=" not in out:
            return None
        return json.loads(out.split("=", 1)[1].strip())

    def window_state(self, window):
        out = self.x(["xprop", "-id", str(window), "-notype", "_NET_WM_STATE"])
        if "=" not in out:
            return set()
        return {atom.strip() for atom in out.split("=", 1)[1].split(",") if atom.strip()}

    def window_with_title(self, title):
        for window in self.visible_windows():
            if self.title(window) == title:
                return window
        return None

    def focused_window(self):
        """The X window that has the keyboard focus (0 for none)."""
        out = self.x(["xdotool", "getwindowfocus"]).strip()
        return int(out) if out.isdigit() else 0

    def close_window(self, window):
        """Closes a window the way the window manager's close does (Alt+F4 in openbox)."""
        self.x(["xdotool", "windowactivate", "--sync", str(window)])
        self.x(["xdotool", "key", "--clearmodifiers", "alt+F4"])

    def screenshot(self, path):
        self.x(["import", "-window", "root", path])

    def screen_pixels(self):
        """The screen as a Pixels grid of what the user sees."""
        out = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self.env,
                             capture_output=True, timeout=30).stdout
        return Pixels(out, *self.screen_size)


class Pixels:
    def __init__(self, data, width, height):
        if len(data) != width * height * 3:
            raise AssertionError(f"screenshot has {len(data)} bytes, not {width}x{height}x3")
        self.data, self.width, self.height = data, width, height

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])
