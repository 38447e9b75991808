#!/usr/bin/env python3
"""A page republished on a web server is seen new by a returning player: the folder served over
HTTP on 127.0.0.1 by a server that, as common static servers, sends no Cache-Control, its files
dated a year back so that Chromium's cache holds them for weeks; after scene 1's picture changes
and the folder is republished, a reload shows the new picture and no request fails.

usage: republish_test.py VEMOC"""

import functools
import http.server
import os
import sys
import threading
import time

import browser
import pagetest

OLD, NEW = (200, 40, 40), (40, 160, 40)
YEAR = 365 * 24 * 3600


def make_project(work, colour):
    pagetest.write_bmp(os.path.join(work, "s1.bmp"), 32, 24, lambda x, y: colour)
    pagetest.write_bmp(os.path.join(work, "s2.bmp"), 32, 24, lambda x, y: (40, 40, 200))
    pagetest.write_project(os.path.join(work, "republish.vem"), {
        1: ("s1.bmp", {1: (1, "", 0, 0, 32, 24, 2)}),
        2: ("s2.bmp", {1: (1, "", 0, 0, 32, 24, 1)}),
    }, title="書き直し")


def date_back(folder):
    """Every published file a year old: a cache may keep it fresh for a tenth of its age."""
    then = time.time() - YEAR
    for root, _, names in os.walk(folder):
        for name in names:
            os.utime(os.path.join(root, name), (then, then))


def picture(pairs, original):
    return next(p for p, o in pairs if o == original)


def check(condition, what):
    if not condition:
        raise AssertionError(what)


# The shown picture's source and the colour of its first pixel, once it is decoded.
SHOWN = """const img = document.querySelector('#stage img');
  if (!img || !img.complete || !img.naturalWidth) return null;
  const c = document.createElement('canvas');
  c.width = img.naturalWidth;
  c.height = img.naturalHeight;
  const g = c.getContext('2d');
  g.drawImage(img, 0, 0);
  return [img.getAttribute('src'), Array.from(g.getImageData(0, 0, 1, 1).data.slice(0, 3))];"""


def shown(b, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        got = b.js(SHOWN)
        if got:
            return got[0], tuple(got[1])
        time.sleep(0.02)
    raise AssertionError("no picture shown after %d s" % timeout)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    vemoc = sys.argv[1]
    browser.require_driver()

    def first(work):
        make_project(work, OLD)

    with pagetest.published_page(vemoc, "republish", first) as (out, pairs):
        work = os.path.dirname(out)
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
        s1 = os.path.join(work, "s1.bmp")
        old = picture(pairs, s1)
        date_back(out)
        answered = []  # (path, status) of every request, in order
        lock = threading.Lock()

        class Logged(http.server.SimpleHTTPRequestHandler):
            def log_request(self, code="-", size="-"):
                with lock:
                    answered.append((self.path, int(code)))

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                 functools.partial(Logged, directory=out))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
            with browser.Browser(800, 600) as b:
                b.driver.get(url)
                check(shown(b) == (old, OLD), "the first visit shows %s, %s" % shown(b))
                with lock:
                    before = list(answered)
                    answered.clear()
                check(before and all(code == 200 for _, code in before),
                      "the first visit's requests: %s" % before)

                make_project(work, NEW)
                pairs = pagetest.publish(vemoc, os.path.join(work, "republish.vem"), out, env=env)
                new = picture(pairs, s1)
                check(new != old and not os.path.exists(os.path.join(out, old)),
                      "the republish left %s beside %s" % (old, new))
                b.driver.refresh()
                got = shown(b)
                check(got == (new, NEW), "the reload shows %s, %s, not %s" % (got + (new,)))
                time.sleep(0.3)  # what the page loads ahead after its first scene
                with lock:
                    after = list(answered)
            failed = [(p, code) for p, code in after if code not in (200, 304)]
            check(not failed, "requests failed after the republish: %s" % failed)
            check(("/" + new, 200) in after, "the new picture was not fetched: %s" % after)
            # The cache was at work: the player's unchanged files were not fetched again.
            engine = [p for p, _ in before if p.startswith("/engine-")]
            check(engine and not any(p == engine[0] and code == 200 for p, code in after),
                  "the reload fetched the player anew, so no cache was tried: %s" % after)
            print("ok: republished picture %s shown after a reload; %d requests before, %d after"
                  " (%s)" % (new, len(before), len(after),
                             ", ".join("%s %d" % (p, c) for p, c in after)))
        finally:
            server.shutdown()
            server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
