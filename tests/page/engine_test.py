#!/usr/bin/env python3
"""The page's engine under node, without a browser, on the cases of the desktop play engine's own
test and on the sample scenario: each published with the real vemoc, its trace held to the one
written here and to vemoc play's on the same events.

usage: engine_test.py VEMOC EXAMPLES_DIR FIXTURES_DIR"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

import pagetest
import readers

JUMP, MIDI, WAVE, END = 1, 2, 3, 4
RECT = [0, 0, 150, 150]  # twips: 0 to 10 pixels at 15 twips per pixel


def rect(command, material="", jump=1):
    return (command, material, RECT, jump)


def entry(command, material="", jump=1):
    return (command, material, [0, 0, 0, 0], jump)


def timer(tenths, command, material="", jump=1):
    return (command, material, [tenths, 0, 0, 0], jump)


# (what, settings, scenes {n: {slot: zone}}, events, trace or its last line, twips, from)
CASES = [
    ("zones fire in slot order until a jump leaves the scene", {},
     {1: {4: rect(WAVE, "b.wav"), 1: rect(WAVE, "a.wav"), 2: rect(MIDI, "m.mid"), 3: rect(JUMP, "", 2)},
      2: {}},
     "click 5,5", '0 scene 1\n0 wave "a.wav"\n0 midi "m.mid"\n0 scene 2\n'),
    ("two zones both hit, each after the zone sound; a WAVE zone without it",
     {"zoneSound": "zone.wav"}, {1: {1: rect(MIDI, "m.mid"), 2: rect(WAVE, "b.wav")}},
     "click 1,1", '0 scene 1\n0 wave "zone.wav"\n0 midi "m.mid"\n0 wave "b.wav"\n'),
    ("the out-of-zone sound only when no zone is hit, also in a scene without zones",
     {"zoneSound": "zone.wav", "outOfZoneSound": "miss.wav"}, {1: {1: rect(JUMP, "", 2)}, 2: {}},
     "click 50,50; click 5,5; click 5,5",
     '0 scene 1\n0 wave "miss.wav"\n0 wave "zone.wav"\n0 scene 2\n0 wave "miss.wav"\n'),
    ("left and top edges are inside, right and bottom outside, at 15 twips per pixel", {},
     {1: {1: (WAVE, "a.wav", [150, 150, 300, 300], 1)}},
     "click 10,10; click 19,19; click 20,10; click 10,20; click 9,10; click 10,9",
     '0 scene 1\n0 wave "a.wav"\n0 wave "a.wav"\n'),
    ("edges are the twips divided as real numbers, at 12 twips per pixel", {},
     {1: {1: (WAVE, "a.wav", [0, 0, 1335, 1335], 1)}},
     "click 111,111; click 111.25,0; click 111.2,111.2; click 0,111.25",
     '0 scene 1\n0 wave "a.wav"\n0 wave "a.wav"\n', 12),
    ("a faulty jump does nothing and the testing goes on; the click was in a zone",
     {"zoneSound": "zone.wav", "outOfZoneSound": "miss.wav"},
     {1: {0: entry(JUMP, "", 0), 1: rect(JUMP, "", 7), 2: rect(JUMP, "", 101), 3: rect(WAVE, "a.wav"),
          11: timer(5, JUMP, "", -3)}},
     "click 1,1; wait 1000", '0 scene 1\n0 wave "zone.wav"\n0 wave "zone.wav"\n0 wave "a.wav"\n'),
    ("a timer fires once, at the end of a wait too; a jump cancels it and re-entry restarts it", {},
     {1: {1: rect(JUMP, "", 1), 11: timer(10, WAVE, "a.wav")}},
     "wait 999; wait 1; wait 5000; click 1,1; wait 600; click 1,1; wait 999; wait 1",
     '0 scene 1\n1000 wave "a.wav"\n6000 scene 1\n6600 scene 1\n7600 wave "a.wav"\n'),
    ("timers fire in time order within one wait, each stamped with its own time", {},
     {1: {11: timer(15, JUMP, "", 2)}, 2: {11: timer(30, END)}},
     "wait 10000; click 1,1", "0 scene 1\n1500 scene 2\n4500 end\n"),
    ("a timer of 0 or less fires in the next wait, not before", {},
     {1: {1: rect(WAVE, "a.wav"), 11: timer(-5, JUMP, "", 2)},
      2: {1: rect(WAVE, "b.wav"), 11: timer(0, MIDI, "m.mid")}},
     "click 1,1; wait 0; click 1,1; wait 0",
     '0 scene 1\n0 wave "a.wav"\n0 scene 2\n0 midi "m.mid"\n0 wave "b.wav"\n'),
    ("music goes on across scenes until another replaces it", {},
     {1: {0: entry(MIDI, "m.mid"), 11: timer(1, JUMP, "", 2)}, 2: {11: timer(1, JUMP, "", 3)},
      3: {0: entry(MIDI, "n.mid")}},
     "wait 500", '0 scene 1\n0 midi "m.mid"\n100 scene 2\n200 scene 3\n200 midi "n.mid"\n'),
    ("an end stops the testing and the play; nothing happens after it",
     {"zoneSound": "zone.wav", "outOfZoneSound": "miss.wav"},
     {1: {1: rect(END), 2: rect(WAVE, "a.wav"), 11: timer(1, WAVE, "b.wav")}},
     "click 1,1; wait 1000; click 50,50", '0 scene 1\n0 wave "zone.wav"\n0 end\n'),
    ("an entry end ends before the timer starts", {},
     {1: {0: entry(JUMP, "", 2)}, 2: {0: entry(END), 11: timer(1, WAVE, "b.wav")}},
     "wait 1000", "0 scene 1\n0 scene 2\n0 end\n"),
    ("the press flag belongs to the play: a release in the next scene completes the click",
     {"outOfZoneSound": "miss.wav"},
     {1: {11: timer(1, JUMP, "", 2)}, 2: {1: rect(WAVE, "a.wav")}},
     "release 50,50; press 50,50; press 1,1; wait 100; release 1,1; release 1,1",
     '0 scene 1\n100 scene 2\n100 wave "a.wav"\n'),
    ("a play may start in any scene with a picture", {}, {1: {}, 4: {0: entry(WAVE)}},
     "", '0 scene 4\n0 wave ""\n', 15, 4),
    # Loops that never wait stop after a thousand entries at one instant: the last line.
    ("an entry jump to its own scene", {}, {1: {0: entry(JUMP, "", 1)}}, "", "0 loop 1"),
    ("a chain of entry jumps, named without the scenes that led into it", {},
     {1: {0: entry(JUMP, "", 4)}, 4: {0: entry(JUMP, "", 3)}, 3: {0: entry(JUMP, "", 4)}},
     "", "0 loop 3 4"),
    ("a timer of 0 that comes back, after a click at a later instant", {},
     {1: {1: rect(JUMP, "", 2)}, 2: {11: timer(0, JUMP, "", 3)},
      3: {0: entry(MIDI, "m.mid"), 11: timer(0, JUMP, "", 2)}},
     "wait 700; click 1,1; wait 1", "700 loop 2 3"),
    ("a loop that waits is no loop", {},
     {1: {11: timer(1, JUMP, "", 2)}, 2: {11: timer(1, JUMP, "", 1)}},
     "wait 300000", "300000 scene 1"),
    ("nor are clicks, each the player's; entry jumps count from the click", {},
     {1: {1: rect(JUMP, "", 2)}, 2: {0: entry(JUMP, "", 3)}, 3: {1: rect(JUMP, "", 1)}},
     "click 1,1;" * 1200 + "wait 5", "0 scene 1"),
    ("the clock stops at its end, before a timer due after it", {},
     {1: {1: rect(JUMP, "", 2)}, 2: {1: rect(JUMP, "", 1), 11: timer(1, JUMP, "", 1)}},
     "wait 9007199254740941; click 1,1; wait 50; click 1,1",
     "0 scene 1\n9007199254740941 scene 2\n9007199254740991 scene 1\n"),
]

# The events the reader takes, and those it refuses, each named in the message.
GOOD_EVENTS = " click 10,20;press 1.5, 2 ; release -3,4;wait 1500;; "
BAD_EVENTS = ["wait -5", "wait 1.5", "click 10", "click x,1", "jump 3", "wait",
              "wait 9223372036854775808", "wait 9007199254740991"]

# The sample's events of vemoc's own test, whose trace is tests/fixtures/sample-play.txt.
SAMPLE_EVENTS = ("click 200,200; click 160,50; wait 1000; click 15,15; wait 2000; click 140,30; "
                 "click 115,55; wait 500; click 20,20; click 20,140; press 10,10; wait 3000; "
                 "release 20,20; wait 12000")


def file_of(folder, name):
    return {"dir": folder, "name": name} if name else {"dir": "", "name": ""}


def make_case(vemoc, folder, settings, scenes, twips):
    """Imports the case's scenario into folder/s.vem and publishes it: (page, pairs)."""
    document = {"settings": {key: file_of(folder, value) for key, value in settings.items()},
                "scenes": []}
    for n in sorted(scenes):
        zones = [{"slot": slot, "command": command, "material": file_of(folder, material),
                  "rect": r, "jump": jump}
                 for slot, (command, material, r, jump) in sorted(scenes[n].items())]
        document["scenes"].append({"number": n, "picture": file_of(folder, "p.bmp"), "zones": zones})
    with open(os.path.join(folder, "s.json"), "w", encoding="utf-8") as f:
        json.dump(document, f)
    project = os.path.join(folder, "s.vem")
    run = subprocess.run([vemoc, "import"] + (["--twips", str(twips)] if twips else []) +
                         [os.path.join(folder, "s.json"), project],
                         capture_output=True)
    if run.returncode != 0:
        raise AssertionError("vemoc import: " + run.stderr.decode(errors="replace"))
    page = os.path.join(folder, "out")
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(folder, "..", "cache"))
    return page, pagetest.publish(vemoc, project, page, twips, env)


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    vemoc, examples, fixtures = sys.argv[1:]
    reader = readers.make("node")
    work = tempfile.mkdtemp(prefix="vemo-engine-")
    faults = []
    try:
        materials = os.path.join(work, "materials")
        os.mkdir(materials)
        pagetest.write_bmp(os.path.join(materials, "p.bmp"), 64, 64, lambda x, y: (90, 120, 40))
        for i, name in enumerate(("a.wav", "b.wav", "zone.wav", "miss.wav")):
            pagetest.write_wav(os.path.join(materials, name), 40 + 20 * i, tone=300 + 50 * i)
        pagetest.write_midi(os.path.join(materials, "m.mid"), [(60, 0, 120)])
        pagetest.write_midi(os.path.join(materials, "n.mid"), [(64, 0, 120)])

        def compare(what, page, pairs, project, events, start, twips, expected):
            got = reader.trace(page, pagetest.fragment(events, start))
            played, refusal = pagetest.play(vemoc, project, events, start, twips)
            if isinstance(got, str) or played is None:
                faults.append("%s: node: %s; vemoc play: %s" % (what, got, played or refusal))
                return
            played = pagetest.map_names(played, pairs)
            if got != played:
                faults.append("%s: node and vemoc play differ:\n  %s\n  %s" % (what, got[-4:], played[-4:]))
            if expected is not None:
                expected = pagetest.map_names(expected, pairs)
                if got[-len(expected):] != expected:
                    faults.append("%s: node ends %s, not %s" % (what, got[-4:], expected))

        for i, case in enumerate(CASES):
            what, settings, scenes, events, trace = case[:5]
            twips = case[5] if len(case) > 5 else None
            start = case[6] if len(case) > 6 else None
            folder = os.path.join(work, "c%02d" % i)
            shutil.copytree(materials, folder)
            page, pairs = make_case(vemoc, folder, settings, scenes, twips)
            pagetest.add_test_mode(page)
            named = []
            for line in trace.rstrip("\n").split("\n"):
                kind, _, name = line.partition(' "')
                named.append(kind + ' "' + os.path.join(folder, name) if name[:-1] else line)
            compare(what, page, pairs, os.path.join(folder, "s.vem"), events, start, twips, named)

        # The reader of the events, on the first case's page.
        page, project = os.path.join(work, "c00", "out"), os.path.join(work, "c00", "s.vem")
        got = reader.trace(page, pagetest.fragment(GOOD_EVENTS))
        if isinstance(got, str) or any(line.startswith("error:") for line in got):
            faults.append("the page refuses %r: %s" % (GOOD_EVENTS, got))
        for bad in BAD_EVENTS:
            events = "wait 1; " + bad
            got = reader.trace(page, pagetest.fragment(events))
            played, _ = pagetest.play(vemoc, project, events)
            if played is not None or isinstance(got, str) or len(got) != 1 or \
                    not got[0].startswith("error: events: ") or bad not in got[0]:
                faults.append("%r: node %s, vemoc play %s" % (bad, got, played))

        # The sample, against vemoc's own golden trace.
        sample = os.path.join(work, "sample")
        shutil.copytree(examples, sample)
        project = os.path.join(sample, "sample.vem")
        page = os.path.join(sample, "out")
        pairs = pagetest.publish(vemoc, project, page,
                                 env=dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache")))
        pagetest.add_test_mode(page)
        with open(os.path.join(fixtures, "sample-play.txt"), encoding="utf-8") as f:
            golden = [line.replace('"DIR/', '"' + sample + "/") for line in f.read().splitlines()]
        compare("the sample", page, pairs, project, SAMPLE_EVENTS, None, None, golden)
    finally:
        reader.close()
        shutil.rmtree(work, ignore_errors=True)
    for fault in faults:
        print(fault)
    print("%d cases, %d bad events and the sample under node: %d faults"
          % (len(CASES), len(BAD_EVENTS), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
