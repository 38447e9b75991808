"""Headless Chromium driven through chromium-driver (Debian's chromedriver) and python3-selenium,
for the tests that need real input events."""

import os
import shutil
import tempfile

import pagetest


def require_driver():
    """Skips when no browser can run; fails when only the driving library is missing."""
    pagetest.require_browser()
    if not shutil.which("chromedriver"):
        pagetest.skip("chromedriver is not installed (Debian package chromium-driver)")
    try:
        import selenium  # noqa: F401
    except ImportError:
        raise SystemExit("python3-selenium is missing: install the Debian package python3-selenium")


class Browser:
    """One headless Chromium with its own fresh profile, viewport width x height, its languages
    (navigator.languages) those of the comma-separated list, Japanese unless told. With
    loads="none" a navigation and the scripts after it wait for nothing the page loads."""

    def __init__(self, width, height, mobile=False, ratio=1, autoplay=False, languages="ja",
                 loads="normal"):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        self.profile = tempfile.mkdtemp(prefix="vemo-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = pagetest.chromium()
        for flag in pagetest.chromium_flags(self.profile):
            options.add_argument(flag)
        options.add_argument("--window-size=%d,%d" % (width, height))
        options.add_argument("--hide-scrollbars")
        if autoplay:
            options.add_argument("--autoplay-policy=no-user-gesture-required")
        # Headless Chromium takes the page's languages from this preference, not from --lang.
        options.add_experimental_option("prefs", {"intl.accept_languages": languages})
        options.page_load_strategy = loads
        # The driver picks its own free port; no driver is ever looked for on the network.
        service = Service(executable_path=shutil.which("chromedriver"), log_path=os.devnull)
        try:
            self.driver = webdriver.Chrome(service=service, options=options)
        except Exception:
            # A browser that a loaded machine starts too slowly for the driver gets one more go.
            self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})
        if mobile:
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                        {"enabled": True, "maxTouchPoints": 5})

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def get(self, url):
        self.driver.get(url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, script, timeout=10, what="the page"):
        """Waits until script (a JavaScript expression) is true."""
        from selenium.webdriver.support.ui import WebDriverWait
        try:
            WebDriverWait(self.driver, timeout, poll_frequency=0.02).until(
                lambda d: d.execute_script("return !!(" + script + ");"))
        except Exception:
            raise AssertionError("%s: still not true after %ss: %s" % (what, timeout, script))

    def click_at(self, x, y):
        """A real left click (press and release) at viewport position x, y."""
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        actions = ActionChains(self.driver)
        builder = ActionBuilder(self.driver)
        builder.pointer_action.move_to_location(int(x), int(y))
        builder.pointer_action.pointer_down()
        builder.pointer_action.pointer_up()
        builder.perform()
        actions.reset_actions()

    def keys(self, *keys):
        from selenium.webdriver.common.action_chains import ActionChains
        chain = ActionChains(self.driver)
        for k in keys:
            chain.send_keys(k)
        chain.perform()

    def shown_scene(self):
        """The scene whose picture the stage shows, 0 for none."""
        return self.js("""
            const img = document.querySelector('#stage img');
            if (!img) return 0;
            const scenes = window.VEMO_SCENARIO.scenes;
            for (const n of Object.keys(scenes))
              if (scenes[n].picture === img.getAttribute('src')) return Number(n);
            return -1;""")

    def picture_point(self, px, py):
        """The viewport position of the middle of picture pixel px, py on the stage."""
        r = self.js("""const s = document.getElementById('stage'), r = s.getBoundingClientRect();
                       const img = s.querySelector('img');
                       return [r.left, r.top, r.width, r.height, img.naturalWidth, img.naturalHeight];""")
        left, top, width, height, nw, nh = r
        return left + (px + 0.5) * width / nw, top + (py + 0.5) * height / nh
