"""The built tavolin binary in a window of its own X server, for the tools that drive it like a person.

The one window driver of the tools (the C++ window tests have theirs, tests/e2e/AppWindow.h); both go by
the same table of places, tests/e2e/ScreenPlaces.h, read here into PLACES. Xvfb picks its display itself
(-displayfd); xdotool clicks and types; xwd captures the window, read into a Picture (rows from the top,
RGB); tesseract reads French text in it. Needs Xvfb, xdotool, xwd and tesseract with its French data
(scripts/install-deps.sh installs them).
"""
import datetime
import os
import re
import sqlite3
import struct
import subprocess
import time
import types
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_BINARY = os.path.join(ROOT, "build", "src", "app", "tavolin")
PLACES_FILE = os.path.join(ROOT, "tests", "e2e", "ScreenPlaces.h")
POLL_SECONDS = 0.1  # how often a condition is looked at again, not a synchronisation


class NotReached(Exception):
    """A screen or a state that did not show before its deadline."""


def read_places(path=PLACES_FILE):
    """The table of places: Point NAME{x, y} as (x, y), ScreenRect NAME{x, y, w, h} as (x, y, w, h), an
    array of points as a tuple of them. A definition the table holds but this cannot read is an error."""
    with open(path, encoding="utf-8") as table:
        text = table.read()
    definition = re.compile(r"inline constexpr (Point|ScreenRect) (\w+)(\[\d*\])?\s*=?\s*\{([-\d,\s{}]*)\};")
    places = {}
    for kind, name, array, body in definition.findall(text):
        numbers = [int(n) for n in re.findall(r"-?\d+", body)]
        size = 2 if kind == "Point" else 4
        items = [tuple(numbers[i:i + size]) for i in range(0, len(numbers), size)]
        if not items or len(numbers) % size or (not array and len(items) != 1):
            raise ValueError(f"{path}: the place {name} does not read as {kind}")
        places[name] = tuple(items) if array else items[0]
    if len(places) != len(re.findall(r"inline constexpr (?:Point|ScreenRect) ", text)):
        raise ValueError(f"{path}: a place is written in a form this reader does not know")
    return types.SimpleNamespace(**places)


def read_built_in_pin(path=PLACES_FILE):
    """The code the app opens its PIN door with until a parent chooses one, as the table writes it."""
    with open(path, encoding="utf-8") as table:
        found = re.search(r'BUILT_IN_PIN = "(\d+)";', table.read())
    if not found:
        raise ValueError(f"{path}: no BUILT_IN_PIN")
    return found.group(1)


PLACES = read_places()
BUILT_IN_PIN = read_built_in_pin()


def pin_keys(code):
    """The PIN door's keys for `code`, one digit after the other."""
    return [PLACES.PIN_KEYS[int(digit)] for digit in code]


class Layout:
    """A place of the 1280x720 layout in a window `width` x `height`: the layout keeps all of its 16:9
    design scaled to the window's width (to the nearest pixel, halves up), and a squarer window gains
    height, half of it above what is centred and all of it above what is anchored to the bottom. The C++
    window tests move places the same way (WindowLayout in tests/e2e/ScreenPlaces.h)."""

    def __init__(self, width=1280, height=720):
        self.width = width
        self.gained = height - self.scaled(720)

    def scaled(self, length):
        return (length * self.width + 640) // 1280

    def at(self, point, anchor="top"):
        gained = {"top": 0, "middle": self.gained // 2, "bottom": self.gained}[anchor]
        return (self.scaled(point[0]), self.scaled(point[1]) + gained)

    def box(self, area, anchor="top"):
        return (*self.at(area[:2], anchor), self.scaled(area[2]), self.scaled(area[3]))


def store_prefs(data, values):
    """Stores `values` ({key: value}) in the preferences file of the data folder `data`, as the app keeps
    them (the folder and the table made when missing)."""
    os.makedirs(data, exist_ok=True)
    with sqlite3.connect(os.path.join(data, "prefs.sqlite3")) as prefs:
        prefs.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)")
        for key, value in values.items():
            prefs.execute("INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)", (key, value))


def bedtime_around_now():
    """The preferences of a bedtime from an hour ago to an hour from now, on the machine's clock."""
    now = datetime.datetime.now()
    minute = now.hour * 60 + now.minute
    return {"Bedtime.Enabled": 1, "Bedtime.From": (minute - 60) % 1440, "Bedtime.To": (minute + 60) % 1440}


def spent_allowance_today(minutes=30):
    """The preferences of an allowance of `minutes` a day, spent today."""
    today = datetime.date.today().strftime("%Y%m%d")
    return {"ScreenTime.Enabled": 1, "ScreenTime.Hours": minutes // 60, "ScreenTime.Minutes": minutes % 60,
            "ScreenTime.RemainingSeconds": 0, "ScreenTime.LastResetDate": today, "ScreenTime.AllowanceDate": today}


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
        folder = os.path.dirname(os.path.abspath(path))
        os.makedirs(folder, exist_ok=True)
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
        ready for them are lost. A click counts as lost only once a capture begun a second after it
        still does not show it (a loaded machine's capture can take longer than the app's answer, and
        a click sent again too early lands on the screen the first one opened)."""
        def clicked_and_shown():
            self.click(point)
            clicked = time.monotonic()
            seen = [False]

            def seen_or_late():
                late = time.monotonic() - clicked >= 1
                seen[0] = bool(self.capture() and shown(self.picture))
                return seen[0] or late
            wait_until(seen_or_late, seconds)
            return seen[0]
        return bool(wait_until(clicked_and_shown, seconds))

    def wait_until_still(self, seconds=10):
        """Captures until two captures in a row are the same: what moves (a fade, a caret's first
        blink, a late picture) has come to rest. Whether it did; the still picture in `picture`."""
        previous = [None]

        def still():
            before, picture = previous[0], self.capture()
            previous[0] = picture
            return picture is not None and before is not None and picture.rgb == before.rgb

        return bool(wait_until(still, seconds))

    def shows(self, box, word):
        """A test of a capture: tesseract reads `word` in box (or anywhere when box is None)."""
        return lambda picture: word in self.read(box)

    def enter_parent_mode(self, layout=Layout()):
        """Through the PIN door with the built-in code and past the offer to choose one's own, until the
        add tile reads; whether it did."""
        if not self.click_until(layout.at(PLACES.PARENT_ENTRY),
                                self.shows(layout.box(PLACES.DOOR_TITLE, "middle"), "parents")):
            return False
        for key in pin_keys(BUILT_IN_PIN):
            self.click(layout.at(key, "middle"))
        if self.wait_for(self.shows(layout.box(PLACES.OWN_CODE_OFFER, "middle"), "Choisis")):
            self.click(layout.at(PLACES.LATER, "middle"))
        return self.wait_for(self.shows(layout.box(PLACES.ADD_TILE_TEXT), "Ajouter"))

    def save(self, path):
        """The window as PNG at `path` once it is still; its path."""
        if not self.wait_until_still():
            raise NotReached("the window did not come to rest")
        self.picture.write_png(path)
        return path

    def stop(self):
        self.process.terminate()
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return self.process.wait()


class Session:
    """An X server of its own and the app on it, in a `with` block: both end with the block."""

    def __init__(self, work, binary, arguments, size="1280x720", environment=None):
        self.work, self.binary, self.arguments = work, binary, arguments
        self.size, self.environment = size, environment
        self.server = None
        self.app = None

    def __enter__(self):
        self.server, display = start_xvfb(os.path.join(self.work, "xvfb.txt"), self.size)
        try:
            self.app = AppWindow(display, self.work, self.binary, self.arguments, self.environment)
        except NotReached:
            self.server.kill()
            raise
        return self.app

    def __exit__(self, *error):
        self.app.stop()
        self.server.kill()
