#!/usr/bin/env python3
"""The published page with real input: a mouse through the start screen, a zone that jumps, a
timer and the end; the keyboard (Tab to a zone, its focus frame, Enter and Space); touch taps on
a phone-sized screen, into a loop that never waits.

usage: clicks_test.py VEMOC"""

import functools
import http.server
import os
import sys
import threading
import time

import browser
import pagetest

END_TEXT = "シナリオが終了しました。"
START_TEXT = "クリックしてスタート"


def make_project(folder):
    colours = {1: (200, 40, 40), 2: (40, 160, 40), 3: (40, 40, 200), 4: (200, 200, 40),
               5: (40, 200, 200)}
    for n, c in colours.items():
        pagetest.write_bmp(os.path.join(folder, "s%d.bmp" % n), 64, 48, lambda x, y, c=c: c)
    pagetest.write_wav(os.path.join(folder, "click.wav"), 50)
    pagetest.write_project(os.path.join(folder, "clicks.vem"), {
        1: ("s1.bmp", {1: (1, "", 0, 0, 32, 48, 2), 2: (1, "", 32, 0, 64, 48, 4)}),
        # A timer of 1 stored unit: 1.5 s at 15 twips per pixel.
        2: ("s2.bmp", {1: (1, "", 0, 0, 64, 48, 1), 11: (1, "", 1, 0, 0, 0, 3)}),
        3: ("s3.bmp", {1: (4, "", 0, 0, 64, 48, 1)}),
        4: ("s4.bmp", {1: (4, "", 8, 8, 24, 24, 1), 2: (1, "", 40, 8, 56, 40, 5)}),
        # Enters itself without waiting: the loop stop.
        5: ("s5.bmp", {0: (1, "", 0, 0, 0, 0, 5)}),
    }, title="クリックの試験", zone_sound="click.wav")


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def mouse_path(url):
    with browser.Browser(1280, 800) as b:
        b.driver.get(url)
        b.wait("document.getElementById('start')", what="the start screen")
        text = b.js("return document.getElementById('start').textContent")
        check(START_TEXT in text and "クリックの試験" in text, "the start screen reads %r" % text)
        check(b.shown_scene() == 1, "the start screen is not over scene 1's picture")
        # Only the page's own files: no data: address, no other site.
        blocked = b.driver.execute_async_script("""
            const done = arguments[arguments.length - 1], results = [];
            for (const src of ['data:image/gif;base64,R0lGODlhAQABAAAAACw=',
                               'https://vemo.invalid/x.png']) {
              const img = new Image();
              img.onload = () => { results.push('loaded ' + src); if (results.length == 2) done(results); };
              img.onerror = () => { results.push('blocked'); if (results.length == 2) done(results); };
              img.src = src;
            }""")
        check(blocked == ["blocked", "blocked"], "the page's policy let through: %s" % blocked)
        # Each picture put on the stage, and whether it was loaded then: a jump must not show
        # an empty frame while its picture loads.
        b.js("""window.inserted = [];
                new MutationObserver((list) => {
                  for (const m of list) for (const n of m.addedNodes)
                    if (n.tagName === 'IMG') inserted.push([n.getAttribute('src'), n.complete]);
                }).observe(document.getElementById('stage'), {childList: true});""")
        b.click_at(640, 400)
        b.wait("!document.getElementById('start')", what="the start click")
        # 64 x 48 in 1280 x 800: 16 times, whole multiples only.
        size = b.js("const r = document.getElementById('stage').getBoundingClientRect();"
                    "return [r.left, r.top, r.width, r.height];")
        check(size == [128, 16, 1024, 768], "the picture is laid out at %s" % size)
        # The last screen pixel of picture pixel 31: 31.94 maps to 31 (zone 1), rounding to 32
        # would be zone 2.
        b.click_at(128 + 32 * 16 - 1, 16 + 100)
        b.wait("document.querySelector('#stage img').getAttribute('src') === "
               "VEMO_SCENARIO.scenes['2'].picture", what="the jump of zone 1")
        shown = time.monotonic()
        inserted = b.js("return inserted")
        check(inserted == [[b.js("return VEMO_SCENARIO.scenes['2'].picture"), True]],
              "the jump put on the stage %s (source, loaded)" % inserted)
        b.wait("document.querySelector('#stage img').getAttribute('src') === "
               "VEMO_SCENARIO.scenes['3'].picture", timeout=10, what="the timer of scene 2")
        waited = time.monotonic() - shown
        check(waited > 1.3, "the timer of 1.5 s fired after %.2f s" % waited)
        b.click_at(300, 300)
        b.wait("document.getElementById('over')", what="the end")
        text = b.js("return document.getElementById('over').textContent")
        check(text == END_TEXT, "the end reads %r" % text)


def keyboard_path(url):
    from selenium.webdriver.common.keys import Keys
    with browser.Browser(1280, 800) as b:
        b.driver.get(url)
        b.wait("document.activeElement && document.activeElement.id === 'start'",
               what="the start button's focus")
        b.keys(Keys.ENTER)
        b.wait("!document.getElementById('start')", what="Enter on the start screen")
        b.keys(Keys.TAB)
        b.wait("document.activeElement.classList.contains('zone')", what="Tab to the first zone")
        frame = b.js("""const z = document.activeElement, s = getComputedStyle(z);
                        const r = z.getBoundingClientRect();
                        return [z.getAttribute('aria-label'), s.outlineStyle, s.outlineWidth,
                                s.outlineColor, r.left, r.top, r.width, r.height];""")
        check(frame[:4] == ["ゾーン 1", "solid", "3px", "rgb(255, 212, 0)"],
              "the focus frame of zone 1 is %s" % frame[:4])
        check(frame[4:] == [128, 16, 512, 768], "zone 1's frame is at %s" % frame[4:])
        b.keys(Keys.TAB)
        check(b.js("return document.activeElement.getAttribute('aria-label')") == "ゾーン 2",
              "Tab does not go on to zone 2")
        b.keys(Keys.ENTER)
        b.wait("document.querySelector('#stage img').getAttribute('src') === "
               "VEMO_SCENARIO.scenes['4'].picture", what="Enter on zone 2")
        b.keys(Keys.TAB)
        b.wait("document.activeElement.getAttribute('aria-label') === 'ゾーン 1'",
               what="Tab to the first zone of scene 4")
        b.keys(Keys.SPACE)
        b.wait("document.getElementById('over')", what="Space on zone 1 of scene 4")


def touch_path(url):
    from selenium.webdriver.common.actions import interaction
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.common.actions.pointer_input import PointerInput

    def tap(b, x, y):
        builder = ActionBuilder(b.driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
        builder.pointer_action.move_to_location(int(x), int(y))
        builder.pointer_action.pointer_down()
        builder.pointer_action.pointer_up()
        builder.perform()

    with browser.Browser(390, 844, mobile=True, ratio=3) as b:
        b.driver.get(url)
        b.wait("document.getElementById('start')", what="the start screen on a phone")
        tap(b, 195, 422)
        b.wait("!document.getElementById('start')", what="the start tap")
        x, y = b.picture_point(50, 20)
        tap(b, x, y)
        b.wait("document.querySelector('#stage img').getAttribute('src') === "
               "VEMO_SCENARIO.scenes['4'].picture", what="a tap on zone 2")
        tap(b, *b.picture_point(50, 20))
        b.wait("document.getElementById('over')", what="the loop stop")
        text = b.js("return document.getElementById('over').textContent")
        check(text == "シーン 5を待たずに繰り返すため、再生を止めました。", "the loop stop reads %r" % text)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    browser.require_driver()
    with pagetest.published_page(sys.argv[1], "clicks", make_project) as (out, _):
        # The keyboard over HTTP: the page's policy lets its own files in there too.
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                 functools.partial(Quiet, directory=out))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            web = "http://127.0.0.1:%d/index.html" % server.server_address[1]
            for path, url in ((mouse_path, pagetest.page_url(out)), (keyboard_path, web),
                              (touch_path, pagetest.page_url(out))):
                path(url)
                print("ok: %s (%s)" % (path.__name__.replace("_", " "), url.split(":")[0]))
        finally:
            server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
