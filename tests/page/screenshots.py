#!/usr/bin/env python3
"""Publishes the sample scenario and saves screenshots of its page in headless Chromium: the
start screen, scene 1, the focus frame on a zone and the end, on desktop windows (1280 x 800,
1920 x 1080) and on a phone upright and on its side (390 x 844 and 844 x 390 at 3 device pixels
per CSS pixel, touch). On each it compares what it shows with what it must: the picture as large
as fitting it beside or below the controls' strip allows, the controls inside the window and
clear of the picture, the start card inside the window; it prints the figures and exits 1 on a
difference.

usage: screenshots.py VEMOC EXAMPLES_DIR OUTPUT_DIR"""

import os
import shutil
import sys
import tempfile

import browser
import pagetest

SIZES = [("1280x800", 1280, 800, False, 1), ("1920x1080", 1920, 1080, False, 1),
         ("390x844", 390, 844, True, 3), ("844x390", 844, 390, True, 3)]
# The controls' strip, in CSS pixels (player.js).
STRIP = 44


def fitted(width, height, pw, ph):
    """The picture's size fitted beside or below the strip, whichever leaves it larger."""
    below = min(width / pw, (height - STRIP) / ph)
    beside = min((width - STRIP) / pw, height / ph)
    scale = max(below, beside)
    return pw * scale, ph * scale


def compare(b, label, width, height):
    """Prints what the page shows against what it must; the faults found."""
    r = b.js("""const box = e => { if (!e) return null; const r = e.getBoundingClientRect();
                                  return [r.left, r.top, r.width, r.height]; };
                const img = document.querySelector('#stage img');
                return {stage: box(document.getElementById('stage')),
                        controls: box(document.getElementById('controls')),
                        start: box(document.getElementById('start')),
                        natural: [img.naturalWidth, img.naturalHeight]};""")
    faults = []
    fw, fh = fitted(width, height, *r["natural"])
    sl, st, sw, sh = r["stage"]
    print("%s: picture %.0f x %.0f, fitting gives %.0f x %.0f" % (label, sw, sh, fw, fh))
    if abs(sw - fw) > 1.5 or abs(sh - fh) > 1.5:
        faults.append("%s: the picture is %.0f x %.0f, not %.0f x %.0f" % (label, sw, sh, fw, fh))
    inside = lambda x, y, w, h: x >= -0.5 and y >= -0.5 and x + w <= width + 0.5 and y + h <= height + 0.5
    if r["controls"]:
        cl, ct, cw, ch = r["controls"]
        print("%s: controls at %.0f,%.0f, %.0f x %.0f" % (label, cl, ct, cw, ch))
        if not inside(cl, ct, cw, ch):
            faults.append("%s: the controls reach out of the window" % label)
        if cl < sl + sw - 0.5 and sl < cl + cw - 0.5 and ct < st + sh - 0.5 and st < ct + ch - 0.5:
            faults.append("%s: the controls lie over the picture" % label)
    if r["start"]:
        if not inside(*r["start"]):
            faults.append("%s: the start card reaches out of the window" % label)
    return faults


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
        faults = []
        for label, width, height, mobile, ratio in SIZES:
            with browser.Browser(width, height, mobile=mobile, ratio=ratio) as b:
                b.driver.get(pagetest.page_url(page))
                b.wait("document.getElementById('start') && "
                       "document.querySelector('#stage img').complete", what="the start screen")
                shoot(b, out, "page-start-%s.png" % label)
                faults += compare(b, label, width, height)
                b.click_at(width // 2, height // 2)
                b.wait("!document.getElementById('start')", what="the start click")
                shoot(b, out, "page-scene1-%s.png" % label)
                faults += compare(b, label, width, height)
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
    for f in faults:
        print("FAULT " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
