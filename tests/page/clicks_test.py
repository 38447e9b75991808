#!/usr/bin/env python3
"""The published page with real input: a mouse through the start screen, a zone that jumps, a
timer and the end; the keyboard (Tab to a zone, its focus frame, Enter and Space, no stop on a
zone that no click reaches, the controls after the zones, 最初から at the end); touch taps on a
phone-sized screen, into a loop that never waits; the controls, the place and the clock kept
across a reload and a hidden tab; a file that does not load, and index.html alone.

usage: clicks_test.py VEMOC"""

import functools
import math
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

import browser
import pagetest

END_TEXT = "シナリオが終了しました。"
START_TEXT = "クリックしてスタート"
TAP_TEXT = "タップしてスタート"
BAR = 44  # the strip of the controls beside or below the picture, in CSS pixels


def make_project(folder):
    colours = {1: (200, 40, 40), 2: (40, 160, 40), 3: (40, 40, 200), 4: (200, 200, 40),
               5: (40, 200, 200)}
    for n, c in colours.items():
        pagetest.write_bmp(os.path.join(folder, "s%d.bmp" % n), 64, 48, lambda x, y, c=c: c)
    pagetest.write_wav(os.path.join(folder, "click.wav"), 50)
    pagetest.write_project(os.path.join(folder, "clicks.vem"), {
        # Zone 3 lies under zone 1, which leaves: no click reaches it.
        1: ("s1.bmp", {1: (1, "", 0, 0, 32, 48, 2), 2: (1, "", 32, 0, 64, 48, 4),
                       3: (1, "", 0, 0, 20, 48, 3)}),
        # A timer of 1 stored unit: 1.5 s at 15 twips per pixel.
        2: ("s2.bmp", {1: (1, "", 0, 0, 64, 48, 1), 11: (1, "", 1, 0, 0, 0, 3)}),
        3: ("s3.bmp", {1: (4, "", 0, 0, 64, 48, 1)}),
        # Zone 3 peeks out from under zone 2 on the right: the keyboard clicks it there.
        4: ("s4.bmp", {1: (4, "", 8, 8, 24, 24, 1), 2: (1, "", 40, 8, 56, 40, 5),
                       3: (1, "", 40, 8, 64, 40, 3)}),
        # Enters itself without waiting: the loop stop.
        5: ("s5.bmp", {0: (1, "", 0, 0, 0, 0, 5)}),
    }, title="クリックの試験", zone_sound="click.wav")


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def fitted(width, height, pw, ph, ratio=1):
    """Where the page puts a picture of pw x ph in a window: the larger of the fits beside and
    below the controls, a whole factor within 2 % taken; answers (left, top, width, height)."""
    below = min(width / pw, (height - BAR) / ph)
    beside = min((width - BAR) / pw, height / ph)
    scale = max(below, beside) * ratio
    if int(scale) >= 1 and scale - int(scale) <= 0.02 * scale:
        scale = int(scale)
    w, h = pw * scale / ratio, ph * scale / ratio
    if beside > below:
        left, top = min((width - w) / 2, width - BAR - w), (height - h) / 2
    else:
        left, top = (width - w) / 2, min((height - h) / 2, height - BAR - h)
    return round(left * ratio) / ratio, round(top * ratio) / ratio, w, h


def rect_of(b, selector):
    return b.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                "return [r.left, r.top, r.width, r.height];", selector)


def near(a, b):
    return all(abs(x - y) < 0.02 for x, y in zip(a, b))


def shows(b, n):
    return ("document.querySelector('#stage img').getAttribute('src') === "
            "VEMO_SCENARIO.scenes['%d'].picture" % n)


def mouse_path(url, out):
    with browser.Browser(1280, 800) as b:
        b.driver.get(url)
        b.wait("document.getElementById('start')", what="the start screen")
        text = b.js("return document.getElementById('start').textContent")
        check(START_TEXT in text and "クリックの試験" in text, "the start screen reads %r" % text)
        history = b.js("return history.length")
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
        # 64 x 48 in 1280 x 800: filling the height beside the controls, 16.67 times, sharp.
        size = rect_of(b, "#stage")
        left, top, w, h = fitted(1280, 800, 64, 48)
        check(near(size, [left, top, w, h]) and h == 800, "the picture is laid out at %s" % size)
        check(b.js("return document.getElementById('stage').classList.contains('sharp')"),
              "a small picture enlarged 16.67 times is drawn smooth")
        bar = rect_of(b, "#controls")
        check(bar[0] >= left + w, "the controls at %s lie over the picture at %s" % (bar, size))
        # The last screen pixel of picture pixel 31: 31.98 maps to 31 (zone 1), rounding to 32
        # would be zone 2.
        b.click_at(math.ceil(left + 32 * w / 64) - 1, 100)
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
        check(text.startswith(END_TEXT), "the end reads %r" % text)
        # Scenes fill no history; the page names its own icon, which was published.
        check(b.js("return history.length") == history, "the scenes filled the browser's history")
        icon = b.js("return document.querySelector('link[rel=icon]').getAttribute('href')")
        check(icon.endswith(".png") and os.path.isfile(os.path.join(out, icon)),
              "the page's icon is %r" % icon)


def keyboard_path(url, out):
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
        left, top, w, h = fitted(1280, 800, 64, 48)
        check(near(frame[4:], [left, top, w / 2, h]), "zone 1's frame is at %s" % frame[4:])
        b.keys(Keys.TAB)
        check(b.js("return document.activeElement.getAttribute('aria-label')") == "ゾーン 2",
              "Tab does not go on to zone 2")
        # Zone 3 lies under zone 1: the controls come next.
        b.keys(Keys.TAB)
        check(b.js("return document.activeElement.id") == "mute",
              "Tab after the last zone that a click reaches is on %r" %
              b.js("return document.activeElement.getAttribute('aria-label')"))
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(b.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        b.keys(Keys.ENTER)
        b.wait(shows(b, 4), what="Enter on zone 2")
        # The keyboard lands on the picture, named after the scene, and the scene is said.
        landed = b.js("const a = document.activeElement;"
                      "return [a.id, a.getAttribute('aria-label'),"
                      " document.getElementById('live').textContent];")
        check(landed == ["stage", "シーン 4", "シーン 4"], "after the jump: %s" % landed)
        b.keys(Keys.TAB)
        b.wait("document.activeElement.getAttribute('aria-label') === 'ゾーン 1'",
               what="Tab to the first zone of scene 4")
        b.keys(Keys.TAB, Keys.TAB)
        check(b.js("return document.activeElement.getAttribute('aria-label')") == "ゾーン 3",
              "Tab does not reach zone 3 of scene 4")
        # Its middle lies under zone 2, which would loop in scene 5.
        b.keys(Keys.ENTER)
        b.wait(shows(b, 3), what="Enter on zone 3 of scene 4, where zone 2 does not cover it")
        b.keys(Keys.TAB)
        b.keys(Keys.SPACE)
        b.wait("document.getElementById('over')", what="Space on zone 1 of scene 3")
        check(b.js("return [document.activeElement.id, document.activeElement.textContent,"
                   " document.getElementById('live').textContent]") == ["again", "最初から", END_TEXT],
              "the end does not offer 最初から with the keyboard, or is not said")
        b.keys(Keys.ENTER)
        b.wait("!document.getElementById('over') && " + shows(b, 1), what="最初から")
        b.keys(Keys.TAB)
        check(b.js("return document.activeElement.getAttribute('aria-label')") == "ゾーン 1",
              "after 最初から Tab is not on zone 1 of scene 1")


def touch_path(url, out):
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
        text = b.js("return document.getElementById('start').textContent")
        check(TAP_TEXT in text, "the start screen on a touch screen reads %r" % text)
        tap(b, 195, 422)
        b.wait("!document.getElementById('start')", what="the start tap")
        x, y = b.picture_point(50, 20)
        tap(b, x, y)
        b.wait("document.querySelector('#stage img').getAttribute('src') === "
               "VEMO_SCENARIO.scenes['4'].picture", what="a tap on zone 2")
        tap(b, *b.picture_point(50, 20))
        # 64 x 48 on 390 x 844 at 3: 18.28 device pixels a picture pixel, 18 taken.
        size = rect_of(b, "#stage")
        check(near(size, fitted(390, 844, 64, 48, 3)) and size[2] == 384,
              "the picture is laid out at %s on the phone" % size)
        check(rect_of(b, "#controls")[1] >= size[1] + size[3], "the controls lie over the picture")
        b.wait("document.getElementById('over')", what="the loop stop")
        text = b.js("return document.querySelector('#over .text').textContent")
        check(text == "シーン 5を待たずに繰り返すため、再生を止めました。", "the loop stop reads %r" % text)


def kept_path(url, out):
    """The volume, the mute and the scene entered outlive a reload; a hidden page's clock stops."""
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    with browser.Browser(1280, 800) as b:
        b.driver.get(url)
        b.wait("document.getElementById('start')", what="the start screen")
        check(not b.js("return document.getElementById('continue')"),
              "a first visit offers 続きから")
        history = b.js("return history.length")
        b.click_at(640, 400)
        b.wait("!document.getElementById('start')", what="the start click")
        b.driver.find_element(By.ID, "mute").click()
        check(b.js("return document.getElementById('mute').getAttribute('aria-label')") == "音を出す",
              "the mute button does not say 音を出す once muted")
        b.driver.find_element(By.ID, "volume").send_keys(Keys.LEFT, Keys.LEFT)
        # Moving the volume gives the sound back.
        check(b.js("return document.getElementById('mute').getAttribute('aria-label')") == "音を消す",
              "the volume slider left the sound off")
        b.driver.find_element(By.ID, "mute").click()
        # The controls took no click of the zones: still scene 1.
        check(b.shown_scene() == 1, "a control's click reached the scene")
        b.click_at(*b.picture_point(50, 20))
        b.wait(shows(b, 4), what="a click on zone 2")
        sound = b.js("const e = document.getElementById('effect'); return [e.volume, e.muted];")
        check(sound == [0.9, True], "the click sound plays at volume %s, muted %s" % tuple(sound))

        b.driver.refresh()
        b.wait("document.getElementById('continue')", what="続きから after a reload")
        check(b.js("return document.getElementById('continue').textContent") == "続きから（シーン 4）",
              "the reload offers %r" % b.js("return document.getElementById('continue').textContent"))
        check(b.js("return [document.getElementById('volume').value,"
                   " document.getElementById('mute').getAttribute('aria-label')]") == ["90", "音を出す"],
              "the volume and the mute were not kept")
        b.driver.find_element(By.ID, "continue").click()
        b.wait(shows(b, 4) + " && !document.getElementById('start')", what="続きから")
        b.wait("document.querySelector('#stage img').complete", what="scene 4's picture")
        check(b.js("return history.length") == history, "the scenes filled the browser's history")

        # Scene 2 waits 1.5 s; hidden for 2 s on the way, its timer fires 1.5 s of shown time in.
        b.driver.refresh()
        b.wait("document.getElementById('fromstart')", what="最初から after a reload")
        b.driver.find_element(By.ID, "fromstart").click()
        b.wait("!document.getElementById('start') && " + shows(b, 1), what="最初から")
        b.click_at(*b.picture_point(10, 20))
        b.wait(shows(b, 2), what="the jump to scene 2")
        entered = time.monotonic()
        set_hidden = ("Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
                      "document.dispatchEvent(new Event('visibilitychange'));")
        b.js(set_hidden % "true")
        time.sleep(2)
        check(b.shown_scene() == 2, "the timer fired while the page was hidden")
        b.js(set_hidden % "false")
        shown = time.monotonic()
        b.wait(shows(b, 3), timeout=10, what="the timer of scene 2 after the page came back")
        waited = time.monotonic() - entered
        check(waited > 3.3, "the timer of 1.5 s fired %.2f s after the entry, 2 s of them hidden"
              % waited)
        check(time.monotonic() - shown < 3, "the timer fired late after the page came back")


def lost_files_path(url, out):
    """A picture that does not load is said so; index.html alone says to open the folder."""
    work = tempfile.mkdtemp(prefix="vemo-lost-")
    try:
        page = os.path.join(work, "page")
        shutil.copytree(out, page)
        picture = os.path.join(page, pagetest.scene_picture(out, 2))
        os.remove(picture)
        alone = os.path.join(work, "alone")
        os.mkdir(alone)
        shutil.copy(os.path.join(out, "index.html"), alone)
        with browser.Browser(1280, 800) as b:
            b.driver.get(pagetest.page_url(page))
            b.wait("document.getElementById('start')", what="the start screen")
            check(not b.js("return document.getElementById('missing')"),
                  "the message about missing files stays on a whole page")
            b.click_at(640, 400)
            b.wait("!document.getElementById('start')", what="the start click")
            b.click_at(*b.picture_point(10, 20))
            b.wait("document.getElementById('notice') && !document.getElementById('notice').hidden",
                   what="the line about scene 2's lost picture")
            text = b.js("return document.getElementById('notice').textContent")
            check(text == "ファイルを読み込めません: " + pagetest.scene_picture(out, 2),
                  "the line reads %r" % text)
            b.driver.get(pagetest.page_url(alone))
            b.wait("getComputedStyle(document.getElementById('missing')).visibility === 'visible'",
                   what="the message of index.html alone")
            text = b.js("return document.getElementById('missing').textContent")
            check("フォルダ全体を開いてください" in text, "index.html alone says %r" % text)
    finally:
        shutil.rmtree(work, ignore_errors=True)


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
                              (touch_path, pagetest.page_url(out)), (kept_path, web),
                              (lost_files_path, pagetest.page_url(out))):
                path(url, out)
                print("ok: %s (%s)" % (path.__name__.replace("_", " "), url.split(":")[0]))
        finally:
            server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
