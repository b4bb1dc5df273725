"""A content server that answers every request with a body too big to keep, over HTTP on loopback.

The first segment of the path says how:
  /bomb/...      a gzip body (Content-Encoding: gzip) of about 1 MB that decodes to 1 GiB of zeros
  /endless/...   200 with no length, then zeros until the client hangs up
  /headers/...   200, then header lines until the client hangs up
Anything else is 404. Each request is written to stderr.

Usage: hostile_http.py   (prints the port once listening)
"""
import sys
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MIB = 1024 * 1024
BOMB_MIB = 1024


def gzip_bomb():
    """A gzip member of BOMB_MIB MiB of zeros: one full-flushed deflate block of a MiB, repeated."""
    zeros = bytes(MIB)
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    block = compressor.compress(zeros) + compressor.flush(zlib.Z_FULL_FLUSH)
    crc = 0
    for _ in range(BOMB_MIB):
        crc = zlib.crc32(zeros, crc)
    header = b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03"
    end = b"\x03\x00"  # an empty final block
    size = (BOMB_MIB * MIB) & 0xFFFFFFFF
    return header + block * BOMB_MIB + end + crc.to_bytes(4, "little") + size.to_bytes(4, "little")


BOMB = gzip_bomb()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        kind = self.path.lstrip("/").split("/", 1)[0]
        try:
            if kind == "bomb":
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Content-Length", str(len(BOMB)))
                self.end_headers()
                self.wfile.write(BOMB)
            elif kind == "endless":
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Connection", "close")
                self.end_headers()
                chunk = bytes(256 * 1024)
                while True:
                    self.wfile.write(chunk)
            elif kind == "headers":
                self.send_response(200)
                self.flush_headers()
                line = b"X-Filler: " + b"x" * 1000 + b"\r\n"
                while True:
                    self.wfile.write(line * 64)
            else:
                self.send_error(404)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def log_message(self, format, *args):
        sys.stderr.write("%s\n" % (format % args))


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
