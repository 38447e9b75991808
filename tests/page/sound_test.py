#!/usr/bin/env python3
"""The published sounds play in Chromium: a MIDI song as MP3 music (its length read back by the
browser within 0.5 s of the song's), an IMA ADPCM WAVE, which browsers do not play as it is,
as a sound effect once published, and a WAVE of 12 s as the effect, as it is and, published
with --lossy, as MP3.

usage: sound_test.py VEMOC"""

import os
import struct
import sys

import browser
import pagetest

SONG_SECONDS = 3.0  # four notes of a beat each at 80 beats a minute, the last one held
ADPCM_MS = 800
LONG_MS = 12000  # longer than --lossy keeps as WAVE


def make_project(folder):
    pagetest.write_bmp(os.path.join(folder, "s1.bmp"), 40, 30, lambda x, y: (90, 90, 160))
    beat = 480
    pagetest.write_midi(os.path.join(folder, "song.mid"),
                        [(60, 0, beat), (64, beat, beat), (67, 2 * beat, beat), (72, 3 * beat, beat)],
                        ticks_per_beat=beat, tempo_us=750000)
    pagetest.write_ima_adpcm_wav(os.path.join(folder, "adpcm.wav"), ADPCM_MS)
    pagetest.write_wav(os.path.join(folder, "long.wav"), LONG_MS)
    pagetest.write_project(os.path.join(folder, "sound.vem"), {
        1: ("s1.bmp", {0: (2, "song.mid", 0, 0, 0, 0, 1),
                       1: (3, "adpcm.wav", 0, 0, 20, 30, 1),
                       2: (3, "long.wav", 20, 0, 40, 30, 1)}),
    })


def wave_format(path):
    with open(path, "rb") as f:
        data = f.read(64)
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE" or data[12:16] != b"fmt ":
        return None
    return struct.unpack("<H", data[20:22])[0]


def played(b, which, what):
    """Waits until the element plays (its clock moves), then answers its length in seconds."""
    b.wait("(() => { const a = document.getElementById('%s');"
           " return a && !a.error && a.currentTime > 0.05 || (a && a.ended); })()" % which,
           timeout=15, what=what)
    return b.js("return document.getElementById('%s').duration" % which)


def play(out, pairs, lossy):
    """Plays the song, the ADPCM WAVE and the long WAVE of the page in out."""
    published = {os.path.basename(original): name for name, original in pairs}
    mp3, wav = published["song.mid"], published["adpcm.wav"]
    if not mp3.endswith(".mp3"):
        raise AssertionError("the MIDI song was published as %s" % mp3)
    fmt = wave_format(os.path.join(out, wav))
    if fmt not in (1, 3):
        raise AssertionError("the ADPCM WAVE was published as format %s, not PCM" % fmt)

    with browser.Browser(800, 600) as b:
        b.driver.get(pagetest.page_url(out))
        b.wait("document.getElementById('start')", what="the start screen")
        b.click_at(400, 300)
        length = played(b, "music", "the MP3 of the MIDI song")
        src = b.js("return document.getElementById('music').getAttribute('src')")
        if src != mp3:
            raise AssertionError("the music plays %s, not %s" % (src, mp3))
        if abs(length - SONG_SECONDS) > 0.5:
            raise AssertionError("the MP3 lasts %.3f s, the song %.3f s" % (length, SONG_SECONDS))
        print("ok: %s plays, %.3f s for a song of %.3f s" % (mp3, length, SONG_SECONDS))
        x, y = b.picture_point(10, 15)
        b.click_at(x, y)
        length = played(b, "effect", "the published ADPCM WAVE")
        if abs(length - ADPCM_MS / 1000) > 0.01:
            raise AssertionError("the WAVE lasts %.3f s, not %.3f s" % (length, ADPCM_MS / 1000))
        print("ok: %s (format %d) plays, %.3f s" % (wav, fmt, length))
        long_file = published["long.wav"]
        if not long_file.endswith(".mp3" if lossy else ".wav"):
            raise AssertionError("the long WAVE was published as %s" % long_file)
        x, y = b.picture_point(30, 15)
        b.click_at(x, y)
        b.wait("document.getElementById('effect').getAttribute('src') === '%s'" % long_file,
               what="the long WAVE as the effect")
        length = played(b, "effect", "the published long WAVE")
        if abs(length - LONG_MS / 1000) > 0.1:
            raise AssertionError("%s lasts %.3f s, not %.3f s" % (long_file, length, LONG_MS / 1000))
        print("ok: %s plays, %.3f s" % (long_file, length))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    browser.require_driver()
    for options in ((), ("--lossy",)):
        with pagetest.published_page(sys.argv[1], "sound", make_project, options) as (out, pairs):
            play(out, pairs, lossy=bool(options))
    return 0


if __name__ == "__main__":
    sys.exit(main())
