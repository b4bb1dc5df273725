"""Window helpers shared by the screenshot tools: an Xvfb of their own, xdotool, the app's window, reading
it with xwd into RGB rows, writing a PNG, and waiting (or clicking) until tesseract reads a word in a box."""
import os
import struct
import subprocess
import sys
import time
import zlib

DEADLINE_SECONDS = 30


def start_xvfb(report):
    server = subprocess.Popen(["Xvfb", "-displayfd", "2", "-nolisten", "tcp", "-screen", "0", "1280x720x24"],
                              stderr=report)
    end = time.time() + 10
    while time.time() < end:
        with open(report.name) as lines:
            for line in lines:
                if line.strip().isdigit():
                    return server, ":" + line.strip()
        time.sleep(0.1)
    server.kill()
    sys.exit("Xvfb did not start")


def xdotool(env, *arguments):
    return subprocess.run(["xdotool", *arguments], env=env, capture_output=True, text=True).stdout.strip()


def wait_for_window(env):
    end = time.time() + DEADLINE_SECONDS
    while time.time() < end:
        window = xdotool(env, "search", "--name", "Tavolin").split("\n")[0]
        if window:
            return window
        time.sleep(0.2)
    sys.exit("the window did not show")


def capture(env, window):
    """The window as (width, height, rows of RGB bytes), read from an XWD dump."""
    dump = subprocess.run(["xwd", "-silent", "-id", window], env=env, capture_output=True).stdout
    if len(dump) < 100:
        return None
    field = lambda i: struct.unpack(">I", dump[4 * i:4 * i + 4])[0]
    width, height, order, bpp, line = field(4), field(5), field(7), field(11), field(12)
    masks = field(14), field(15), field(16)
    start = field(0) + field(19) * 12
    if bpp != 32:
        return None
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            at = start + y * line + 4 * x
            pixel = struct.unpack("<I" if order == 0 else ">I", dump[at:at + 4])[0]
            row += bytes((pixel & m) >> s for m, s in zip(masks, shifts))
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, picture):
    width, height, rows = picture
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def save_window(env, window, out):
    """Writes the window as PNG to `out` and prints its path."""
    picture = capture(env, window)
    if not picture:
        sys.exit("xwd could not read the window")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    write_png(out, picture)
    print(out)


def reads(env, window, box, word, work):
    """Whether tesseract reads `word` in the window's box (x, y, width, height)."""
    picture = capture(env, window)
    if not picture:
        return False
    x, y, w, h = box
    crop = (w, h, [row[3 * x:3 * (x + w)] for row in picture[2][y:y + h]])
    path = os.path.join(work, "crop.png")
    write_png(path, crop)
    text = subprocess.run(["tesseract", path, "-", "-l", "fra", "--psm", "7"], capture_output=True,
                          text=True).stdout
    return word in text


def click_until(env, window, point, box, word, work):
    end = time.time() + DEADLINE_SECONDS
    while time.time() < end:
        xdotool(env, "mousemove", "--window", window, str(point[0]), str(point[1]), "click", "1")
        for _ in range(5):
            if reads(env, window, box, word, work):
                return
            time.sleep(0.2)
    sys.exit(f"'{word}' never showed")


def wait_until_reads(env, window, box, word, work):
    end = time.time() + DEADLINE_SECONDS
    while time.time() < end:
        if reads(env, window, box, word, work):
            return
        time.sleep(0.2)
    sys.exit(f"'{word}' never showed")
