"""The built tavolin binary in a window of its own X server, for the tools that drive it like a person.

Xvfb picks its display itself (-displayfd); xdotool clicks and types; xwd captures the window, read
into a Picture (rows from the top, RGB); tesseract reads French text in it. Needs Xvfb, xdotool, xwd
and tesseract with its French data (scripts/install-deps.sh installs them).
"""
import os
import struct
import subprocess
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_BINARY = os.path.join(ROOT, "build", "src", "app", "tavolin")
POLL_SECONDS = 0.1  # how often a condition is looked at again, not a synchronisation


class NotReached(Exception):
    """A screen or a state that did not show before its deadline."""


def wait_until(condition, seconds):
    """Polls `condition` until it gives something true (returned) or `seconds` pass (None)."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(POLL_SECONDS)


class Picture:
    """An RGB picture, rows from the top."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])

    def crop(self, box, scale=1):
        """The part inside box (x, y, width, height), each pixel repeated `scale` times each way."""
        x, y, w, h = box
        rows = []
        for row in range(y, y + h):
            line = self.rgb[3 * (row * self.width + x):3 * (row * self.width + x + w)]
            if scale > 1:
                line = b"".join(line[i:i + 3] * scale for i in range(0, len(line), 3))
            rows.extend([line] * scale)
        return Picture(w * scale, h * scale, b"".join(rows))

    def count(self, box, test):
        """How many pixels inside box pass test((r, g, b))."""
        x, y, w, h = box
        return sum(1 for row in range(y, y + h) for column in range(x, x + w) if test(self.pixel(column, row)))

    def write_png(self, path):
        chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        stride = 3 * self.width
        raw = b"".join(b"\0" + self.rgb[row * stride:(row + 1) * stride] for row in range(self.height))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) +
                      chunk(b"IEND", b""))


def decode_xwd(dump):
    """The picture in an X window dump of the 32-bit true-colour kind Xvfb gives, or None."""
    if len(dump) < 100:
        return None
    field = lambda i: struct.unpack(">I", dump[4 * i:4 * i + 4])[0]
    width, height, order, bits, stride = field(4), field(5), field(7), field(11), field(12)
    masks = field(14), field(15), field(16)
    start = field(0) + field(19) * 12
    if bits != 32 or len(dump) < start + stride * height:
        return None
    # The byte of each colour inside a pixel's four, from its mask and the dump's byte order.
    offsets = [((mask & -mask).bit_length() - 1) // 8 for mask in masks]
    if order != 0:
        offsets = [3 - offset for offset in offsets]
    pixels = b"".join(dump[start + row * stride:start + row * stride + 4 * width] for row in range(height))
    rgb = bytearray(3 * width * height)
    for channel, offset in enumerate(offsets):
        rgb[channel::3] = pixels[offset::4]
    return Picture(width, height, bytes(rgb))


def start_xvfb(report_path, size="1280x720"):
    """An X server of its own, 1280x720 unless told; (process, display name)."""
    report = open(report_path, "w")
    server = subprocess.Popen(["Xvfb", "-displayfd", "2", "-nolisten", "tcp", "-screen", "0", size + "x24"],
                              stderr=report)

    def reported():
        with open(report_path) as lines:
            return next((":" + line.strip() for line in lines if line.strip().isdigit()), None)

    display = wait_until(reported, 10)
    if not display:
        server.kill()
        raise NotReached("Xvfb did not start")
    return server, display


class AppWindow:
    """The binary started on a display with a data folder; the last capture in `picture`."""

    def __init__(self, display, work, binary, arguments, environment=None):
        self.work = work
        self.env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", **(environment or {}))
        self.log_path = os.path.join(work, "tavolin-log.txt")
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen([binary, *arguments], env=self.env, stderr=log,
                                            stdout=subprocess.DEVNULL)
        self.window = wait_until(self.newest_window, 20)
        if not self.window:
            self.stop()
            raise NotReached("the window did not show")
        self.picture = None

    def newest_window(self):
        """The app's newest window: a full-screen SDL window is made twice, the first one soon gone."""
        return self.xdotool("search", "--name", "Tavolin").split("\n")[-1]

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True).stdout.strip()

    def click(self, point):
        self.xdotool("mousemove", "--window", self.window, str(point[0]), str(point[1]), "click", "1")

    def type(self, point, text):
        self.xdotool("mousemove", "--window", self.window, str(point[0]), str(point[1]), "type", "--delay", "20",
                     text)

    def key(self, name):
        self.xdotool("key", "--window", self.window, name)

    def capture(self):
        self.window = self.newest_window() or self.window
        dump = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.env, capture_output=True).stdout
        self.picture = decode_xwd(dump)
        return self.picture

    def read(self, box=None):
        """The French text tesseract reads on the last capture: one line in box, or the whole window."""
        path = os.path.join(self.work, "ocr.png")
        picture = self.picture.crop(box, 3) if box else self.picture
        picture.write_png(path)
        mode = ["--psm", "7"] if box else []
        return subprocess.run(["tesseract", path, "-", "-l", "fra", *mode], capture_output=True,
                              text=True).stdout.strip()

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def wait_for(self, shown, seconds=20):
        """Captures until shown(picture) holds; whether it did."""
        return bool(wait_until(lambda: self.capture() and shown(self.picture), seconds))

    def click_until(self, point, shown, seconds=30):
        """Clicks until shown(picture) holds within a second of a click: clicks sent before a screen is
        ready for them are lost."""
        return bool(wait_until(lambda: self.click(point) or self.wait_for(shown, 1), seconds))

    def shows(self, box, word):
        """A test of a capture: tesseract reads `word` in box (or anywhere when box is None)."""
        return lambda picture: word in self.read(box)

    def stop(self):
        self.process.terminate()
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return self.process.wait()
