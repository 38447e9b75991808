#!/usr/bin/env python3
"""The published page speaks the browser's language: the first of navigator.languages that is
Japanese or English, Japanese where neither is there, whatever the author wrote in. Each row of
LANGUAGES opens the page in a browser of those languages and reads every text it shows or says:
the start card and its count, the controls, the live region, a file that does not load, the end,
続きから, a loop, a scene that cannot start and the scenario's script missing. Chromium is a
phone, whose card says tap. Over HTTP on 127.0.0.1, so that scene 1's picture can be held back
while the count is read.

usage: language_test.py [--engine chromium|firefox|webkit] VEMOC"""

import contextlib
import functools
import glob
import http.server
import os
import re
import shutil
import sys
import threading
import time

import pagetest
import readers

JA = {
    "lang": "ja", "click": "クリックしてスタート", "tap": "タップしてスタート",
    "progress": "読み込み中… 0 / 1",
    "mute": "音を消す", "volume": "音量", "fullscreen": "全画面", "scene 1": "シーン 1",
    "zone": "ゾーン 1", "scene 2": "シーン 2", "notice": "ファイルを読み込めません: %(lost)s",
    "end": "シナリオが終了しました。", "again": "最初から", "unmute": "音を出す",
    "continue": "続きから（シーン 2）", "from start": "最初から",
    "loop": "シーン 3, 4を待たずに繰り返すため、再生を止めました。",
    "cannot start": "シーン 9に画像がないため、再生できません。", "missing": "%(page's own)s",
}
EN = {
    "lang": "en", "click": "Click to start", "tap": "Tap to start",
    "progress": "Loading… 0 / 1",
    "mute": "Mute", "volume": "Volume", "fullscreen": "Full screen", "scene 1": "Scene 1",
    "zone": "Zone 1", "scene 2": "Scene 2", "notice": "Can\u2019t load %(lost)s",
    "end": "The end.", "again": "Start over", "unmute": "Unmute",
    "continue": "Continue (scene 2)", "from start": "Start over",
    "loop": "Stopped: scenes 3, 4 repeat without waiting.",
    "cannot start": "Can\u2019t play: scene 9 has no picture.",
    "missing": "This page\u2019s other files are missing. Open the whole folder it came in, not "
               "index.html alone (unzip a zip file first).",
}
LANGUAGES = [
    (["ja"], JA),
    (["en-US"], EN),
    (["fr"], JA),
    (["fr", "en"], EN),
    (["de-DE", "ja-JP", "en"], JA),
]

# What each step reads, in the page; every value is a text.
START = """const s = document.getElementById('start');
  if (!s || !s.querySelector('.progress')) return null;
  const m = document.getElementById('mute'), v = document.getElementById('volume');
  const f = document.getElementById('fullscreen');
  return {lang: document.documentElement.lang, prompt: s.querySelector('.prompt').textContent,
          progress: s.querySelector('.progress').textContent,
          mute: [m.getAttribute('aria-label'), m.title],
          volume: [v.getAttribute('aria-label'), v.title],
          fullscreen: [f.getAttribute('aria-label'), f.title]};"""
LOADED = """const s = document.getElementById('start'), img = document.querySelector('#stage img');
  if (!s || s.querySelector('.progress') || !img || !img.complete) return null;
  s.click();
  return {picture: img.alt, stage: document.getElementById('stage').getAttribute('aria-label')};"""
# Enter on the first zone, as the keyboard does, once the scene is said.
ENTER = """const live = document.getElementById('live'), z = document.querySelector('#zones .zone');
  if (!live || live.textContent !== arguments[0] || !z) return null;
  const label = z.getAttribute('aria-label');
  z.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));
  return label;"""
NOTICE = """const n = document.getElementById('notice');
  return n && !n.hidden ? n.textContent : null;"""
OVER = """const o = document.getElementById('over');
  if (!o) return null;
  const said = [o.querySelector('.text').textContent, document.getElementById('live').textContent];
  const again = document.getElementById('again').textContent;
  const m = document.getElementById('mute');
  m.click();
  const unmute = [m.getAttribute('aria-label'), m.title];
  // The sound back on: the choice is kept for the next page of the same browser.
  m.click();
  return {said: said, again: again, unmute: unmute};"""
RESUME = """const c = document.getElementById('continue');
  return c ? [c.textContent, document.getElementById('fromstart').textContent] : null;"""
LOOP = """const s = document.getElementById('start');
  if (s && document.querySelector('#stage img')) s.click();
  const o = document.getElementById('over');
  return o ? o.querySelector('.text').textContent : null;"""
MESSAGE = """const p = document.querySelector('p.message:not(#missing)');
  return p ? p.textContent : null;"""
MISSING = """const m = document.getElementById('missing');
  return m && m.classList.contains('shown') ? [m.textContent, document.documentElement.lang] : null;"""


def make_project(folder):
    for n in (1, 2, 3, 4):
        pagetest.write_bmp(os.path.join(folder, "s%d.bmp" % n), 32, 24, lambda x, y: (60, 60, 60 * n))
    pagetest.write_project(os.path.join(folder, "language.vem"), {
        1: ("s1.bmp", {1: (1, "", 0, 0, 32, 24, 2)}),
        # Its picture is taken away once published.
        2: ("s2.bmp", {1: (4, "", 0, 0, 32, 24, 1)}),
        # Each enters the other without waiting: the loop stop, naming both.
        3: ("s3.bmp", {0: (1, "", 0, 0, 0, 0, 4)}),
        4: ("s4.bmp", {0: (1, "", 0, 0, 0, 0, 3)}),
    }, title="言語の試験")


def check(condition, what):
    if not condition:
        raise AssertionError(what)


class Held(http.server.SimpleHTTPRequestHandler):
    """Serves the folder; a request for `held` waits until `release` is set."""
    held = None
    release = threading.Event()

    def do_GET(self):
        if self.held and self.path.endswith("/" + self.held):
            self.release.wait(60)
        try:
            super().do_GET()
        except (BrokenPipeError, ConnectionResetError):
            pass  # a page the browser left meanwhile

    def log_message(self, *args):
        pass


def until(page, script, what, *args, timeout=30):
    """The value of script (a function body) once it is not null."""
    deadline = time.monotonic() + timeout
    fault = ""
    while True:
        try:
            value = page.js(script, *args)
        except Exception as e:  # a page still on its way in
            value, fault = None, " (%s)" % str(e).strip().splitlines()[0]
        if value is not None:
            return value
        if time.monotonic() > deadline:
            try:
                at = page.js("return location.href + ': ' + document.body.innerHTML.slice(0, 1500);")
            except Exception as e:  # the page itself did not answer
                at = str(e)
            raise AssertionError("%s: nothing after %d s%s, at %s" % (what, timeout, fault, at))
        time.sleep(0.02)


def go(page, url):
    """Opens url from a blank page, without waiting for its load: scene 1's picture may be held."""
    page.get("about:blank")
    page.js("location.href = arguments[0]; return null;", url)


def read_texts(page, base, prompt):
    """Every text of the page in the browser's language, keyed as the tables JA and EN; the start
    card's is under prompt ("click", or "tap" on a touch screen)."""
    got = {}
    Held.release.clear()
    go(page, base + "page/index.html")
    start = until(page, START, "the start card")
    Held.release.set()
    got["lang"], got[prompt], got["progress"] = start["lang"], start["prompt"], start["progress"]
    for key in ("mute", "volume", "fullscreen"):
        label, title = start[key]
        check(label == title, "the %s control's label %r is not its title %r" % (key, label, title))
        got[key] = label
    loaded = until(page, LOADED, "scene 1's picture under the start card")
    check(loaded["picture"] == loaded["stage"],
          "scene 1's picture is named %r, the stage %r" % (loaded["picture"], loaded["stage"]))
    got["scene 1"] = loaded["picture"]
    got["zone"] = until(page, ENTER, "the first zone of scene 1", loaded["stage"])
    got["notice"] = until(page, NOTICE, "the line about scene 2's lost picture")
    got["scene 2"] = page.js("return document.getElementById('live').textContent;")
    until(page, ENTER, "the first zone of scene 2", got["scene 2"])
    over = until(page, OVER, "the end")
    check(over["said"][0] == over["said"][1], "the end shows %r and says %r" % tuple(over["said"]))
    got["end"], got["again"] = over["said"][0], over["again"]
    label, title = over["unmute"]
    check(label == title, "the muted button's label %r is not its title %r" % (label, title))
    got["unmute"] = label
    page.js("localStorage.setItem('vemo.scene:' + location.pathname, '2'); location.reload();"
            " return null;")
    got["continue"], got["from start"] = until(page, RESUME, "続きから after a reload")
    go(page, base + "page/index.html#from=3")
    got["loop"] = until(page, LOOP, "the loop of scenes 3 and 4")
    go(page, base + "page/index.html#from=9")
    got["cannot start"] = until(page, MESSAGE, "the page from scene 9")
    go(page, base + "noscenario/index.html")
    got["missing"], lang = until(page, MISSING, "the page without its scenario")
    check(lang == got["lang"], "the page without its scenario is of language %r" % lang)
    return got


def browsers(engine):
    """(open, close, prompt): open(tags) is a browser of those languages for a with statement;
    close() ends what stays open between them; prompt is the start card's kind there."""
    if engine == "chromium":
        import browser
        browser.require_driver()
        # A phone, whose card says tap. Scripts run while scene 1's picture is held back, the page
        # not loaded yet.
        return (lambda tags: browser.Browser(390, 844, mobile=True, languages=",".join(tags),
                                             loads="none"), lambda: None, "tap")
    if engine == "firefox":
        import firefox
        return lambda tags: firefox.Firefox(800, 600, languages=",".join(tags)), lambda: None, "click"
    import webkit
    # One view in a process: each row sets its languages on it.
    view = webkit.WebKit(800, 600)

    @contextlib.contextmanager
    def same(tags):
        view.set_languages(tags)
        yield view

    return same, view.close, "click"


def main():
    args = sys.argv[1:]
    engine = "chromium"
    if args[:1] == ["--engine"] and len(args) > 1:
        engine, args = args[1], args[2:]
    if len(args) != 1 or engine not in ("chromium", "firefox", "webkit"):
        print(__doc__)
        return 2
    readers.require(engine)
    opened, close, prompt = browsers(engine)
    failures = []
    with pagetest.published_page(args[0], "language", make_project) as (out, _):
        work = os.path.dirname(out)
        lost = pagetest.scene_picture(out, 2)
        os.remove(os.path.join(out, lost))
        alone = os.path.join(work, "noscenario")
        shutil.copytree(out, alone)
        for script in glob.glob(os.path.join(alone, "scenario-*.js")):
            os.remove(script)
        with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
            index = f.read()
        own = re.search(r'<p id="missing" class="message">([^<]*)</p>', index).group(1)
        Held.held = re.search(r'<img id="first" src="([^"]*)"', index).group(1)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Held, directory=work))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d/" % server.server_address[1]
        try:
            for tags, table in LANGUAGES:
                with opened(tags) as page:
                    said = page.js("return Array.from(navigator.languages);")
                    if engine == "webkit" and len(tags) > 1:
                        check(said == tags[:1], "WebKitGTK gives the page %s for %s" % (said, tags))
                        print("skipped: %s (WebKitGTK hands a page only its first language)" % tags)
                        continue
                    check(said == tags, "the browser set to %s gives the page %s" % (tags, said))
                    got = read_texts(page, base, prompt)
                expected = {k: v % {"lost": lost, "page's own": own} for k, v in table.items()
                            if k not in ("click", "tap") or k == prompt}
                wrong = ["  %s: %r, not %r" % (k, got.get(k), v) for k, v in expected.items()
                         if got.get(k) != v]
                if wrong:
                    failures.append("%s, languages %s:\n%s" % (engine, tags, "\n".join(wrong)))
                print("%s: %s %s" % (engine, tags, "differs" if wrong else "ok"))
        finally:
            server.shutdown()
            Held.release.set()
            close()
    for fault in failures:
        print(fault)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
