#!/usr/bin/env python3
"""The published page plays as vemoc play does: many random scenarios, each published with the
real vemoc, played in the page's test mode and by vemoc play on the same events; the two traces
must be equal once the published names replace the original paths. Some are also published as
one HTML file (played alone in its folder, its materials as data) and as a zip (unpacked with
zipfile; the same files as the folder), and play the same. The page plays in headless
Chromium, Firefox ESR or WebKitGTK, or its engine alone under node.

usage: trace_test.py [--engine chromium|firefox|webkit|node] VEMOC [SCENARIOS]
       (chromium by default; VEMO_PAGE_SEED=N repeats one run)"""

import concurrent.futures
import os
import random
import shutil
import sys
import tempfile
import zipfile

import pagetest
import readers

EVENT_FAULTS = ["wait", "click 3", "click a,b", "wait -5", "wait 1.5", "tap 1,2", "click 1,2,3",
                "wait 9223372036854775808", "click inf,0", "click 1e999,0", "click 0x,1",
                "wait 9007199254740992", "wait 9007199254740991; wait 1", "click 1e-320,0"]


def fraction(rng, v):
    return float("%.15g" % (v + rng.choice([1 / 3, 0.5, 2 / 3, 0.1, 0.05])))


def rect(rng, w, h):
    """A zone's rectangle in picture pixels: at the edges, inside, over the border or empty."""
    def span(size):
        a = rng.choice([0, 0, 1, rng.randrange(size), size - 1, size, -3])
        b = rng.choice([a + 1, a + rng.randint(1, size), size, size + 4, a, a - 2])
        # Edges between pixels: the project file keeps fractions, read to the nearest twip.
        if rng.random() < 0.2:
            a = fraction(rng, a)
        if rng.random() < 0.2:
            b = fraction(rng, b)
        return a, b
    x1, x2 = span(w)
    y1, y2 = span(h)
    return x1, y1, x2, y2


def scenario(rng, folder, sounds, mids):
    """Writes a random project with its pictures into folder; answers its scenes' sizes."""
    numbers = [1] + rng.sample(range(2, 13), rng.randint(1, 6))
    without = [n for n in range(2, 14) if n not in numbers] + [0, 101, -3]
    sizes = {}

    def target():
        return rng.choice(numbers) if rng.random() < 0.75 else rng.choice(without)

    def material(kind):
        if rng.random() < 0.1:
            return ""
        return rng.choice(mids if kind == 2 else sounds)

    scenes = {}
    for n in numbers:
        w, h = rng.choice([(32, 24), (40, 30), (17, 13), (64, 48), (25, 60)])
        sizes[n] = (w, h)
        colour = (rng.randrange(256), rng.randrange(256), rng.randrange(256))
        pagetest.write_bmp(os.path.join(folder, "p%d.bmp" % n), w, h,
                           lambda x, y, c=colour: c if (x + y) % 7 else (255, 255, 255))
        zones = {}
        r = rng.random()
        if r < 0.15:
            zones[0] = (1, "", 0, 0, 0, 0, target())
        elif r < 0.2:
            zones[0] = (1, "", 0, 0, 0, 0, n)  # enters itself for ever
        elif r < 0.35:
            zones[0] = (2, material(2), 0, 0, 0, 0, 1)
        elif r < 0.5:
            zones[0] = (3, material(3), 0, 0, 0, 0, 1)
        elif r < 0.53:
            zones[0] = (4, "", 0, 0, 0, 0, 1)
        for slot in rng.sample(range(1, 11), rng.randint(0, 5)):
            command = rng.choice([1, 1, 1, 2, 3, 3, 4])
            x1, y1, x2, y2 = rect(rng, w, h)
            zones[slot] = (command, material(command) if command in (2, 3) else "",
                           x1, y1, x2, y2, target())
        if rng.random() < 0.6:
            command = rng.choice([1, 1, 1, 2, 3, 4])
            time = rng.choice([0, 0, 1, 2, 3, 5, -1, 40, 0.5, 1 / 3, 2.1])
            zones[11] = (command, material(command) if command in (2, 3) else "", time, 0, 0, 0,
                         target())
        scenes[n] = ("p%d.bmp" % n, zones)
    zone_sound = rng.choice(["", "a.wav", "ドア.wav"])
    out_sound = rng.choice(["", "b.wav", "adpcm.wav"])
    pagetest.write_project(os.path.join(folder, "s.vem"), scenes, title="ランダム",
                           zone_sound=zone_sound, out_sound=out_sound)
    return sizes, scenes


def number(rng, v):
    """v in one of the forms strtod reads."""
    if isinstance(v, float):
        return repr(v)
    return rng.choice(["%d" % v, "%d" % v, "%d" % v, "+%d" % v if v >= 0 else "%d" % v,
                       "%d.0" % v, "%de0" % v, ("0x%x" % v) if v >= 0 else "-0x%x" % -v,
                       " %d " % v])


def events(rng, sizes, scenes, twips):
    items = []
    for _ in range(rng.randint(0, 18)):
        r = rng.random()
        if r < 0.55:
            n = rng.choice(list(sizes))
            w, h = sizes[n]
            zones = [z for s, z in scenes[n][1].items() if 1 <= s <= 10]
            if zones and rng.random() < 0.8:
                _, _, x1, y1, x2, y2, _ = rng.choice(zones)
                x = rng.choice([x1, x2 - 1, x2, x1 - 1, (x1 + x2) // 2, x1 + 0.5, x2 - 0.25,
                                int(x1), int(x2)])
                y = rng.choice([y1, y2 - 1, y2, y1 - 1, (y1 + y2) // 2, y1 + 0.5, int(y2)])
            else:
                x = rng.choice([0, w - 1, w, -1, rng.randrange(w)])
                y = rng.choice([0, h - 1, h, -1, rng.randrange(h)])
            word = rng.choice(["click"] * 6 + ["press", "release"])
            items.append("%s %s,%s" % (word, number(rng, x), number(rng, y)))
        else:
            step = 100 * twips
            ms = rng.choice([0, rng.randint(1, 3000), step, 2 * step, 3 * step - 1, 5 * step,
                             100000])
            if rng.random() < 0.02:
                ms = 0x1fffffffffff00  # near the clock's end
            items.append("wait %d" % ms)
    if rng.random() < 0.06:
        items.insert(rng.randint(0, len(items)), rng.choice(EVENT_FAULTS))
    separator = rng.choice(["; ", ";", " ; ", ";\t"])
    return separator.join(items)


SEEN = {}  # plays whose trace holds each kind of line


def files_of(folder):
    """Every file under folder by its path there, with its bytes."""
    out = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, folder)] = f.read()
    return out


def other_forms(vemoc, folder, twips, env, pairs, one_file):
    """Publishes folder/s.vem as a zip, unpacked into folder/unzipped, and (when one_file) as one
    HTML file, with the test mode in folder/onefile; answers [(form, page folder, pairs)]. The zip
    must hold the files of folder/out, which has no test mode yet, index.html at its root."""
    project = os.path.join(folder, "s.vem")
    zipped = os.path.join(folder, "s.zip")
    if pagetest.publish(vemoc, project, zipped, twips, env) != pairs:
        raise AssertionError("the zip's materials are not the folder's: " + folder)
    unzipped = os.path.join(folder, "unzipped")
    with zipfile.ZipFile(zipped) as z:
        if "index.html" not in z.namelist():
            raise AssertionError("the zip has no index.html at its root: %s" % z.namelist())
        z.extractall(unzipped)
    want, got = files_of(os.path.join(folder, "out")), files_of(unzipped)
    # The marker only guards a folder that publishing writes into again.
    want.pop(".vemo-published", None)
    if want != got:
        raise AssertionError("the zip differs from the folder: only in the folder %s, only in the "
                             "zip %s, different %s" % (
                                 sorted(set(want) - set(got)), sorted(set(got) - set(want)),
                                 sorted(n for n in set(want) & set(got) if want[n] != got[n])))
    pagetest.add_test_mode(unzipped)
    forms = [("zip", unzipped, pairs)]
    if one_file:
        html = os.path.join(folder, "s.html")
        if pagetest.publish(vemoc, project, html, twips, env) != pairs:
            raise AssertionError("the one file's materials are not the folder's: " + folder)
        page = os.path.join(folder, "onefile")
        pagetest.add_test_mode_to_file(html, page)
        forms.append(("one file", page,
                      pagetest.data_url_pairs(html, os.path.join(folder, "out"), pairs)))
    return forms


def check(reader, vemoc, folder, form, page, pairs, twips, text, start):
    expected, refusal = pagetest.play(vemoc, os.path.join(folder, "s.vem"), text, start, twips)
    got = reader.trace(page, pagetest.fragment(text, start))
    if isinstance(got, str):
        return got
    kinds = {line.split(" ")[0 if line.startswith("error:") else 1] for line in got}
    for kind in ("loop", "end", "midi", "wave", "error:"):
        if kind in kinds:
            SEEN[kind] = SEEN.get(kind, 0) + 1
    if expected is None:
        if len(got) == 1 and got[0].startswith("error: "):
            return None
        return "vemoc play refused (%s), the page played:\n  %s" % (refusal, "\n  ".join(got[:20]))
    expected = pagetest.map_names(expected, pairs)
    if got == expected:
        return None
    at = next((i for i in range(min(len(got), len(expected))) if got[i] != expected[i]),
              min(len(got), len(expected)))
    return ("traces differ at line %d (%d lines from vemoc play, %d from the page)\n"
            "  vemoc play: %s\n  page:       %s"
            % (at + 1, len(expected), len(got), expected[at:at + 3], got[at:at + 3]))


def main():
    args = sys.argv[1:]
    engine = "chromium"
    if args[:1] == ["--engine"] and len(args) > 1:
        engine, args = args[1], args[2:]
    if not args or engine not in readers.NAMES:
        print(__doc__)
        return 2
    vemoc = args[0]
    count = int(args[1]) if len(args) > 1 else 24
    readers.require(engine)
    seed = int(os.environ.get("VEMO_PAGE_SEED", "2031"))
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="vemo-page-")
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
    materials = os.path.join(work, "materials")
    os.mkdir(materials)
    sounds = ["a.wav", "b.wav", "ドア.wav", "adpcm.wav"]
    for i, name in enumerate(sounds[:3]):
        pagetest.write_wav(os.path.join(materials, name), 60 + 40 * i, tone=300 + 100 * i)
    pagetest.write_ima_adpcm_wav(os.path.join(materials, "adpcm.wav"), 120)
    mids = ["t1.mid", "t2.mid"]
    pagetest.write_midi(os.path.join(materials, "t1.mid"), [(60, 0, 120)])
    pagetest.write_midi(os.path.join(materials, "t2.mid"), [(67, 0, 60), (72, 60, 60)])

    jobs = []
    for i in range(count):
        folder = os.path.join(work, "s%02d" % i)
        os.mkdir(folder)
        for name in sounds + mids:
            shutil.copy(os.path.join(materials, name), folder)
        sizes, scenes = scenario(rng, folder, sounds, mids)
        twips = 12 if i % 3 == 0 else None
        out = os.path.join(folder, "out")
        pairs = pagetest.publish(vemoc, os.path.join(folder, "s.vem"), out, twips, env)
        # The page's engine alone under node reads the folder's scripts: no one file there.
        forms = []
        if i % 4 == 1:
            forms = other_forms(vemoc, folder, twips, env, pairs, engine != "node")
        pagetest.add_test_mode(out)
        for _ in range(3):
            r = rng.random()
            start = None
            if r < 0.25:
                start = rng.choice(list(sizes))
            elif r < 0.3:
                start = rng.choice([0, 13, 101, "x", 2])
            text = events(rng, sizes, scenes, twips or 15)
            jobs.append((folder, "folder", out, pairs, twips, text, start))
            for form, page, form_pairs in forms:
                jobs.append((folder, form, page, form_pairs, twips, text, start))

    # Cases that chance seldom makes: many clicks at one instant are no loop; entry jumps that
    # come back are; a timer of 0 that comes back is.
    folder = os.path.join(work, "fixed")
    os.mkdir(folder)
    for n in (1, 2, 3, 4):
        pagetest.write_bmp(os.path.join(folder, "p%d.bmp" % n), 8, 8, lambda x, y: (9, 9, 9))
    pagetest.write_project(os.path.join(folder, "s.vem"), {
        1: ("p1.bmp", {1: (1, "", 0, 0, 8, 8, 1)}),
        2: ("p2.bmp", {0: (1, "", 0, 0, 0, 0, 3)}),
        3: ("p3.bmp", {0: (1, "", 0, 0, 0, 0, 2)}),
        4: ("p4.bmp", {1: (1, "", 0, 0, 8, 8, 4), 11: (1, "", 0, 0, 0, 0, 4)}),
    })
    pairs = pagetest.publish(vemoc, os.path.join(folder, "s.vem"), os.path.join(folder, "out"),
                             None, env)
    pagetest.add_test_mode(os.path.join(folder, "out"))
    for text, start in (("; ".join(["click 1,1"] * 1100), None), ("", 2),
                        ("wait 0; click 2,2; wait 1", 4), ("press 1,1; wait 5; release 9,9", 1)):
        jobs.append((folder, "folder", os.path.join(folder, "out"), pairs, None, text, start))

    failures = []
    reader = readers.make(engine)
    try:
        if reader.workers > 1:
            with concurrent.futures.ThreadPoolExecutor(max_workers=reader.workers) as pool:
                results = list(pool.map(lambda j: check(reader, vemoc, *j), jobs))
        else:
            # A reader of one worker stays on the thread that made it.
            results = [check(reader, vemoc, *j) for j in jobs]
    finally:
        reader.close()
    for job, fault in zip(jobs, results):
        if fault:
            failures.append((job, fault))
    for (folder, form, _, _, twips, text, start), fault in failures[:10]:
        print("%s as %s (twips %s, from %s, events %r):\n%s\n"
              % (folder, form, twips, start, text, fault))
    forms = {}
    for job in jobs:
        forms[job[1]] = forms.get(job[1], 0) + 1
    print("%s: %d plays of %d scenarios compared (seed %d; %s), %d differ; plays with %s"
          % (engine, len(jobs), count, seed,
             ", ".join("%s %d" % (k, v) for k, v in sorted(forms.items())), len(failures),
             ", ".join("%s %d" % (k.rstrip(":"), v) for k, v in sorted(SEEN.items()))))
    if failures:
        print("the scenarios are kept in " + work)
        return 1
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
