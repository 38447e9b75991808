"""Headless Firefox ESR driven through its Marionette protocol by our own small client: length
and JSON framed messages over a TCP connection to 127.0.0.1. Standard library only."""

import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

import pagetest

# Quiet and alone: no first-run pages, no updates, no reports, nothing fetched from the network.
PREFS = {
    "marionette.port": 0,  # a free port of the system's choice, written into the profile
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "browser.newtabpage.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.auto": False,
    "app.update.enabled": False,
    "extensions.update.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "media.autoplay.default": 1,
}


def binary():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    return None


class MarionetteError(Exception):
    pass


class Firefox:
    """One headless Firefox with a fresh profile and a session, its viewport width x height;
    languages, a comma-separated list, is what navigator.languages gives (else Firefox's own)."""

    def __init__(self, width=800, height=600, timeout=60, languages=None):
        self.home = tempfile.mkdtemp(prefix="vemo-firefox-")
        self.profile = os.path.join(self.home, "profile")
        os.mkdir(self.profile)
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            prefs = dict(PREFS, **({"intl.accept_languages": languages} if languages else {}))
            for key, value in prefs.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
        # Everything Firefox keeps outside its profile stays in the folder too.
        env = dict(os.environ, HOME=self.home, XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"), MOZ_HEADLESS="1",
                   MOZ_HEADLESS_WIDTH=str(width), MOZ_HEADLESS_HEIGHT=str(height))
        env.pop("DISPLAY", None)
        self.log = open(os.path.join(self.home, "firefox.log"), "wb")
        self.process = subprocess.Popen(
            [binary(), "--headless", "--marionette", "--no-remote", "--new-instance",
             "--profile", self.profile, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.sock = None
        self.next_id = 0
        try:
            self._connect(timeout)
            self.command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {
                "acceptInsecureCerts": False, "pageLoadStrategy": "normal"}}})
            self.command("WebDriver:SetWindowRect", {"width": width, "height": height})
        except Exception:
            self.close()
            raise

    def _connect(self, timeout):
        port_file = os.path.join(self.profile, "MarionetteActivePort")
        deadline = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                raise MarionetteError("firefox ended at once (%d): %s" % (
                    self.process.returncode, self.log_tail()))
            if os.path.exists(port_file):
                with open(port_file) as f:
                    text = f.read().strip()
                if text.isdigit():
                    try:
                        self.sock = socket.create_connection(("127.0.0.1", int(text)), timeout=timeout)
                        break
                    except OSError:
                        pass
            if time.monotonic() > deadline:
                raise MarionetteError("firefox opened no Marionette port in %d s: %s" % (
                    timeout, self.log_tail()))
            time.sleep(0.05)
        self.buffer = b""
        hello = self._receive()
        if not isinstance(hello, dict) or hello.get("marionetteProtocol", 0) < 3:
            raise MarionetteError("not a Marionette server of protocol 3: %r" % hello)

    def log_tail(self):
        self.log.flush()
        with open(self.log.name, "rb") as f:
            lines = f.read().decode(errors="replace").strip().splitlines()
        return lines[-1] if lines else "no output"

    def _receive(self):
        # "LENGTH:JSON", LENGTH counting the bytes of JSON.
        while b":" not in self.buffer:
            self._fill()
        length, _, rest = self.buffer.partition(b":")
        self.buffer = rest
        while len(self.buffer) < int(length):
            self._fill()
        body, self.buffer = self.buffer[:int(length)], self.buffer[int(length):]
        return json.loads(body)

    def _fill(self):
        data = self.sock.recv(65536)
        if not data:
            raise MarionetteError("firefox closed the connection: " + self.log_tail())
        self.buffer += data

    def command(self, name, params=None):
        """Sends [0, id, name, params]; answers the result of [1, id, error, result]."""
        self.next_id += 1
        body = json.dumps([0, self.next_id, name, params or {}]).encode()
        self.sock.sendall(str(len(body)).encode() + b":" + body)
        while True:
            reply = self._receive()
            if isinstance(reply, list) and len(reply) == 4 and reply[0] == 1 and reply[1] == self.next_id:
                break
        if reply[2]:
            raise MarionetteError("%s: %s: %s" % (name, reply[2].get("error"), reply[2].get("message")))
        return reply[3]

    def get(self, url):
        self.command("WebDriver:Navigate", {"url": url})

    def js(self, script, *args):
        """Runs the body of a function (it may return a value) in the page."""
        return self.command("WebDriver:ExecuteScript", {"script": script, "args": list(args)})["value"]

    def screenshot(self):
        return base64.b64decode(self.command("WebDriver:TakeScreenshot", {"full": False})["value"])

    def close(self):
        try:
            if self.sock:
                try:
                    self.command("Marionette:Quit", {"flags": ["eForceQuit"]})
                except (OSError, MarionetteError, ValueError):
                    pass
                self.sock.close()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        finally:
            self.log.close()
            shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def require():
    """Skips when Firefox is missing or cannot start here."""
    if not binary():
        pagetest.skip("firefox is not installed (Debian package firefox-esr)")
    try:
        with Firefox(timeout=90) as f:
            f.get("about:blank")
    except (OSError, MarionetteError) as e:
        pagetest.skip("headless firefox cannot run here: %s" % e)
