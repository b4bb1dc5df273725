#!/usr/bin/env python3
"""Start-up time to the main scene, headless against windowed, in alternating rounds.

Each round starts the real app twice on the same data folder (content already current), once with
--headless and once in a window of its own Xvfb, and times from the process start to the log line
"Scène MainApp construite". A second case points the app at a content server that accepts
connections and never answers, so the start-up budget runs out. Medians with min-max, and the
windowed/headless ratio per round.

Usage: bench/startup_time.py [path/to/tavolin] [rounds]
"""
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

MAIN_SCENE = "Scène MainApp construite"
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "tools"))
import tavolin_window  # noqa: E402  (the X server start)


def time_to_main_scene(binary, args, env, deadline_seconds=30):
    started = time.monotonic()
    app = subprocess.Popen([binary] + args, env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True)
    elapsed = None
    try:
        for line in app.stdout:
            if MAIN_SCENE in line:
                elapsed = time.monotonic() - started
                break
            if time.monotonic() - started > deadline_seconds:
                break
    finally:
        app.terminate()
        try:
            app.wait(10)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()
    if elapsed is None:
        raise RuntimeError("the main scene never came: " + " ".join(args))
    return elapsed


def silent_server():
    """A listener that takes connections and never says a word."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    held = []

    def accept():
        while True:
            try:
                held.append(listener.accept()[0])
            except OSError:
                return
    threading.Thread(target=accept, daemon=True).start()
    return listener, "http://127.0.0.1:%d/" % listener.getsockname()[1]


def summary(values):
    return "median %.3f s (min %.3f, max %.3f)" % (statistics.median(values), min(values), max(values))


def measure(name, binary, common, env, display, rounds):
    headless, windowed, ratios = [], [], []
    for _ in range(rounds):
        h = time_to_main_scene(binary, common + ["--headless"], env)
        w = time_to_main_scene(binary, common, dict(env, DISPLAY=display))
        headless.append(h)
        windowed.append(w)
        ratios.append(w / h)
    print("%s, headless: %s" % (name, summary(headless)))
    print("%s, windowed: %s" % (name, summary(windowed)))
    print("%s, windowed/headless: median %.2f (min %.2f, max %.2f)"
          % (name, statistics.median(ratios), min(ratios), max(ratios)))


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "build/src/app/tavolin")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    xvfb_report = tempfile.NamedTemporaryFile(prefix="tavolin-xvfb-", suffix=".txt")
    xvfb, display = tavolin_window.start_xvfb(xvfb_report.name)
    listener, silent_url = silent_server()
    try:
        with tempfile.TemporaryDirectory() as work:
            env = dict(os.environ)
            env.pop("DISPLAY", None)
            build_dir = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(binary))))
            common = ["--assets", os.path.join(REPO, "assets"), "--data-dir", os.path.join(work, "data"),
                      "--content-server", "file://" + os.path.join(build_dir, "content")]
            time_to_main_scene(binary, common + ["--headless"], env)  # the first sync fills the folder
            measure("content current", binary, common, env, display, rounds)
            silent = common[:-1] + [silent_url]
            measure("silent content server", binary, silent, env, display, rounds)
    finally:
        listener.close()
        xvfb.terminate()
        xvfb.wait()
        xvfb_report.close()


if __name__ == "__main__":
    main()
