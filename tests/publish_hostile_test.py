"""Hostile output folders through the real vemoc publish, one row each: links planted where the
page's files and folders go, a cache of links, a folder another publish holds, leftovers of a
run broken off, sounds that the test play refuses, long sounds that must not be held in memory.
After every row nothing outside the output folder has changed (its tree is hashed before and
after), no temporary file is left, and the message says what happened. Then vemoc is killed at
each of its renames in turn, and the folder must hold the old page or the new one, whole.
Usage: publish_hostile_test.py VEMOC"""

import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "page"))
import pagetest  # noqa: E402

VEMOC = os.path.abspath(sys.argv[1])
failed = []


def tree(root):
    """Every entry under root: its kind, link target or content digest."""
    out = {}
    for folder, dirs, files in os.walk(root):
        for name in sorted(dirs + files):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            if os.path.islink(path):
                out[rel] = "link " + os.readlink(path)
            elif os.path.isdir(path):
                out[rel] = "folder"
            else:
                with open(path, "rb") as f:
                    out[rel] = hashlib.sha256(f.read()).hexdigest()
    return out


def leftovers(root):
    return [os.path.join(f, n) for f, _, names in os.walk(root) for n in names
            if n.startswith(".vemo-save-") and n.endswith(".tmp")]


def wave_header(data_bytes, rate=8000, channels=1, bits=8):
    block = channels * bits // 8
    return (b"RIFF" + struct.pack("<I", 36 + data_bytes) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * block, block, bits) +
            b"data" + struct.pack("<I", data_bytes))


def sparse_wave(path, data_bytes, **format):
    """A PCM WAVE of silence whose data the file system does not store."""
    with open(path, "wb") as f:
        f.write(wave_header(data_bytes, **format))
        f.truncate(44 + data_bytes)


def vemoc(work, *args, env=None):
    """Runs vemoc in work with a cache of its own: (status, stderr, peak resident KiB)."""
    run_env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
    run_env.update(env or {})
    with tempfile.TemporaryFile() as err:
        child = subprocess.Popen([VEMOC] + list(args), stdout=subprocess.DEVNULL, stderr=err,
                                 cwd=work, env=run_env)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        err.seek(0)
        return child.returncode, err.read().decode(errors="replace"), usage.ru_maxrss


def check(name, ok, detail=""):
    print(("ok    " if ok else "FAIL  ") + name + ("" if ok else ": " + detail))
    if not ok:
        failed.append(name)


def page_files(site):
    """The files the page in site names, index.html first; None when it names one missing."""
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        page = f.read()
    named = re.findall(r'(?:src|href)="([^"]+)"', page)
    scripts = [n for n in named if n.startswith("scenario-")]
    if len(scripts) != 1:
        return None
    with open(os.path.join(site, scripts[0]), encoding="utf-8") as f:
        named += re.findall(r'"((?:pictures|sounds)/[0-9a-f]{16}\.[a-z0-9]+)"', f.read())
    return named if all(os.path.isfile(os.path.join(site, n)) for n in named) else None


def scenario(work, name, picture_colour, title, sound=None):
    pagetest.write_bmp(os.path.join(work, name + ".bmp"), 32, 24, lambda x, y: picture_colour)
    zones = {1: (1, "", 0, 0, 200, 200, 1)}
    if sound:
        zones[0] = (3, sound, 0, 0, 0, 0, 1)
    pagetest.write_project(os.path.join(work, name + ".vem"), {1: (name + ".bmp", zones)},
                           title=title)


def row(name):
    def wrap(body):
        work = tempfile.mkdtemp(prefix="vemo-hostile-out-")
        try:
            outside = os.path.join(work, "outside")
            os.makedirs(outside)
            with open(os.path.join(outside, "bashrc"), "w") as f:
                f.write("the user's own\n")
            scenario(work, "a", (200, 0, 0), "A", sound="a.wav")
            pagetest.write_wav(os.path.join(work, "a.wav"), 200)
            scenario(work, "b", (0, 0, 200), "B")
            before = [tree(outside)]

            def settled():
                """What the row set up outside is the state to keep from here on."""
                before[0] = tree(outside)
            body(work, outside, settled)
            after = tree(outside)
            check(name + ": nothing outside changed", after == before[0],
                  "outside differs: %s" % sorted(set(after.items()) ^ set(before[0].items())))
            check(name + ": no temporary file left", not leftovers(work), str(leftovers(work)))
        except AssertionError as e:
            check(name, False, str(e))
        finally:
            shutil.rmtree(work, ignore_errors=True)
        return body
    return wrap


def expect(cond, what):
    if not cond:
        raise AssertionError(what)


@row("links where the page's files go are replaced as links")
def links_in_place(work, outside, settled):
    site = os.path.join(work, "site")
    status, err, _ = vemoc(work, "publish", "a.vem", "-o", "site")
    expect(status == 0, err)
    other = os.path.join(outside, "other-page")
    shutil.copytree(site, other)
    for name in os.listdir(site):
        if name in ("index.html",) or name.startswith(("scenario-", "player-")):
            os.remove(os.path.join(site, name))
            os.symlink(os.path.join(outside, "bashrc"), os.path.join(site, name))
    shutil.rmtree(os.path.join(site, "sounds"))
    os.symlink(os.path.join(other, "sounds"), os.path.join(site, "sounds"))
    settled()
    status, err, _ = vemoc(work, "publish", "b.vem", "-o", "site")
    expect(status == 0, err)
    expect(not os.path.islink(os.path.join(site, "index.html")), "index.html is still a link")
    expect(page_files(site) is not None, "the page names a file that is missing")


@row("pictures/ a link: a republish makes its own folder and removes nothing there")
def linked_folder(work, outside, settled):
    site = os.path.join(work, "site")
    expect(vemoc(work, "publish", "a.vem", "-o", "site")[0] == 0, "first publish")
    shutil.move(os.path.join(site, "pictures"), os.path.join(outside, "pictures"))
    os.symlink(os.path.join(outside, "pictures"), os.path.join(site, "pictures"))
    settled()
    status, err, _ = vemoc(work, "publish", "b.vem", "-o", "site")
    expect(status == 0, err)
    expect(os.path.isdir(os.path.join(site, "pictures")) and
           not os.path.islink(os.path.join(site, "pictures")), "pictures/ is not a folder")
    expect(page_files(site) is not None, "the page names a file that is missing")


@row("-o given as a link to a folder is followed once")
def output_link(work, outside, settled):
    real = os.path.join(work, "real")
    os.makedirs(real)
    os.symlink(real, os.path.join(work, "linked"))
    status, err, _ = vemoc(work, "publish", "a.vem", "-o", "linked")
    expect(status == 0, err)
    expect(os.path.islink(os.path.join(work, "linked")), "the link itself was replaced")
    expect(page_files(real) is not None, "the page is not in the folder the link names")


@row("a WAVE is published with its sound only, and missing folders above the output are made")
def wave_metadata(work, outside, settled):
    with open(os.path.join(work, "a.wav"), "rb") as f:
        plain = f.read()
    info = b"LIST" + struct.pack("<I", 28) + b"INFOIART" + struct.pack("<I", 16) + \
        b"C:\\Users\\author\0"
    with open(os.path.join(work, "a.wav"), "wb") as f:
        f.write(plain[:4] + struct.pack("<I", len(plain) - 8 + len(info)) + plain[8:12] + info +
                plain[12:])
    status, err, _ = vemoc(work, "publish", "a.vem", "-o", "deep/er/site")
    expect(status == 0, err)
    sounds = os.path.join(work, "deep", "er", "site", "sounds")
    [published] = os.listdir(sounds)
    with open(os.path.join(sounds, published), "rb") as f:
        expect(f.read() == plain, "the published WAVE is not the sound alone")


@row("a published file changed by hand is written again, whatever publishing remembers")
def tampered(work, outside, settled):
    expect(vemoc(work, "publish", "a.vem", "-o", "site")[0] == 0, "first publish")
    expect(vemoc(work, "publish", "a.vem", "-o", "fresh")[0] == 0, "second folder")
    sounds = os.path.join(work, "site", "sounds")
    [name] = os.listdir(sounds)
    with open(os.path.join(sounds, name), "ab") as f:
        f.write(b"tampered")
    status, err, _ = vemoc(work, "publish", "a.vem", "-o", "site")
    expect(status == 0, err)
    expect(tree(os.path.join(work, "site")) == tree(os.path.join(work, "fresh")),
           "the folder is not the fresh page")


@row("a marker that is a link does not make a folder ours")
def marker_link(work, outside, settled):
    expect(vemoc(work, "publish", "a.vem", "-o", os.path.join(outside, "page"))[0] == 0,
           "publish outside")
    site = os.path.join(work, "site")
    os.makedirs(site)
    os.symlink(os.path.join(outside, "page", ".vemo-published"),
               os.path.join(site, ".vemo-published"))
    os.symlink(os.path.join(outside, "page", "index.html"), os.path.join(site, "index.html"))
    settled()
    status, err, _ = vemoc(work, "publish", "b.vem", "-o", "site")
    expect(status == 2 and "ほかのファイルがある" in err, "status %d: %s" % (status, err))


@row("a cache of links is neither read nor written through")
def cache_links(work, outside, settled):
    scenario(work, "m", (9, 9, 9), "M", sound=None)
    pagetest.write_midi(os.path.join(work, "song.mid"), [(60, 0, 480)])
    pagetest.write_project(os.path.join(work, "m.vem"),
                           {1: ("m.bmp", {0: (2, "song.mid", 0, 0, 0, 0, 1)})})
    expect(vemoc(work, "publish", "m.vem", "-o", "site")[0] == 0, "first publish")
    cache = os.path.join(work, "cache")
    for folder, _, names in os.walk(cache):
        for name in names:
            os.remove(os.path.join(folder, name))
            os.symlink(os.path.join(outside, "bashrc"), os.path.join(folder, name))
    status, err, _ = vemoc(work, "publish", "m.vem", "-o", "again")
    expect(status == 0, err)
    expect(page_files(os.path.join(work, "again")) is not None, "the page is not whole")


@row("a folder another publish holds is refused with a message")
def locked(work, outside, settled):
    site = os.path.join(work, "site")
    os.makedirs(site)
    holder = subprocess.Popen(["flock", site, "sleep", "30"])
    try:
        for _ in range(100):
            if subprocess.run(["flock", "-n", site, "true"]).returncode != 0:
                break
        status, err, _ = vemoc(work, "publish", "a.vem", "-o", "site")
    finally:
        holder.kill()
        holder.wait()
    expect(status == 2 and "別の書き出し" in err, "status %d: %s" % (status, err))
    expect(os.listdir(site) == [], "something was written: %s" % os.listdir(site))


@row("leftovers of a run broken off are removed")
def leftover_files(work, outside, settled):
    expect(vemoc(work, "publish", "a.vem", "-o", "site")[0] == 0, "first publish")
    for sub in ("", "sounds", "pictures"):
        with open(os.path.join(work, "site", sub, ".vemo-save-abc123.tmp"), "w") as f:
            f.write("half")
    status, err, _ = vemoc(work, "publish", "b.vem", "-o", "site")
    expect(status == 0, err)


@row("sounds the test play refuses are refused, saying why")
def refused_sounds(work, outside, settled):
    cases = [
        ("flac.wav", b"fLaC\x00\x00\x00\x22" + bytes(64), "WAVEファイルではありません"),
        ("midi.wav", open(os.path.join(work, "a.wav"), "rb").read()[:0] +
         b"MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x04\x00\xff\x2f\x00",
         "WAVEファイルではありません"),
        ("long.wav", None, "音が長すぎます"),
    ]
    for name, data, reason in cases:
        path = os.path.join(work, name)
        if data is None:
            sparse_wave(path, 100 << 20)  # 3.6 hours at 8 kHz
        else:
            with open(path, "wb") as f:
                f.write(data)
        scenario(work, "s", (1, 2, 3), "S", sound=name)
        status, err, _ = vemoc(work, "publish", "s.vem", "-o", "site")
        expect(status == 2 and reason in err, "%s: status %d: %s" % (name, status, err))
        expect(not os.path.exists(os.path.join(work, "site")), name + ": a folder was made")
        status, out, _ = vemoc(work, "check", "s.vem")
        expect(status != 0, name + ": vemoc check says nothing")


@row("long sounds are streamed: memory stays below one material")
def long_sounds(work, outside, settled):
    zones = {0: (3, "w0.wav", 0, 0, 0, 0, 1)}
    for i in range(3):
        sparse_wave(os.path.join(work, "w%d.wav" % i), 200 << 20, rate=48000, channels=2,
                    bits=16)
        if i:
            zones[i] = (3, "w%d.wav" % i, 0, 0, 100 * i, 100 * i, 1)
    pagetest.write_project(os.path.join(work, "long.vem"), {1: ("a.bmp", zones)})
    status, err, peak = vemoc(work, "publish", "long.vem", "-o", "site")
    expect(status == 0, err)
    expect(peak is not None and peak < 420 * 1024, "peak resident memory %s KiB" % peak)
    expect(page_files(os.path.join(work, "site")) is not None, "the page is not whole")
    # Encoded as MP3 as they are read, too.
    status, err, peak = vemoc(work, "publish", "--lossy", "long.vem", "-o", "lossy")
    expect(status == 0, err)
    expect(peak is not None and peak < 420 * 1024, "lossy: peak resident memory %s KiB" % peak)
    # The three are the same silence, published once.
    sounds = os.listdir(os.path.join(work, "lossy", "sounds"))
    expect(len(sounds) == 1 and sounds[0].endswith(".mp3"), "lossy: %s" % sounds)


def renames_killed():
    """vemoc killed at its first, second, ... rename: the folder holds the old page or the new
    one, whole, each time."""
    if not shutil.which("strace"):
        print("skipped: killed at each rename: strace is missing")
        return
    work = tempfile.mkdtemp(prefix="vemo-hostile-kill-")
    try:
        scenario(work, "a", (200, 0, 0), "A", sound="a.wav")
        pagetest.write_wav(os.path.join(work, "a.wav"), 200)
        scenario(work, "b", (0, 0, 200), "B")
        expect_pages = {}
        for name in ("a", "b"):
            status, err, _ = vemoc(work, "publish", name + ".vem", "-o", "fresh-" + name)
            assert status == 0, err
            with open(os.path.join(work, "fresh-" + name, "index.html"), "rb") as f:
                expect_pages[f.read()] = name
        old = os.path.join(work, "fresh-a")
        seen = set()
        for n in range(1, 40):
            site = os.path.join(work, "site")
            shutil.rmtree(site, ignore_errors=True)
            shutil.copytree(old, site, symlinks=True)
            # The leak checker cannot run under a tracer.
            env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"),
                       ASAN_OPTIONS="detect_leaks=0")
            run = subprocess.run(
                ["strace", "-f", "-o", "/dev/null", "-e",
                 "inject=rename,renameat,renameat2:signal=KILL:when=%d" % n,
                 VEMOC, "publish", "b.vem", "-o", site],
                capture_output=True, env=env, cwd=work, timeout=300)
            if run.returncode not in (0, -9, 137):
                print(run.stderr.decode(errors="replace"))
            with open(os.path.join(site, "index.html"), "rb") as f:
                which = expect_pages.get(f.read())
            whole = page_files(site) is not None
            check("killed at rename %d: the %s page, whole" % (n, which or "mixed"),
                  which is not None and whole, "index.html is of neither page or names a "
                  "missing file")
            seen.add(which)
            if run.returncode == 0:
                break
        check("killed at each rename: both pages seen", seen == {"a", "b"}, str(seen))
        # The next publish tidies what the broken one left.
        status, err, _ = vemoc(work, "publish", "b.vem", "-o", "site")
        check("after the kills a publish tidies the folder",
              status == 0 and not leftovers(work) and
              sorted(os.listdir(os.path.join(work, "site"))) ==
              sorted(os.listdir(os.path.join(work, "fresh-b"))),
              err + str(sorted(os.listdir(os.path.join(work, "site")))))
    finally:
        shutil.rmtree(work, ignore_errors=True)


renames_killed()
print("%d failed" % len(failed))
sys.exit(1 if failed else 0)
