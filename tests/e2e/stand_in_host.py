#!/usr/bin/python3
"""A stand-in for the window host, started by the program in its place (CHIMELO_WINDOW_HOST).
CHIMELO_STAND_IN says how it behaves:

  hang-once  the first run reads the program's messages and never answers; later runs start
             the real host (CHIMELO_REAL_HOST)
  die        ends at once with status 3
  stop-at-show  the first run starts the real host (CHIMELO_REAL_HOST) behind itself and passes
             every message on; once the program asks the pop-up to show, it holds back the
             program's answers to the page (so the page never confirms), and half a second
             later (the window has mapped, the ping that came with the show is answered) stops
             itself and the real host (SIGSTOP to its process group): a host stopped as its
             toast maps, before its page confirms it. Later runs are the real host
  messages   answers pings; once the program builds a window, sends as that window's page a
             theme image of CHIMELO_STAND_IN_MB megabytes, a line longer than the program takes,
             and then a short call; writes each answer it gets, one JSON line each, to
             CHIMELO_STAND_IN_LOG
"""

import json
import os
import select
import signal
import socket
import subprocess
import sys
import time

mode = os.environ.get("CHIMELO_STAND_IN", "")
home = os.environ["HOME"]

if mode == "die":
    sys.exit(3)

if mode == "hang-once":
    marker = os.path.join(home, "stand-in-ran")
    if os.path.exists(marker):
        real = os.environ["CHIMELO_REAL_HOST"]
        os.execv(real, [real, *sys.argv[1:]])
    open(marker, "w").close()
    sock = os.fdopen(3, "rb")
    while sock.readline():
        pass
    sys.exit(0)

if mode == "stop-at-show":
    marker = os.path.join(home, "stand-in-ran")
    real = os.environ["CHIMELO_REAL_HOST"]
    if os.path.exists(marker):
        os.execv(real, [real, *sys.argv[1:]])
    open(marker, "w").close()
    tray = socket.socket(fileno=3)
    ours, theirs = socket.socketpair()
    # The real host inherits this process group, which the program ends as a whole.
    args = [a if not a.startswith("--socket-fd=") else f"--socket-fd={theirs.fileno()}"
            for a in sys.argv[1:]]
    host = subprocess.Popen([real, *args], pass_fds=[theirs.fileno()])
    theirs.close()
    from_tray = b""
    stop_at = None
    while True:
        wait = None if stop_at is None else max(0, stop_at - time.monotonic())
        ready, _, _ = select.select([tray, ours], [], [], wait)
        if stop_at is not None and time.monotonic() >= stop_at:
            os.killpg(0, signal.SIGSTOP)
            sys.exit(0)
        if ours in ready:
            data = ours.recv(65536)
            if not data:
                sys.exit(0)
            tray.sendall(data)
        if tray in ready:
            data = tray.recv(65536)
            if not data:
                host.kill()
                sys.exit(0)
            from_tray += data
            *lines, from_tray = from_tray.split(b"\n")
            for line in lines:
                message = json.loads(line)
                # From the show on, the page waits in vain for its answer, so it never
                # confirms; the rest (the ping that comes with the show) still goes through.
                if stop_at is not None and message.get("op") == "reply":
                    continue
                ours.sendall(line + b"\n")
                if message.get("op") == "show" and message.get("label") == "notify":
                    stop_at = time.monotonic() + 0.5

sock_in = os.fdopen(3, "rb", buffering=0)
sock_out = os.fdopen(os.dup(3), "wb")
log = open(os.environ["CHIMELO_STAND_IN_LOG"], "a", encoding="utf-8")


def send(message):
    sock_out.write(json.dumps(message).encode() + b"\n")
    sock_out.flush()


def request(window, id, cmd, args_text):
    return {"op": "request", "id": id, "label": window["label"], "serial": window["serial"],
            "builtin": False, "cmd": cmd, "args": args_text}


sent = False
pending = b""
while True:
    chunk = sock_in.read(65536)
    if not chunk:
        break
    pending += chunk
    *lines, pending = pending.split(b"\n")
    for line in lines:
        message = json.loads(line)
        op = message.get("op")
        if op == "ping":
            send({"op": "pong", "id": message["id"]})
        elif op == "reply":
            log.write(json.dumps(message) + "\n")
            log.flush()
        elif op == "build" and not sent:
            sent = True
            window = {"label": message["window"]["label"], "serial": message["serial"]}
            megabytes = int(os.environ.get("CHIMELO_STAND_IN_MB", "8"))
            image = "data:image/png;base64," + "QUJD" * (megabytes * 1024 * 1024 // 4)
            send(request(window, 1, "save_theme_image", json.dumps({"dataUrl": image})))
            # Longer than any line the program takes: skipped, and no answer comes.
            send(request(window, 2, "get_paused", json.dumps({"pad": "x" * (40 << 20)})))
            send(request(window, 3, "get_paused", "{}"))
