"""Shared pieces of the published page's browser tests: materials and project files written from
scratch, the real vemoc, and headless Chromium. Standard library only."""

import base64
import contextlib
import glob
import hashlib
import html
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

SKIP = 77


def skip(reason):
    print("browser test skipped: " + reason)
    sys.exit(SKIP)


# ---- Materials ---------------------------------------------------------------------------------

def write_bmp(path, width, height, pixel):
    """A 24-bit bitmap; pixel(x, y) gives (r, g, b)."""
    row = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_png(path, width, height, pixel):
    """An RGB PNG; pixel(x, y) gives (r, g, b)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


def write_wav(path, ms, rate=8000, tone=440):
    """A PCM WAVE of 8-bit mono: a plain tone."""
    frames = rate * ms // 1000
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        w.writeframes(bytes(128 + (40 if (i * tone * 2 // rate) % 2 else -40) for i in range(frames)))


_IMA_STEPS = [7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55,
              60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307,
              337, 371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411,
              1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358,
              5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500,
              20350, 22385, 24623, 27086, 29794, 32767]
_IMA_INDEX = [-1, -1, -1, -1, 2, 4, 6, 8]


def write_ima_adpcm_wav(path, ms, rate=8000):
    """An IMA ADPCM WAVE (format 0x11), mono, 256-byte blocks: a kind browsers do not play."""
    block = 256
    per_block = (block - 4) * 2 + 1
    samples = [int(8000 * (1 if (i * 880 // rate) % 2 else -1)) for i in range(rate * ms // 1000)]
    data = bytearray()
    for start in range(0, len(samples), per_block):
        chunk = samples[start:start + per_block]
        chunk += [0] * (per_block - len(chunk))
        predicted, index = chunk[0], 0
        data += struct.pack("<hBB", predicted, index, 0)
        codes = []
        for s in chunk[1:]:
            step = _IMA_STEPS[index]
            diff = s - predicted
            code = 8 if diff < 0 else 0
            diff = abs(diff)
            delta = step >> 3
            for bit, part in ((4, step), (2, step >> 1), (1, step >> 2)):
                if diff >= part:
                    code |= bit
                    diff -= part
                    delta += part
            predicted = max(-32768, min(32767, predicted - delta if code & 8 else predicted + delta))
            index = max(0, min(88, index + _IMA_INDEX[code & 7]))
            codes.append(code)
        for i in range(0, len(codes), 2):
            data.append(codes[i] | (codes[i + 1] << 4))
    fmt = struct.pack("<HHIIHHHH", 0x11, 1, rate, rate * block // per_block, block, 4, 2, per_block)
    fact = struct.pack("<I", len(samples))
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", 4)
            + fact + b"data" + struct.pack("<I", len(data)) + data)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def write_midi(path, notes, ticks_per_beat=480, tempo_us=500000):
    """A format 0 MIDI file; notes are (note, start_tick, length_ticks) on channel 0, piano."""
    events = []
    for note, start, length in notes:
        events.append((start, bytes((0x90, note, 100))))
        events.append((start + length, bytes((0x80, note, 0))))
    events.sort(key=lambda e: e[0])

    def vlq(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, (n & 0x7F) | 0x80)
            n >>= 7
        return bytes(out)

    track = bytearray(b"\x00\xff\x51\x03" + tempo_us.to_bytes(3, "big") + b"\x00\xc0\x00")
    now = 0
    for tick, body in events:
        track += vlq(tick - now) + body
        now = tick
    track += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_beat)
                + b"MTrk" + struct.pack(">I", len(track)) + bytes(track))


# ---- Project files -----------------------------------------------------------------------------

def _number(n):
    """The print form of the project file: " 2 ", "-3 ", " .333333333333333 "."""
    text = "%.15g" % n if isinstance(n, float) else str(n)
    if text.startswith(("0.", "-0.")):
        text = text.replace("0.", ".", 1)
    return (" " if n >= 0 else "") + text + " "


def _quoted(text):
    return '"' + text + '"'


def write_project(path, scenes, title="", zone_sound="", out_sound=""):
    """A project file. scenes maps a number to (picture, {slot: (command, material, x1, y1, x2, y2,
    jump)}); file names are in the project's own folder ("."), an empty name is no file."""
    def pair(name):
        return '".",' + _quoted(name) if name else '"",""'

    lines = ["(Vemo)*", _quoted(title), _quoted(""), _quoted(""), _number(1),
             pair(zone_sound), pair(out_sound)]
    for n in sorted(scenes):
        picture, zones = scenes[n]
        lines.append(_number(n) + "," + pair(picture))
        for slot in sorted(zones):
            command, material, x1, y1, x2, y2, jump = zones[slot]
            lines.append(",".join([_number(-slot), _number(command), pair(material),
                                   _number(x1), _number(y1), _number(x2), _number(y2),
                                   _number(jump)]))
    lines.append(_number(9999))
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


# ---- vemoc -------------------------------------------------------------------------------------

def publish(vemoc, project, out, twips=None, env=None, options=()):
    """Publishes (with vemoc publish's options); answers the pairs (published, original) that
    vemoc prints."""
    args = [vemoc, "publish"] + (["--twips", str(twips)] if twips else []) + list(options) + \
        [project, "-o", out]
    run = subprocess.run(args, capture_output=True, env=env)
    if run.returncode != 0:
        raise AssertionError("vemoc publish failed (%d): %s" % (run.returncode,
                                                                 run.stderr.decode(errors="replace")))
    pairs = []
    for line in run.stdout.decode().splitlines():
        m = re.fullmatch(r'material "([^"]*)" "(.*)"', line)
        if not m:
            raise AssertionError("vemoc publish printed an unknown line: " + line)
        pairs.append((m.group(1), m.group(2)))
    return pairs


@contextlib.contextmanager
def published_page(vemoc, name, make_project, options=()):
    """A work folder of a test's own, removed at the end, where make_project(work) writes
    NAME.vem; vemoc publishes it (with its options) into work/page with a cache of its own.
    Yields (out, pairs)."""
    work = tempfile.mkdtemp(prefix="vemo-%s-" % name)
    try:
        make_project(work)
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
        out = os.path.join(work, "page")
        yield out, publish(vemoc, os.path.join(work, name + ".vem"), out, env=env,
                           options=options)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def scene_picture(out, n):
    """Scene n's published picture, read from the published scenes."""
    script = glob.glob(os.path.join(out, "scenario-*.js"))[0]
    with open(script, encoding="utf-8") as f:
        text = f.read()
    data = json.loads(re.sub(r"^window\.VEMO_SCENARIO = |;\s*$", "", text))
    return data["scenes"][str(n)]["picture"]


HERE = os.path.dirname(os.path.abspath(__file__))


def add_test_mode(folder):
    """Gives a published page the tests' own test mode, which no player ever gets: testmode.js
    and testmode.css copied beside index.html and named in it, the script before the player's
    own, which hands the page over to it."""
    for name in ("testmode.js", "testmode.css"):
        shutil.copy(os.path.join(HERE, name), folder)
    path = os.path.join(folder, "index.html")
    with open(path, encoding="utf-8") as f:
        page = f.read()
    m = re.search(r'<script src="player-[0-9a-f]{16}\.js" defer></script>', page)
    if not m or "</head>" not in page:
        raise AssertionError("index.html names no player-*.js in its head:\n" + page)
    page = (page[:m.start()] + '<script src="testmode.js" defer></script>\n' + page[m.start():])
    page = page.replace("</head>", '<link rel="stylesheet" href="testmode.css">\n</head>', 1)
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)


def _digest(text):
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode()


def add_test_mode_to_file(html_path, folder):
    """The one-file page of html_path with the test mode inline, written as folder/index.html
    (folder made, alone there): the script before the player's own, which is the last, the style
    at the end of the head, each allowed by its digest in the page's policy."""
    with open(html_path, encoding="utf-8") as f:
        page = f.read()
    texts = {}
    for name in ("testmode.js", "testmode.css"):
        with open(os.path.join(HERE, name), encoding="utf-8") as f:
            texts[name] = f.read()
    policy = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', page)
    at = page.rfind("<script>")
    if not policy or at < 0 or "</head>" not in page:
        raise AssertionError("the one-file page has no policy or no inline player:\n" + page[:2000])
    rules = policy.group(1)
    for directive, name in (("script-src", "testmode.js"), ("style-src", "testmode.css")):
        if directive + " " not in rules:
            raise AssertionError("the policy has no %s: %s" % (directive, rules))
        rules = rules.replace(directive + " ", directive + " " + _digest(texts[name]) + " ", 1)
    page = page[:at] + "<script>" + texts["testmode.js"] + "</script>\n" + page[at:]
    page = page.replace("</head>", "<style>" + texts["testmode.css"] + "</style>\n</head>", 1)
    page = page.replace(policy.group(0), policy.group(0).replace(policy.group(1), rules), 1)
    os.mkdir(folder)
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


def data_url_pairs(html_path, folder, pairs):
    """The pairs (data URL, original) of a one-file page whose materials are those published in
    folder under the pairs' names; fails when one of them is not inside the page."""
    with open(html_path, encoding="utf-8") as f:
        page = f.read()
    inside = {}
    for m in re.finditer(r'"(data:[^;",]+;base64,([A-Za-z0-9+/=]*))"', page):
        inside[base64.b64decode(m.group(2))] = m.group(1)
    out = []
    for published, original in pairs:
        with open(os.path.join(folder, published), "rb") as f:
            body = f.read()
        if body not in inside:
            raise AssertionError("the one-file page lacks %s as data" % published)
        out.append((inside[body], original))
    return out


def play(vemoc, project, events, start=None, twips=None):
    """vemoc play's trace lines, or None with the message when it refuses."""
    args = [vemoc, "play"] + (["--twips", str(twips)] if twips else []) + \
        (["--from", str(start)] if start is not None else []) + ["--events", events, project]
    run = subprocess.run(args, capture_output=True)
    if run.returncode != 0:
        return None, run.stderr.decode(errors="replace").strip()
    return run.stdout.decode().splitlines(), ""


def map_names(lines, pairs):
    """The trace with each original path replaced by its published name."""
    out = []
    for line in lines:
        for published, original in pairs:
            line = line.replace('"' + original + '"', '"' + published + '"')
        out.append(line)
    return out


# ---- Chromium ----------------------------------------------------------------------------------

def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def chromium_flags(profile):
    flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile]
    # The sandbox cannot start as root; as any other user it stays on.
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    return flags


def dump_dom(url, budget_ms=5000, timeout=60):
    """The page's DOM after its timers ran for budget_ms of virtual time."""
    with tempfile.TemporaryDirectory() as profile:
        run = subprocess.run([chromium()] + chromium_flags(profile) +
                             ["--virtual-time-budget=%d" % budget_ms, "--dump-dom", url],
                             capture_output=True, timeout=timeout)
    return run.stdout.decode(errors="replace"), run.returncode, run.stderr.decode(errors="replace")


def require_browser():
    """Skips the test when headless Chromium cannot run here at all."""
    if not chromium():
        skip("chromium is not installed (Debian package chromium)")
    try:
        dom, rc, err = dump_dom("data:text/html,<p id=ok>ok</p>", 100, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as e:
        skip("headless chromium cannot run here: %s" % e)
    if 'id="ok"' not in dom:
        last = err.strip().splitlines()[-1:] or ["exit status %d" % rc]
        skip("headless chromium cannot run here: " + last[0])


def page_trace(dom):
    """The trace lines the page wrote, or None when it did not finish."""
    if not re.search(r'<body[^>]*\bdata-done="1"', dom):
        return None
    m = re.search(r'<pre id="trace">(.*?)</pre>', dom, re.S)
    if not m:
        return None
    return trace_lines(html.unescape(m.group(1)))


def trace_lines(text):
    """The lines of the trace's text, which ends with a line end."""
    if not text.endswith("\n"):
        raise AssertionError("the trace does not end with a line end: %r" % text[-40:])
    return text[:-1].split("\n") if text != "\n" else []


def page_url(folder, fragment=""):
    from urllib.parse import quote
    url = "file://" + quote(os.path.abspath(os.path.join(folder, "index.html")))
    return url + ("#" + fragment if fragment else "")


def fragment(events, start=None):
    """The test mode's fragment, encoded as a browser encodes what is typed after the #."""
    from urllib.parse import quote
    text = "events=" + quote(events, safe=";,:/?@!$'()*+")
    if start is not None:
        text += "&from=" + quote(str(start), safe="")
    return text
