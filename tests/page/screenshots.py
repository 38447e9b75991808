#!/usr/bin/env python3
"""Publishes the sample scenario and saves screenshots of its page in headless Chromium: the
start screen, scene 1, the focus frame on a zone and the end, on a desktop window (1280 x 800)
and on a phone (390 x 844 at 3 device pixels per CSS pixel, touch).

usage: screenshots.py VEMOC EXAMPLES_DIR OUTPUT_DIR"""

import os
import shutil
import sys
import tempfile

import browser
import pagetest

SIZES = [("1280x800", 1280, 800, False, 1), ("390x844", 390, 844, True, 3)]


def shoot(b, out, name):
    path = os.path.join(out, name)
    with open(path, "wb") as f:
        f.write(b.driver.get_screenshot_as_png())
    print(path)


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    vemoc, examples, out = sys.argv[1:]
    browser.require_driver()
    os.makedirs(out, exist_ok=True)
    from selenium.webdriver.common.keys import Keys
    # A copy in a neutral folder, as the author's folders never reach a published page anyway.
    work = tempfile.mkdtemp(prefix="vemo-shots-")
    try:
        sample = os.path.join(work, "sample")
        shutil.copytree(examples, sample)
        page = os.path.join(work, "page")
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
        pagetest.publish(vemoc, os.path.join(sample, "sample.vem"), page, env=env)
        for label, width, height, mobile, ratio in SIZES:
            with browser.Browser(width, height, mobile=mobile, ratio=ratio) as b:
                b.driver.get(pagetest.page_url(page))
                b.wait("document.getElementById('start') && "
                       "document.querySelector('#stage img').complete", what="the start screen")
                shoot(b, out, "page-start-%s.png" % label)
                b.click_at(width // 2, height // 2)
                b.wait("!document.getElementById('start')", what="the start click")
                shoot(b, out, "page-scene1-%s.png" % label)
                b.keys(Keys.TAB)
                b.wait("document.activeElement.classList.contains('zone')", what="Tab to a zone")
                shoot(b, out, "page-focus-%s.png" % label)
                # Zone 3 goes to the last scene, whose one zone ends the scenario.
                b.driver.execute_script("document.activeElement.blur()")
                b.click_at(*b.picture_point(120, 150))
                b.wait("document.querySelector('#stage img').getAttribute('src') === "
                       "VEMO_SCENARIO.scenes['5'].picture && "
                       "document.querySelector('#stage img').complete", what="scene 5")
                b.click_at(*b.picture_point(120, 90))
                b.wait("document.getElementById('over')", what="the end")
                shoot(b, out, "page-end-%s.png" % label)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
