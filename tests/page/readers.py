"""The test mode's trace of a published page read in each engine: headless Chromium, Firefox ESR,
WebKitGTK, or the page's engine under node without a browser. Each reader's trace(folder,
fragment) answers the trace lines, or a text saying why there are none."""

import json
import os
import shutil
import subprocess
import threading
import time

import pagetest

NAMES = ("chromium", "firefox", "webkit", "node")
PAGE_TIMEOUT = 180


class Chromium:
    """A fresh headless Chromium for every page, its DOM dumped once the page's timers ran."""
    workers = min(4, os.cpu_count() or 1)

    def trace(self, folder, fragment):
        url = pagetest.page_url(folder, fragment)
        try:
            dom, _, _ = pagetest.dump_dom(url, timeout=PAGE_TIMEOUT)
        except subprocess.TimeoutExpired:
            # A machine loaded by other work; a page that hangs hangs again.
            try:
                dom, _, _ = pagetest.dump_dom(url, timeout=PAGE_TIMEOUT)
            except subprocess.TimeoutExpired:
                return "chromium did not finish the page in %d s, twice" % PAGE_TIMEOUT
        return pagetest.page_trace(dom) or "the page wrote no finished trace"

    def close(self):
        pass


# What a driven browser reads once the page says it is done.
DONE = ("return document.body && document.body.dataset.done === '1' ? "
        "(document.getElementById('trace') || {}).textContent || '' : null;")


def _poll(browser, what):
    deadline = time.monotonic() + PAGE_TIMEOUT
    while time.monotonic() < deadline:
        text = browser.js(DONE)
        if text is not None:
            return pagetest.trace_lines(text) if text else "the page wrote no trace"
        time.sleep(0.01)
    return "%s did not finish the page in %d s" % (what, PAGE_TIMEOUT)


class Firefox:
    """One Firefox per worker thread, each page opened afresh after a blank one, so that a
    fragment is never only a change of the old page's."""
    workers = min(3, os.cpu_count() or 1)

    def __init__(self):
        import firefox
        self.module = firefox
        self.local = threading.local()
        self.all = []
        self.lock = threading.Lock()

    def trace(self, folder, fragment):
        f = getattr(self.local, "browser", None)
        if f is None:
            f = self.local.browser = self.module.Firefox()
            with self.lock:
                self.all.append(f)
        f.get("about:blank")
        f.get(pagetest.page_url(folder, fragment))
        return _poll(f, "firefox")

    def close(self):
        for f in self.all:
            f.close()


class WebKit:
    """One WebView, driven from the thread that made it."""
    workers = 1

    def __init__(self):
        import webkit
        self.browser = webkit.WebKit()

    def trace(self, folder, fragment):
        self.browser.get("about:blank")
        self.browser.get(pagetest.page_url(folder, fragment))
        return _poll(self.browser, "webkit")

    def close(self):
        self.browser.close()


class Node:
    """tests/page/node_play.js, one request a line."""
    workers = 1

    def __init__(self):
        self.process = subprocess.Popen(
            [shutil.which("node") or shutil.which("nodejs"), os.path.join(pagetest.HERE, "node_play.js")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")

    def trace(self, folder, fragment):
        self.process.stdin.write(json.dumps({"folder": os.path.abspath(folder),
                                             "fragment": fragment}) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            return "node ended (%s)" % self.process.poll()
        reply = json.loads(line)
        return reply["lines"] if "lines" in reply else "node: " + reply["fault"]

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def require(name):
    """Skips (77) with the reason when the engine cannot start here."""
    if name == "chromium":
        pagetest.require_browser()
    elif name == "firefox":
        import firefox
        firefox.require()
    elif name == "webkit":
        import webkit
        webkit.require()
    elif name == "node":
        if not (shutil.which("node") or shutil.which("nodejs")):
            pagetest.skip("node is not installed (Debian package nodejs)")
    else:
        raise SystemExit("no such engine: %s (one of %s)" % (name, ", ".join(NAMES)))


def make(name):
    """The reader of that engine; skips (77) when it cannot start."""
    require(name)
    if name == "chromium":
        return Chromium()
    if name == "node":
        return Node()
    try:
        return Firefox() if name == "firefox" else WebKit()
    except Exception as e:  # the browser's own reason, whatever its kind
        pagetest.skip("%s cannot run here: %s" % (name, e))
