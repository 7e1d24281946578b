#!/usr/bin/python3
"""What a web font costs the engine's web process: for each font file given, a fresh web
process loads a blank page, then the font is added as a font face and a line of Hangul and
Latin is drawn with it. Prints the wall time from adding the face to the text laid out in it
and the web process's CPU time over the same span (median of RUNS); asserts nothing.

  xvfb-run -a bench/font_load.py FONT.ttf [FONT.ttf ...]
"""

import json
import os
import statistics
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

RUNS = int(os.environ.get("FONT_RUNS", 5))
TICKS = os.sysconf("SC_CLK_TCK")
TEXT = "물 한 잔 마시고 잠깐 스트레칭해요 Stand up and stretch 0123456789"

ADD_FACE = """
const face = new FontFace('Probe', `url(${%s})`);
document.fonts.add(face);
await face.load();
const p = document.createElement('p');
p.style.font = '40px Probe';
p.textContent = %s;
document.body.append(p);
return p.getBoundingClientRect().width;
"""


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def web_processes():
    me = os.getpid()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            name = os.readlink(f"/proc/{entry}/exe")
        except OSError:
            continue
        if int(fields[1]) == me and name.endswith("WebKitWebProcess"):
            found.append(int(entry))
    return found


def run_until(done):
    loop = GLib.MainLoop()
    result = {}

    def check():
        if done(result):
            loop.quit()
            return False
        return True

    GLib.timeout_add(5, check)
    loop.run()
    return result


def measure(font_path):
    context = WebKit2.WebContext.new_ephemeral()
    view = WebKit2.WebView(web_context=context)
    window = Gtk.OffscreenWindow()
    window.add(view)
    window.show_all()
    state = {"loaded": False}
    view.connect("load-changed",
                 lambda _v, event: state.update(loaded=event == WebKit2.LoadEvent.FINISHED))
    base = "file://" + os.path.dirname(os.path.abspath(font_path)) + "/"
    view.load_html("<!doctype html><body></body>", base)
    run_until(lambda _r: state["loaded"])
    before = {pid: cpu_seconds(pid) for pid in web_processes()}
    started = time.monotonic()
    result = {}
    view.call_async_javascript_function(
        ADD_FACE % (json.dumps(os.path.basename(font_path)), json.dumps(TEXT)), -1, None, None, None, None,
        lambda v, res: result.update(width=v.call_async_javascript_function_finish(res)))
    run_until(lambda _r: "width" in result)
    wall = time.monotonic() - started
    cpu = sum(cpu_seconds(pid) - before.get(pid, 0) for pid in web_processes())
    window.destroy()
    return wall, cpu


def main(fonts):
    if not fonts:
        print(__doc__, file=sys.stderr)
        return 2
    Gtk.init()
    print(f"{'font':40} {'bytes':>10} {'wall ms':>9} {'web CPU ms':>11}  (median of {RUNS})")
    for font in fonts:
        walls, cpus = zip(*(measure(font) for _ in range(RUNS)))
        print(f"{os.path.basename(font):40} {os.path.getsize(font):>10} "
              f"{statistics.median(walls) * 1000:>9.0f} {statistics.median(cpus) * 1000:>11.0f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
