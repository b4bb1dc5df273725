#!/usr/bin/env python3
"""Tap on a channel -> the page's first picture in the app's window, against a link click in a plain
Chromium window, on the same Xvfb in the same run.

A local nginx serves three pages: a link page (one blue link over the whole page), a still page (one
magenta colour) and a video page (a black page whose looping video is green from its first frame).
The app side starts the real app in a window with one channel at the page, waits for its main screen
and a settle time, taps the channel (the cold tap: first after start), waits for the page's colour in
the page area, closes it with "Mes chaines", and taps again (the warm tap: the browser running). The
anchor side starts Chromium on the link page, waits for it and the same settle time, clicks the link
(cold), clicks the page (a link back), and clicks the link again (warm). Times run from the click sent
through XTest to the first read of the window with the colour at every sample point (reads about
every millisecond). Medians of the rounds with min-max, and the app/anchor ratio per measure.

Usage: bench/tap_latency.py [path/to/tavolin] [rounds] [still|video]
"""
import ctypes
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "tools"))
import tavolin_window  # noqa: E402  (the window tests' places and the X server start)

PLACES = tavolin_window.read_places()
SETTLE_SECONDS = float(os.environ.get("SETTLE_SECONDS", "3"))
DEADLINE_SECONDS = 30
# Points of the page area in the app's window.
PAGE_POINTS = [(640, 400), (300, 250), (1000, 600)]
LINK_COLOUR = (0x20, 0x40, 0xa0)
STILL_COLOUR = (0xe0, 0x20, 0xa0)
VIDEO_COLOUR = (0x20, 0xc0, 0x40)

PAGES = {
    "link.html": """<!doctype html><title>link</title>
<style>html,body{margin:0;height:100%%}a{display:block;height:100vh;background:#2040a0}</style>
<a href="%(target)s"></a>""",
    "still.html": """<!doctype html><title>still</title>
<style>html,body{margin:0;height:100%%}a{display:block;height:100vh;background:#e020a0;color:#fff;
font:48px sans-serif}</style><a href="link.html">Une page</a>""",
    "video.html": """<!doctype html><title>video</title>
<style>html,body{margin:0;height:100%%;background:#000}a{display:block;height:100vh}
video{width:100vw;height:100vh;object-fit:fill;display:block}</style>
<a href="link.html"><video src="green.webm" autoplay loop muted playsinline></video></a>""",
}


class Screen:
    """One X connection: pixels read from the root window, pointer moves and clicks through XTest."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display)
        self.root = self.x11.XDefaultRootWindow(self.display)

    def pixel(self, x, y):
        image = self.x11.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return (0, 0, 0)
        value = self.x11.XGetPixel(image, 0, 0)
        self.x11.XDestroyImage(image)
        return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)

    def shows(self, colour, points, tolerance=40):
        return all(all(abs(a - b) <= tolerance for a, b in zip(self.pixel(x, y), colour)) for x, y in points)

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)

    def click(self, x, y):
        """Clicks at (x, y) and returns the time the press was sent."""
        self.move(x, y)
        sent = time.monotonic()
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)
        return sent

    def wait_for(self, colour, points, deadline=DEADLINE_SECONDS):
        """The time the colour first shows at every point; None past the deadline."""
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            if self.shows(colour, points):
                return time.monotonic()
            time.sleep(0.0005)
        return None

    def wait_until_gone(self, colour, points, deadline=DEADLINE_SECONDS):
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            if not self.shows(colour, points):
                return True
            time.sleep(0.005)
        return False


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_nginx(work, site):
    port = free_port()
    user = "user root;\n" if os.geteuid() == 0 else ""
    with open(os.path.join(work, "nginx.conf"), "w") as conf:
        conf.write(user + """daemon off; worker_processes 1; pid %(w)s/nginx.pid; error_log %(w)s/error.log;
events { worker_connections 64; }
http { access_log off; client_body_temp_path %(w)s/body; proxy_temp_path %(w)s/proxy;
  fastcgi_temp_path %(w)s/fcgi; uwsgi_temp_path %(w)s/uwsgi; scgi_temp_path %(w)s/scgi;
  types { text/html html; video/webm webm; }
  server { listen 127.0.0.1:%(p)d; root %(s)s; } }
""" % {"w": work, "p": port, "s": site})
    nginx = subprocess.Popen(["/usr/sbin/nginx", "-p", work + "/", "-c", work + "/nginx.conf", "-e",
                              work + "/error.log"], stderr=subprocess.DEVNULL)
    end = time.monotonic() + 10
    while time.monotonic() < end:
        try:
            socket.create_connection(("127.0.0.1", port), 0.2).close()
            return nginx, "http://127.0.0.1:%d/" % port
        except OSError:
            time.sleep(0.02)
    nginx.kill()
    raise RuntimeError("nginx did not start")


def write_site(site, target):
    os.makedirs(site)
    for name, text in PAGES.items():
        with open(os.path.join(site, name), "w") as page:
            page.write(text % {"target": target})
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                    "color=c=0x20c040:size=1280x720:rate=30", "-t", "5", "-c:v", "libvpx", "-b:v", "1M",
                    "-deadline", "realtime", "-cpu-used", "8", "-pix_fmt", "yuv420p",
                    os.path.join(site, "green.webm")], check=True)


def write_assets(work, url):
    assets = os.path.join(work, "assets")
    shutil.copytree(os.path.join(REPO, "assets"), assets)
    with open(os.path.join(assets, "BaseContent.json"), "w") as content:
        content.write("""{"version": 1, "lastUpdatedUtc": "2026-12-01T00:00:00Z", "channels": [
 {"id": "page", "name": "Page", "url": "%s", "image": {"src": "local://Channels/Images/pbs_kids.png",
  "aspect": "16:9"}, "category": "Dessins animés", "enabled": true, "userPref": 1}]}""" % url)
    return assets


def end_process_group(process):
    try:
        os.killpg(process.pid, 15)
        process.wait(10)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(process.pid, 9)
        except ProcessLookupError:
            pass
        process.wait()


def sandbox_flags():
    return ["--no-sandbox"] if os.geteuid() == 0 else []


def anchor_round(screen, display, work, base, target_colour, number):
    """Cold and warm click times of a plain Chromium window."""
    browser = subprocess.Popen(
        [os.environ.get("TAVOLIN_BROWSER", "chromium")] + sandbox_flags() +
        ["--user-data-dir=%s/plain-%d" % (work, number), "--no-first-run", "--no-default-browser-check",
         "--disable-background-networking", "--autoplay-policy=no-user-gesture-required",
         "--window-position=0,0", "--window-size=1280,720", "--app=" + base + "link.html"],
        env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    try:
        if screen.wait_for(LINK_COLOUR, PAGE_POINTS) is None:
            raise RuntimeError("the plain browser never showed its link page")
        time.sleep(SETTLE_SECONDS)
        times = []
        for _ in range(2):
            sent = screen.click(*PAGE_POINTS[0])
            shown = screen.wait_for(target_colour, PAGE_POINTS)
            if shown is None:
                raise RuntimeError("the plain browser never showed the page")
            times.append(shown - sent)
            time.sleep(0.5)
            screen.click(*PAGE_POINTS[0])  # the page links back
            if screen.wait_for(LINK_COLOUR, PAGE_POINTS) is None:
                raise RuntimeError("the plain browser never went back to its link page")
            time.sleep(1)
        return times
    finally:
        end_process_group(browser)


def app_round(screen, display, binary, work, assets, target_colour, number):
    """Cold and warm tap times of the app."""
    log_path = "%s/app-%d.log" % (work, number)
    with open(log_path, "w") as log:
        app = subprocess.Popen([binary, "--scene", "MainApp", "--data-dir", "%s/data-%d" % (work, number),
                                "--assets", assets], env=dict(os.environ, DISPLAY=display), stdout=log,
                               stderr=subprocess.STDOUT, start_new_session=True)
    try:
        end = time.monotonic() + DEADLINE_SECONDS
        while "Scène MainApp construite" not in open(log_path).read():
            if time.monotonic() > end:
                raise RuntimeError("the app's main scene never came:\n" + open(log_path).read())
            time.sleep(0.02)
        time.sleep(SETTLE_SECONDS)
        times = []
        for tap in range(2):
            opened = "[Router] OpenUrlAsync requested"
            before = open(log_path).read().count(opened)
            sent = screen.click(*PLACES.FIRST_CHANNEL)
            shown = screen.wait_for(target_colour, PAGE_POINTS)
            if shown is None or open(log_path).read().count(opened) <= before:
                raise RuntimeError("tap %d showed no page:\n%s" % (tap + 1, open(log_path).read()[-3000:]))
            times.append(shown - sent)
            time.sleep(0.5)
            screen.click(*PLACES.CLOSE_PAGE)
            if not screen.wait_until_gone(target_colour, PAGE_POINTS):
                raise RuntimeError("the page did not close")
            time.sleep(1)
        return times
    finally:
        end_process_group(app)


def summary(values):
    return "median %.3f s (min %.3f, max %.3f)" % (statistics.median(values), min(values), max(values))


def ratio_summary(app, anchor):
    ratios = [a / p for a, p in zip(app, anchor)]
    return "median %.2f (min %.2f, max %.2f)" % (statistics.median(ratios), min(ratios), max(ratios))


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "build/src/app/tavolin"))
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    kind = sys.argv[3] if len(sys.argv) > 3 else "still"
    target_colour = {"still": STILL_COLOUR, "video": VIDEO_COLOUR}[kind]
    work = tempfile.mkdtemp()
    xvfb, display = tavolin_window.start_xvfb(os.path.join(work, "xvfb.txt"))
    nginx = None
    try:
        site = os.path.join(work, "site")
        write_site(site, kind + ".html")
        nginx, base = start_nginx(work, site)
        assets = write_assets(work, base + kind + ".html")
        screen = Screen(display)
        results = {"anchor cold": [], "anchor warm": [], "app cold": [], "app warm": []}
        for number in range(rounds):
            cold, warm = anchor_round(screen, display, work, base, target_colour, number)
            results["anchor cold"].append(cold)
            results["anchor warm"].append(warm)
            cold, warm = app_round(screen, display, binary, work, assets, target_colour, number)
            results["app cold"].append(cold)
            results["app warm"].append(warm)
            print("round %d: link click cold %.3f warm %.3f, app tap cold %.3f warm %.3f s" % (
                number + 1, results["anchor cold"][-1], results["anchor warm"][-1], results["app cold"][-1],
                results["app warm"][-1]), flush=True)
        for name, values in results.items():
            print("%s page, %s: %s" % (kind, name, summary(values)))
        for phase in ("cold", "warm"):
            print("%s page, %s, app/anchor: %s" % (
                kind, phase, ratio_summary(results["app " + phase], results["anchor " + phase])))
    finally:
        if nginx:
            nginx.terminate()
            nginx.wait()
        xvfb.terminate()
        xvfb.wait()
        if os.environ.get("KEEP_WORK"):
            print("work folder kept: " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
