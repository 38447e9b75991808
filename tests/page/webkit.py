"""WebKitGTK (gir1.2-webkit2-4.1) driven in this process through python3-gi, in an offscreen
window on an Xvfb display of its own. Only one per process, used from the thread that made it."""

import json
import os
import shutil
import subprocess
import tempfile
import time

import pagetest


class WebKitError(Exception):
    pass


class WebKit:
    """A WebView of viewport width x height with an ephemeral store; its files in a temporary
    folder, removed by close()."""

    def __init__(self, width=800, height=600):
        self.home = tempfile.mkdtemp(prefix="vemo-webkit-")
        self.xvfb = None
        try:
            self._start(width, height)
        except Exception:
            self.close()
            raise

    def _start(self, width, height):
        # What the library keeps on disk goes to the folder, before it is loaded.
        for key, sub in (("HOME", ""), ("XDG_CACHE_HOME", "cache"), ("XDG_CONFIG_HOME", "config"),
                         ("XDG_DATA_HOME", "data"), ("XDG_RUNTIME_DIR", "run")):
            os.environ[key] = os.path.join(self.home, sub)
            os.makedirs(os.environ[key], mode=0o700, exist_ok=True)
        os.environ["WEBKIT_DISABLE_COMPOSITING_MODE"] = "1"
        os.environ["WEBKIT_DISABLE_DMABUF_RENDERER"] = "1"
        os.environ["GDK_BACKEND"] = "x11"
        os.environ["NO_AT_BRIDGE"] = "1"
        # The web process's sandbox cannot start as root; as any other user it stays on.
        if os.geteuid() == 0:
            os.environ["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width + 64, height + 64),
             "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            raise WebKitError("Xvfb gave no display")
        os.environ["DISPLAY"] = ":" + display

        import gi
        gi.require_version("Gtk", "3.0")
        gi.require_version("WebKit2", "4.1")
        from gi.repository import GLib, Gtk, WebKit2
        self.GLib, self.WebKit2 = GLib, WebKit2
        if not Gtk.init_check(None)[0]:
            raise WebKitError("GTK cannot open the display")
        context = WebKit2.WebContext.new_ephemeral()
        self.view = WebKit2.WebView.new_with_context(context)
        settings = self.view.get_settings()
        settings.set_enable_write_console_messages_to_stdout(False)
        settings.set_media_playback_requires_user_gesture(False)
        self.window = Gtk.OffscreenWindow()
        self.window.set_default_size(width, height)
        self.window.add(self.view)
        self.window.show_all()
        self.loaded = False
        self.view.connect("load-changed", self._load_changed)
        self.crashed = None
        self.view.connect("web-process-terminated", self._terminated)

    def set_languages(self, tags):
        """navigator.languages from the next page on; WebKitGTK hands a page only the first."""
        self.view.get_context().set_preferred_languages(tags)

    def _load_changed(self, view, event):
        if event == self.WebKit2.LoadEvent.FINISHED:
            self.loaded = True

    def _terminated(self, view, reason):
        self.crashed = str(reason)

    def _spin(self, done, timeout, what):
        deadline = time.monotonic() + timeout
        main = self.GLib.MainContext.default()
        while not done():
            if self.crashed:
                raise WebKitError("the web process ended (%s) during %s" % (self.crashed, what))
            if time.monotonic() > deadline:
                raise WebKitError("%s did not finish in %d s" % (what, timeout))
            main.iteration(False) or time.sleep(0.002)

    def get(self, url, timeout=60):
        self.loaded = False
        self.view.load_uri(url)
        self._spin(lambda: self.loaded, timeout, "loading " + url)

    def js(self, script, *args, timeout=60):
        """Runs the body of a function in the page on args (through JSON, as arguments[i]);
        answers its value, through JSON."""
        box = {}

        def finished(view, result):
            try:
                box["value"] = view.evaluate_javascript_finish(result).to_string()
            except Exception as e:  # the page's exception, as GLib reports it
                box["error"] = str(e)
            box["done"] = True

        self.view.evaluate_javascript("JSON.stringify((function () {%s}).apply(null, %s)) ?? 'null'"
                                      % (script, json.dumps(list(args))),
                                      -1, None, None, None, finished)
        self._spin(lambda: "done" in box, timeout, "a script")
        if "error" in box:
            raise WebKitError(box["error"])
        return json.loads(box["value"])

    def close(self):
        try:
            if getattr(self, "window", None) is not None:
                self.window.destroy()
                self.window = None
        finally:
            if self.xvfb:
                self.xvfb.terminate()
                self.xvfb.wait()
            shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def require():
    """Skips when WebKitGTK, its Python binding or Xvfb is missing, or it cannot start here."""
    try:
        import gi
        # Only asked for: GTK loaded now, before the display, would stay without one.
        gi.require_version("Gtk", "3.0")
        gi.require_version("WebKit2", "4.1")
    except (ImportError, ValueError) as e:
        pagetest.skip("WebKitGTK cannot be loaded (Debian packages gir1.2-webkit2-4.1, python3-gi): %s" % e)
    if not shutil.which("Xvfb"):
        pagetest.skip("Xvfb is not installed (Debian package xvfb)")
