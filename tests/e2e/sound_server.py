"""A private PulseAudio server with one null sink, for hearing what the program plays.

Desktop.start_sound_server() runs one per desktop (its own runtime folder and socket)
and points the program's environment at it; everything played there is recorded from the
sink's monitor, each block stamped with the moment it arrived, so a test can ask how loud it
was around a moment on its own clock and at which pitch.

Desktop.start_silent_sound_server() puts a hung server in its place instead (SilentServer): a
socket that accepts every connection and never answers.
"""

import array
import math
import os
import socket
import statistics
import subprocess
import threading
import time

RATE = 48000
BLOCK_SECONDS = 0.025
BLOCK_BYTES = int(RATE * BLOCK_SECONDS) * 2  # 16-bit mono
FULL_SCALE = 32768.0
SINK = "chimelo_test"


def daemon_command(runtime):
    return ["pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
            "--disable-shm=yes", "--log-target=stderr",
            "-L", f"module-null-sink sink_name={SINK} rate=48000",
            "-L", f"module-native-protocol-unix socket={runtime}/native auth-anonymous=1"]


class Recording:
    """The sink's monitor as it arrives: (arrival time, block of samples) pairs."""

    def __init__(self, env):
        self.blocks = []
        self._lock = threading.Lock()
        self.process = subprocess.Popen(
            ["parec", f"--device={SINK}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=20"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            stdin=subprocess.DEVNULL, start_new_session=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        stream = self.process.stdout
        while True:
            data = stream.read(BLOCK_BYTES)
            if not data:
                return
            samples = array.array("h")
            samples.frombytes(data[:len(data) // 2 * 2])
            with self._lock:
                self.blocks.append((time.monotonic(), samples))

    def started(self):
        with self._lock:
            return bool(self.blocks)

    def blocks_between(self, start, end):
        """The (arrival time, samples) blocks that arrived between `start` and `end`."""
        with self._lock:
            return [(at, block) for at, block in self.blocks if start <= at <= end]

    def samples(self, start, end):
        """The samples of the blocks that arrived between `start` and `end` (monotonic)."""
        with self._lock:
            picked = [block for at, block in self.blocks if start <= at <= end]
        joined = array.array("h")
        for block in picked:
            joined.extend(block)
        return joined

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=5)
        self._reader.join(timeout=5)
        self.process.stdout.close()


class SilentServer:
    """A sound server that has hung: it accepts connections on its socket and never answers,
    so a client waits for its own connect timeout. Counts the connections it took."""

    def __init__(self, path):
        self.path = path
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(path)
        self._listener.listen(64)
        self._held = []
        self._lock = threading.Lock()
        self._accepting = threading.Thread(target=self._accept, daemon=True)
        self._accepting.start()

    def _accept(self):
        while True:
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return  # closed
            with self._lock:
                self._held.append(connection)

    @property
    def connections(self):
        with self._lock:
            return len(self._held)

    def close(self):
        # Closing alone does not wake a thread blocked in accept().
        self._listener.shutdown(socket.SHUT_RDWR)
        self._listener.close()
        self._accepting.join(timeout=5)
        with self._lock:
            for connection in self._held:
                connection.close()
            self._held.clear()
        if os.path.exists(self.path):
            os.unlink(self.path)


def loudest_dbfs(samples):
    """Level of the loudest block in dBFS (RMS); -inf for silence or nothing."""
    step = BLOCK_BYTES // 2
    loudest = 0.0
    for i in range(0, len(samples), step):
        block = samples[i:i + step]
        if block:
            rms = math.sqrt(sum(s * s for s in block) / len(block))
            loudest = max(loudest, rms)
    return 20 * math.log10(loudest / FULL_SCALE) if loudest else float("-inf")


def pitch_hz(samples, floor_dbfs=-40):
    """Pitch of the sounding part (blocks above `floor_dbfs`): the median period between
    rising zero crossings, so that a gap or a click in the stream does not shift it. None
    when nothing sounds."""
    step = BLOCK_BYTES // 2
    floor = FULL_SCALE * 10 ** (floor_dbfs / 20)
    periods = []
    for i in range(0, len(samples) - step + 1, step):
        block = samples[i:i + step]
        if math.sqrt(sum(s * s for s in block) / len(block)) < floor:
            continue
        rising = [j + a / (a - b) for j, (a, b) in enumerate(zip(block, block[1:]))
                  if a < 0 <= b]
        periods.extend(later - earlier for earlier, later in zip(rising, rising[1:]))
    return RATE / statistics.median(periods) if periods else None


def tone_dbfs(samples, hz):
    """Level in dBFS of the tone of `hz` in the loudest block (Goertzel over a Hann window, so
    that another tone a few hundred hertz away does not leak in); -inf for none."""
    step = BLOCK_BYTES // 2
    window = [0.5 - 0.5 * math.cos(2 * math.pi * n / (step - 1)) for n in range(step)]
    scale = sum(window) / 2
    coeff = 2 * math.cos(2 * math.pi * hz / RATE)
    loudest = 0.0
    for i in range(0, len(samples) - step + 1, step):
        s1 = s2 = 0.0
        for x, w in zip(samples[i:i + step], window):
            s1, s2 = x * w + coeff * s1 - s2, s1
        power = s1 * s1 + s2 * s2 - coeff * s1 * s2
        loudest = max(loudest, math.sqrt(max(power, 0.0)) / scale)
    return 20 * math.log10(loudest / FULL_SCALE) if loudest else float("-inf")
