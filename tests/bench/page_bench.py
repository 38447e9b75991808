#!/usr/bin/env python3
"""How fast the published page shows scene 1 in headless Chromium, against an empty page that
shows one image of the same size: a scenario of 100 scenes of 640 x 480 with every zone in use,
published with the real vemoc, loaded from file:// and from a local web server. The time of a
page is from the start of its navigation to the animation frame in which its picture is loaded
and in the document (a probe put into every document before its own scripts run); the figure
is the median of RUNS loads, the two pages loaded in turn. The page's own markup brings scene 1's
picture, so the time until the player's start screen stands over it is shown beside.

usage: page_bench.py VEMOC [RUNS]"""

import functools
import http.server
import os
import random
import shutil
import statistics
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "page"))
import browser  # noqa: E402
import pagetest  # noqa: E402

PROBE = """
(() => {
  const look = () => {
    const img = document.querySelector('img');
    if (window.__vemoShown === undefined && img && img.isConnected && img.complete &&
        img.naturalWidth > 0)
      window.__vemoShown = performance.now();
    if (window.__vemoShown !== undefined &&
        (document.getElementById('start') || !document.querySelector('script'))) {
      window.__vemoStart = performance.now();
      return;
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
})();
"""


def make_project(folder):
    rng = random.Random(7)
    shades = []
    for k in range(10):
        name = "p%d.bmp" % k
        base = (rng.randrange(256), rng.randrange(256), rng.randrange(256))
        pagetest.write_bmp(os.path.join(folder, name), 640, 480,
                           lambda x, y, b=base: (b[0] ^ (x & 0x3F), b[1] ^ (y & 0x3F), b[2]))
        shades.append(name)
    pagetest.write_wav(os.path.join(folder, "click.wav"), 80)
    scenes = {}
    for n in range(1, 101):
        zones = {slot: (1, "", 60 * (slot - 1), 40, 60 * (slot - 1) + 50, 440, rng.randint(1, 100))
                 for slot in range(1, 10)}
        zones[11] = (1, "", 20, 0, 0, 0, rng.randint(1, 100))
        # Pictures of their own name, as a real scenario has; publishing keeps one per content.
        picture = "scene%03d.bmp" % n
        shutil.copy(os.path.join(folder, shades[n % 10]), os.path.join(folder, picture))
        scenes[n] = (picture, zones)
    pagetest.write_project(os.path.join(folder, "full.vem"), scenes, title="ベンチマーク",
                           zone_sound="click.wav", out_sound="click.wav")


def shown_ms(b, url):
    """When the first picture was shown, and when the start screen was (the baseline: the same)."""
    b.driver.get("about:blank")
    b.driver.get(url)
    b.wait("window.__vemoStart !== undefined && window.__vemoShown !== undefined", timeout=30,
           what=url)
    return b.js("return [window.__vemoShown, window.__vemoStart]")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    browser.require_driver()
    work = tempfile.mkdtemp(prefix="vemo-page-bench-")
    server = None
    try:
        make_project(work)
        out = os.path.join(work, "page")
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
        pagetest.publish(sys.argv[1], os.path.join(work, "full.vem"), out, env=env)
        [scenes] = [n for n in os.listdir(out) if n.startswith("scenario-") and n.endswith(".js")]
        with open(os.path.join(out, scenes), encoding="utf-8") as f:
            script = f.read()
        picture = script.split('"picture":')[1].split('"')[1]
        with open(os.path.join(out, "baseline.html"), "w", encoding="utf-8") as f:
            f.write('<!DOCTYPE html>\n<html lang="ja"><head><meta charset="utf-8"><title>x</title>'
                    '</head><body><img src="%s"></body></html>\n' % picture)

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        handler = functools.partial(Quiet, directory=out)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        origins = [("file://", pagetest.page_url(out)[:-len("index.html")]),
                   ("http", "http://127.0.0.1:%d/" % server.server_address[1])]
        # The single file, beside the folder so that the baseline's picture is found the same way.
        pagetest.publish(sys.argv[1], os.path.join(work, "full.vem"), os.path.join(out, "one.html"),
                         env=env)

        with browser.Browser(1280, 800) as b:
            b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
            print("%s: %d bytes, 100 scenes of 640 x 480" % (scenes, len(script.encode())))
            forms = [(label, origin, "index.html") for label, origin in origins]
            forms.append(("one file", origins[0][1], "one.html"))
            for label, origin, name_of_page in forms:
                page, base = [], []
                for i in range(runs):
                    pair = [(name_of_page, page), ("baseline.html", base)]
                    for name, times in (pair if i % 2 else pair[::-1]):
                        times.append(shown_ms(b, origin + name))
                p = statistics.median(t[0] for t in page)
                s = statistics.median(t[1] for t in page)
                e = statistics.median(t[0] for t in base)
                print("%-8s the page shows scene 1 in %.1f ms, an empty page its image in %.1f ms:"
                      " ratio %.2f (target 1.5; medians of %d loads); the start screen over it in"
                      " %.1f ms (%.2f)" % (label, p, e, p / e, runs, s, s / e))
    finally:
        if server:
            server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
