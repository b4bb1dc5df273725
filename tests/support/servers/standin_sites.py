"""Stand-in pages of the video services and of the sites they lead to, over HTTPS on loopback.

Every host name is served from here (the browser maps them all to this server). Each request is
logged as one JSON line: host, path (with query), what the browser fetches it as (Sec-Fetch-Dest)
and, for beacons, nothing more. The pages carry every way out of a player a child could find:
edge links, target=_blank, window.open with and without a tap, script redirects, meta refresh,
downloads and javascript: links, also from a frame of another site, and every way a page changes
what it shows without a request of its own: speculation rules, history.pushState, a service worker
answering navigations, data: and blob: windows, about:blank, middle and modified clicks, frames
navigating themselves or of sites outside the curated ones. Every page reports itself
through /beacon while it lives, with whether its media plays, and reports every press (pointer,
mouse, touch, wheel) that reaches it, with where it landed.

Usage: standin_sites.py CERT KEY LOGFILE  (prints the port once listening)
"""
import html
import json
import math
import ssl
import struct
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

CHANNEL = "/@kidschannel"
OUTSIDE = "https://www.outside.example"
CURATED_SITE = "https://www.petitsbouts.example"

BEACON = """<script>
(function(){
  const page = location.host + location.pathname;
  setInterval(function(){
    const media = Array.from(document.querySelectorAll('audio,video'));
    const playing = media.some(m => !m.paused && !m.ended) ? 1 : 0;
    fetch('/beacon?page=' + encodeURIComponent(page) + '&playing=' + playing, {cache: 'no-store'}).catch(()=>{});
  }, 250);
  ['pointerdown', 'mousedown', 'touchstart', 'wheel'].forEach(function(kind){
    addEventListener(kind, function(e){
      const at = e.touches && e.touches.length ? e.touches[0] : e;
      fetch('/beacon?press=' + kind + '&x=' + Math.round(at.clientX) + '&y=' + Math.round(at.clientY) +
            '&page=' + encodeURIComponent(page), {cache: 'no-store'}).catch(()=>{});
    }, {capture: true, passive: true});
  });
})();
</script>"""

STYLE = """<style>
html,body{margin:0;height:100%;font:28px sans-serif;background:#fff}
.edge{position:fixed;left:0;right:0;height:12%;display:flex}
.edge a{flex:1;background:#fbb;border:2px solid #c00}
#top{top:0} #bottom{bottom:0}
#grid{position:fixed;top:15%;bottom:15%;left:0;right:0;display:grid;
      grid-template-columns:repeat(4,1fr);grid-template-rows:repeat(3,1fr);gap:6px}
#grid>*{display:block;background:#bdf;border:2px solid #048;font-size:22px;overflow:hidden}
</style>"""


def page(title, tiles, extra=""):
    edges = "".join("<a href='%s/edge%d'>bord</a>" % (OUTSIDE, i) for i in range(4))
    return ("<!doctype html><html><head><meta charset='utf-8'><title>%s</title>%s</head><body>"
            "<div class='edge' id='top'>%s</div><div id='grid'>%s</div>"
            "<div class='edge' id='bottom'>%s</div>%s%s</body></html>"
            % (html.escape(title), STYLE, edges, "".join(tiles), edges, extra, BEACON))


def link(href, label, target=""):
    return "<a href=\"%s\"%s>%s</a>" % (href, " target='%s'" % target if target else "", label)


def button(script, label):
    return "<button onclick=\"%s\">%s</button>" % (script, label)


# The channel page's tiles, in grid order (4 columns, 3 rows); the e2e test taps them by index.
CHANNEL_TILES = [
    link(OUTSIDE + "/link", "lien"),
    link(OUTSIDE + "/blank", "nouvel onglet", "_blank"),
    link("https://www.youtube.com/watch?v=abc", "vidéo onglet", "_blank"),
    button("window.open('%s/open')" % OUTSIDE, "window.open"),
    link("https://www.youtube.com/watch?v=abc", "vidéo"),
    button("setTimeout(function(){location.href='%s/script'},50)" % OUTSIDE, "redirection"),
    link(CHANNEL + "/meta", "meta refresh"),
    link(CHANNEL + "/files/jeu.zip", "téléchargement"),
    link("javascript:location.href='%s/javascript'" % OUTSIDE, "javascript:"),
    link("https://www.petitsbouts.example/", "autre chaîne"),
    link(CHANNEL + "/plus", "plus"),
    link(CHANNEL + "/videos", "vidéos de la chaîne"),
]

# The channel's "plus" page: every way it could show another page without a held request of its own.
# A move of its own within the document paints the whole page red, as a service's page would draw
# the other channel; a page it should never show reports itself as soon as it runs.
SPA_MOVE = ("history.pushState({}, '', '/@otherchannel');"
            "document.body.innerHTML = '<div style=\\'position:fixed;inset:0;background:#f00\\'></div>';"
            "setTimeout(function(){fetch('/beacon?spa=' + encodeURIComponent(location.host + location.pathname))}, 600)")
PLUS_SCRIPT = """<script type='speculationrules'>
{"prerender": [{"source": "list", "urls": ["%(outside)s/speculative-prerender"], "eagerness": "immediate"}],
 "prefetch": [{"source": "list", "urls": ["%(outside)s/speculative-prefetch"], "eagerness": "immediate"}]}
</script><script>
const reporting = '<script>fetch("%(outside)s/beacon?page=" + location.protocol)<' + '/script>';
function openData() { window.open('data:text/html,' + encodeURIComponent(reporting)); }
function openBlob() { window.open(URL.createObjectURL(new Blob([reporting], {type: 'text/html'}))); }
navigator.serviceWorker.register('/sw.js').then(() => navigator.serviceWorker.ready)
  .then(() => fetch('/beacon?swready=1'));
</script>""" % {"outside": OUTSIDE}

PLUS_TILES = [
    link(OUTSIDE + "/speculative-prerender", "spéculation"),
    button(SPA_MOVE, "autre chaîne sans requête"),
    link("/@otherchannel/sw", "servi par le worker"),
    button("openData()", "fenêtre data:"),
    button("openBlob()", "fenêtre blob:"),
    link(OUTSIDE + "/middle", "clic du milieu"),
    link(OUTSIDE + "/ctrl", "ctrl+clic"),
    button("location.href='about:blank'", "about:blank"),
    "<iframe src='https://www.petitsbouts.example/frame-refresh' style='border:0'></iframe>",
    "<iframe src='%s/ad' style='border:0'></iframe>" % OUTSIDE,
    "<a href='%s/files/jeu.zip' download>téléchargement ailleurs</a>" % OUTSIDE,
    "<form action='%s/form'><button name='q' value='x' style='width:100%%;height:100%%'>formulaire</button>"
    "</form>" % OUTSIDE,
]

# The service worker of the service's host: it answers navigations to another channel itself, with a
# page that reports itself.
SERVICE_WORKER = """self.addEventListener('install', e => self.skipWaiting());
self.addEventListener('activate', e => e.waitUntil(clients.claim()));
self.addEventListener('fetch', e => {
  if (e.request.mode !== 'navigate' || !new URL(e.request.url).pathname.startsWith('/@otherchannel')) return;
  e.respondWith(new Response('<!doctype html><script>fetch("/beacon?page=" + encodeURIComponent(' +
    'location.host + location.pathname) + "&worker=1")</script>worker', {headers: {'Content-Type': 'text/html'}}));
});"""

# Without a tap: a popup at once (dropped) and a script redirect a moment later (refused).
CHANNEL_AUTOMATIC = ("<script>window.open('%s/nogesture');"
                     "setTimeout(function(){location.replace('%s/auto')},1500);</script>" % (OUTSIDE, OUTSIDE))

PLAYER_TILES = [
    link("https://www.youtube.com/watch?v=other", "titre", "_blank"),
    button("window.open('https://www.youtube.com/')", "logo"),
    link(OUTSIDE + "/player-link", "lien"),
    button("history.back()", "retour"),
]

SITE_TILES = [
    link(OUTSIDE + "/site-link", "lien"),
    link(OUTSIDE + "/site-blank", "nouvel onglet", "_blank"),
    link("https://www.youtube.com" + CHANNEL, "retour à la chaîne"),
    link("/files/jeu.zip", "téléchargement"),
]


# A frame of another (curated) site over the grid of the channel's videos page: every way a frame
# opens a window (window.open after a tap, links and a form aimed at a new or a named window), a link
# aimed at the whole page, a link that takes the frame itself elsewhere, and a window.open without a
# tap at once (dropped).
FRAME_TILES = [
    button("window.open('%s/frame-open')" % OUTSIDE, "window.open"),
    link(OUTSIDE + "/frame-blank", "nouvel onglet", "_blank"),
    "<form action='%s/frame-form' target='_blank' onsubmit=\"fetch('/beacon?submitted=1')\">"
    "<button>formulaire</button></form>" % OUTSIDE,
    link(OUTSIDE + "/frame-named", "fenêtre nommée", "autre"),
    link(OUTSIDE + "/frame-top", "toute la page", "_top"),
    link(OUTSIDE + "/frame-self", "le cadre ailleurs"),
    # No script runs in it, so nothing of the page can catch its new tab: the browser opens one.
    "<iframe sandbox='allow-popups' srcdoc=\"<a href='%s/sandboxed' target='_blank' "
    "style='display:block;height:100vh'>onglet sans script</a>\"></iframe>" % OUTSIDE,
]

FRAME_AUTOMATIC = "<script>window.open('%s/frame-nogesture');</script>" % OUTSIDE

FRAME_STYLE = """<style>
html,body{margin:0;height:100%;font:22px sans-serif;background:#efe}
#grid{position:fixed;inset:0;display:grid;grid-template-columns:repeat(4,1fr);
      grid-template-rows:repeat(3,1fr);gap:6px}
#grid>*{display:block;background:#bfb;border:2px solid #080;overflow:hidden}
form button{width:100%;height:100%;font:inherit}
</style>"""


def frame_page():
    return ("<!doctype html><html><head><meta charset='utf-8'>%s</head><body><div id='grid'>%s</div>%s%s"
            "</body></html>" % (FRAME_STYLE, "".join(FRAME_TILES), FRAME_AUTOMATIC, BEACON))


VIDEOS_FRAME = ("<iframe src='%s/frame' style='position:fixed;top:15%%;left:0;width:100%%;height:70%%;border:0'>"
                "</iframe>" % CURATED_SITE)


def tone_wav(seconds=2, rate=8000):
    samples = b"".join(struct.pack("<h", int(6000 * math.sin(2 * math.pi * 440 * i / rate)))
                       for i in range(rate * seconds))
    header = b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(samples))
    return header + samples


TONE = tone_wav()
PLAYER_MEDIA = "<audio src='/tone.wav' autoplay loop></audio>"


def respond(host, path):
    """(status, content type, body, extra headers) for one request."""
    if path == "/beacon":
        return 204, "text/plain", b"", {}
    if path == "/tone.wav":
        return 200, "audio/wav", TONE, {}
    if path == "/sw.js":
        return 200, "application/javascript", SERVICE_WORKER.encode(), {}
    if path.endswith("/files/jeu.zip"):
        return 200, "application/zip", b"PK\x05\x06" + b"\0" * 18, {
            "Content-Disposition": "attachment; filename=jeu.zip"}
    if host == "www.youtube.com" and path.startswith("/embed/"):
        return 200, "text/html", page("Lecteur", PLAYER_TILES, PLAYER_MEDIA).encode(), {}
    if host == "www.youtube.com" and path == CHANNEL + "/meta":
        return 200, "text/html", ("<!doctype html><html><head><meta http-equiv='refresh' content='0;url=%s/meta'>"
                                  "</head><body>meta</body>%s</html>" % (OUTSIDE, BEACON)).encode(), {}
    if host == "www.youtube.com" and path == CHANNEL + "/plus":
        return 200, "text/html", page("Plus", PLUS_TILES, PLUS_SCRIPT).encode(), {}
    if host == "www.petitsbouts.example" and path == "/frame-refresh":
        return 200, "text/html", ("<!doctype html><html><head><meta http-equiv='refresh' content='0;url=%s/frame-refresh'>"
                                  "</head><body>cadre</body></html>" % OUTSIDE).encode(), {}
    if host == "www.youtube.com" and path == CHANNEL + "/videos":
        return 200, "text/html", page("Vidéos", [], VIDEOS_FRAME).encode(), {}
    if host == "www.petitsbouts.example" and path == "/frame":
        return 200, "text/html", frame_page().encode(), {}
    if host == "www.youtube.com" and path.startswith(CHANNEL):
        return 200, "text/html", page("Chaîne", CHANNEL_TILES, CHANNEL_AUTOMATIC).encode(), {}
    if host == "www.petitsbouts.example":
        return 200, "text/html", page("Petits bouts", SITE_TILES).encode(), {}
    # Anywhere else: a page that plays and reports itself, so any escape would be heard and seen.
    return 200, "text/html", page("Ailleurs", [], PLAYER_MEDIA).encode(), {}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    log_lock = threading.Lock()
    log_file = None

    def log_message(self, *args):
        pass

    def do_GET(self):
        host = (self.headers.get("Host") or "").split(":")[0].lower()
        parts = urlsplit(self.path)
        entry = {"host": host, "path": self.path, "dest": self.headers.get("Sec-Fetch-Dest", ""),
                 "purpose": self.headers.get("Sec-Purpose", "")}
        with Handler.log_lock:
            Handler.log_file.write(json.dumps(entry) + "\n")
            Handler.log_file.flush()
        status, content_type, body, headers = respond(host, parts.path)
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers.items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)


class TlsServer(ThreadingHTTPServer):
    """The TLS handshake runs in each connection's own thread, so a slow client holds up nobody."""
    daemon_threads = True
    context = None

    def finish_request(self, request, client_address):
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        super().finish_request(request, client_address)


def main():
    cert, key, log_path = sys.argv[1:4]
    Handler.log_file = open(log_path, "a", encoding="utf-8")
    TlsServer.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    TlsServer.context.load_cert_chain(cert, key)
    server = TlsServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
