/*
 * Plays small scenarios built in memory and compares what happens with the expected lines. The
 * scripted plays go through Trace: ParseEvents reads the event text, PlayEvents feeds the result
 * to a new PlayEngine, and HappeningLine turns each happening into a line that begins with its
 * time in milliseconds. Another test calls Start, Pass, Press and Release itself, to reach the end
 * of the clock and to stop a play through its sink. Zone edges are in twips, clicks in pixels,
 * timers in tenths of a second and waits in milliseconds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "play/engine.h"
#include "play/trace.h"

namespace vemo {
namespace {

const FilePath kA{"/s", "a.wav"}, kB{"/s", "b.wav"}, kM{"/s", "m.mid"}, kN{"/s", "n.mid"};
const FilePath kZoneSound{"/s", "zone.wav"}, kMiss{"/s", "miss.wav"};

// A slot with a rectangle of 0..150 twips each way: 0 to 10 pixels at 15 twips per pixel.
Zone Rect(int16_t command, FilePath material = {}, int16_t jump = 1) {
  return {command, std::move(material), 0, 0, 150, 150, jump};
}
Zone Entry(int16_t command, FilePath material = {}, int16_t jump = 1) {
  return {command, std::move(material), 0, 0, 0, 0, jump};
}
// The delay takes the place of the left edge: a value of 15 fires 1500 ms after the scene is
// entered.
Zone Timer(int16_t tenths, int16_t command, FilePath material = {}, int16_t jump = 1) {
  return {command, std::move(material), tenths, 0, 0, 0, jump};
}

// Indexing a scene gives it a picture, without which a jump to it is faulty. That is why a bare
// s[2]; stands in the tables: it makes scene 2 a valid target.
struct Scenario {
  SceneArray scenes{};
  ScenarioSettings settings;
  Scene& operator[](int n) {
    scenes[n].Picture = {"/s", std::string("p").append(std::to_string(n)).append(".bmp")};
    return scenes[n];
  }
};

// Each call builds its own engine, so the clock starts at 0 and no press or timer carries over
// from an earlier play. An event list that cannot be read counts as a failure of the test.
std::string Trace(Scenario& s, const std::string& events, int twips = 15, int16_t start = 1) {
  std::vector<PlayEvent> parsed;
  std::string error;
  EXPECT_TRUE(ParseEvents(events, &parsed, &error)) << error;
  PlayEngine engine(s.scenes, s.settings, twips, twips);
  std::string out;
  for (const Happening& h : PlayEvents(engine, start, parsed)) out += HappeningLine(h) + "\n";
  return out;
}

TEST(Play, FollowsTheScriptClickByClickAndTimerByTimer) {
  struct Case {
    const char* what;
    std::function<void(Scenario&)> setup;
    const char* events;
    const char* trace;
    int twips = 15;
    int16_t start = 1;
  } cases[] = {
      {"zones fire in slot order until a jump leaves the scene",
       [](Scenario& s) {
         // The slots are filled out of order, yet 1, 2 and 3 fire in turn; the jump in 3 leaves
         // the scene before slot 4 is tested.
         s[1].Zones[4] = Rect(CMD_WAVE, kB);
         s[1].Zones[1] = Rect(CMD_WAVE, kA);
         s[1].Zones[2] = Rect(CMD_MIDI, kM);
         s[1].Zones[3] = Rect(CMD_JUMP, {}, 2);
         s[2];
       },
       "click 5,5", "0 scene 1\n0 wave \"/s/a.wav\"\n0 midi \"/s/m.mid\"\n0 scene 2\n"},
      {"two zones both hit, each after the zone sound; a WAVE zone without it",
       [](Scenario& s) {
         s.settings.ZoneSound = kZoneSound;
         s[1].Zones[1] = Rect(CMD_MIDI, kM);
         s[1].Zones[2] = Rect(CMD_WAVE, kB);
       },
       "click 1,1",
       "0 scene 1\n0 wave \"/s/zone.wav\"\n0 midi \"/s/m.mid\"\n0 wave \"/s/b.wav\"\n"},
      {"the out-of-zone sound only when no zone is hit, also in a scene without zones",
       [](Scenario& s) {
         s.settings.ZoneSound = kZoneSound;
         s.settings.OutOfZoneSound = kMiss;
         s[1].Zones[1] = Rect(CMD_JUMP, {}, 2);
         s[2];
       },
       "click 50,50; click 5,5; click 5,5",
       "0 scene 1\n0 wave \"/s/miss.wav\"\n0 wave \"/s/zone.wav\"\n0 scene 2\n"
       "0 wave \"/s/miss.wav\"\n"},
      {"left and top edges are inside, right and bottom outside, at 15 twips per pixel",
       [](Scenario& s) {
         s[1].Zones[1] = {CMD_WAVE, kA, 150, 150, 300, 300, 1};  // 10 to 20 pixels
       },
       "click 10,10; click 19,19; click 20,10; click 10,20; click 9,10; click 10,9",
       "0 scene 1\n0 wave \"/s/a.wav\"\n0 wave \"/s/a.wav\"\n"},
      {"edges are the twips divided as real numbers, at 12 twips per pixel",
       [](Scenario& s) {
         // 1335 / 12 is 111.25, so a click at 111 is inside and one at 111.25 outside. Division in
         // whole numbers would put the edge at 111 and lose the click at 111,111.
         s[1].Zones[1] = {CMD_WAVE, kA, 0, 0, 1335, 1335, 1};  // 0 to 111.25 pixels
       },
       "click 111,111; click 111.25,0; click 111.2,111.2; click 0,111.25",
       "0 scene 1\n0 wave \"/s/a.wav\"\n0 wave \"/s/a.wav\"\n", 12},
      {"a faulty jump does nothing and the testing goes on; the click was in a zone",
       [](Scenario& s) {
         s.settings.ZoneSound = kZoneSound;
         s.settings.OutOfZoneSound = kMiss;
         // The targets 0, 7, 101 and -3 are all unusable. The two zone jumps still play the zone
         // sound, the testing reaches slot 3, and the out-of-zone sound stays silent.
         s[1].Zones[ZONE_ON_ENTRY] = Entry(CMD_JUMP, {}, 0);
         s[1].Zones[1] = Rect(CMD_JUMP, {}, 7);  // scene 7 has no picture
         s[1].Zones[2] = Rect(CMD_JUMP, {}, 101);
         s[1].Zones[3] = Rect(CMD_WAVE, kA);
         s[1].Zones[ZONE_TIMER] = Timer(5, CMD_JUMP, {}, -3);
       },
       "click 1,1; wait 1000",
       "0 scene 1\n0 wave \"/s/zone.wav\"\n0 wave \"/s/zone.wav\"\n0 wave \"/s/a.wav\"\n"},
      {"a timer fires once, at the end of a wait too; a jump cancels it and re-entry restarts it",
       [](Scenario& s) {
         // A jump to its own scene is a re-entry. The clicks at 6000 and 6600 each restart the
         // 1000 ms, so the sound comes at 7600 and not at 7000.
         s[1].Zones[1] = Rect(CMD_JUMP, {}, 1);
         s[1].Zones[ZONE_TIMER] = Timer(10, CMD_WAVE, kA);
       },
       "wait 999; wait 1; wait 5000; click 1,1; wait 600; click 1,1; wait 999; wait 1",
       "0 scene 1\n1000 wave \"/s/a.wav\"\n6000 scene 1\n6600 scene 1\n7600 wave \"/s/a.wav\"\n"},
      {"timers fire in time order within one wait, each stamped with its own time",
       [](Scenario& s) {
         // One wait covers both timers: scene 2 is entered at 1500 and its 3000 ms count from
         // there, so the end comes at 4500.
         s[1].Zones[ZONE_TIMER] = Timer(15, CMD_JUMP, {}, 2);
         s[2].Zones[ZONE_TIMER] = Timer(30, CMD_END);
       },
       "wait 10000; click 1,1", "0 scene 1\n1500 scene 2\n4500 end\n"},
      {"a timer of 0 or less fires in the next wait, not before",
       [](Scenario& s) {
         s[1].Zones[1] = Rect(CMD_WAVE, kA);
         // Both timers fire in the first wait of 0: this one enters scene 2, whose timer is then
         // due at the same instant. The last wait adds nothing, because a timer fires once per
         // entry.
         s[1].Zones[ZONE_TIMER] = Timer(-5, CMD_JUMP, {}, 2);
         s[2].Zones[1] = Rect(CMD_WAVE, kB);
         s[2].Zones[ZONE_TIMER] = Timer(0, CMD_MIDI, kM);
       },
       "click 1,1; wait 0; click 1,1; wait 0",
       "0 scene 1\n0 wave \"/s/a.wav\"\n0 scene 2\n0 midi \"/s/m.mid\"\n0 wave \"/s/b.wav\"\n"},
      {"music goes on across scenes until another replaces it",
       [](Scenario& s) {
         s[1].Zones[ZONE_ON_ENTRY] = Entry(CMD_MIDI, kM);
         s[1].Zones[ZONE_TIMER] = Timer(1, CMD_JUMP, {}, 2);
         s[2].Zones[ZONE_TIMER] = Timer(1, CMD_JUMP, {}, 3);
         s[3].Zones[ZONE_ON_ENTRY] = Entry(CMD_MIDI, kN);
       },
       "wait 500",
       "0 scene 1\n0 midi \"/s/m.mid\"\n100 scene 2\n200 scene 3\n200 midi \"/s/n.mid\"\n"},
      {"an end stops the testing and the play; nothing happens after it",
       [](Scenario& s) {
         s.settings.ZoneSound = kZoneSound;
         s.settings.OutOfZoneSound = kMiss;
         s[1].Zones[1] = Rect(CMD_END);
         s[1].Zones[2] = Rect(CMD_WAVE, kA);
         s[1].Zones[ZONE_TIMER] = Timer(1, CMD_WAVE, kB);
       },
       "click 1,1; wait 1000; click 50,50", "0 scene 1\n0 wave \"/s/zone.wav\"\n0 end\n"},
      {"an entry end ends before the timer starts; a code outside 0 to 4 is an end",
       [](Scenario& s) {
         s[1].Zones[ZONE_ON_ENTRY] = Entry(CMD_JUMP, {}, 2);
         s[2].Zones[ZONE_ON_ENTRY] = Entry(9);
         s[2].Zones[ZONE_TIMER] = Timer(1, CMD_WAVE, kB);
       },
       "wait 1000", "0 scene 1\n0 scene 2\n0 end\n"},
      {"the press flag belongs to the play: a release in the next scene completes the click",
       [](Scenario& s) {
         s.settings.OutOfZoneSound = kMiss;
         // The first release has no press before it and does nothing. The timer moves the play to
         // scene 2 with the button still down, so the next release clicks there; the last one
         // finds the press used up.
         s[1].Zones[ZONE_TIMER] = Timer(1, CMD_JUMP, {}, 2);
         s[2].Zones[1] = Rect(CMD_WAVE, kA);
       },
       "release 50,50; press 50,50; press 1,1; wait 100; release 1,1; release 1,1",
       "0 scene 1\n100 scene 2\n100 wave \"/s/a.wav\"\n"},
      {"a play may start in any scene with a picture",
       [](Scenario& s) {
         s[1];
         s[4].Zones[ZONE_ON_ENTRY] = Entry(CMD_WAVE);
       },
       "", "0 scene 4\n0 wave \"\"\n", 15, 4},
  };
  for (const Case& c : cases) {
    Scenario s;
    c.setup(s);
    EXPECT_EQ(Trace(s, c.events, c.twips, c.start), c.trace) << c.what;
  }
}

TEST(Play, StopsALoopThatNeverWaitsAfterAThousandEntriesAtOneInstant) {
  struct Case {
    const char* what;
    std::function<void(Scenario&)> setup;
    const char* events;
    const char* last;
  } cases[] = {
      {"an entry jump to its own scene",
       [](Scenario& s) { s[1].Zones[ZONE_ON_ENTRY] = Entry(CMD_JUMP, {}, 1); }, "", "0 loop 1"},
      {"a chain of entry jumps, named without the scenes that led into it",
       [](Scenario& s) {
         // The scenes are entered as 1, 4, 3, 4, 3 and so on; 1 comes up once and is left out of
         // the loop line.
         s[1].Zones[ZONE_ON_ENTRY] = Entry(CMD_JUMP, {}, 4);
         s[4].Zones[ZONE_ON_ENTRY] = Entry(CMD_JUMP, {}, 3);
         s[3].Zones[ZONE_ON_ENTRY] = Entry(CMD_JUMP, {}, 4);
       },
       "", "0 loop 3 4"},
      {"a timer of 0 that comes back, after a click at a later instant",
       [](Scenario& s) {
         s[1].Zones[1] = Rect(CMD_JUMP, {}, 2);
         s[2].Zones[ZONE_TIMER] = Timer(0, CMD_JUMP, {}, 3);
         s[3].Zones[ZONE_ON_ENTRY] = Entry(CMD_MIDI, kM);
         s[3].Zones[ZONE_TIMER] = Timer(0, CMD_JUMP, {}, 2);
       },
       "wait 700; click 1,1; wait 1", "700 loop 2 3"},
  };
  for (const Case& c : cases) {
    Scenario s;
    c.setup(s);
    std::string trace = Trace(s, c.events);
    // The trace ends in a newline, so the search begins just before it. With a single line rfind
    // finds nothing, and npos + 1 wraps to 0, the start of the trace.
    std::size_t last_line = trace.rfind('\n', trace.size() - 2) + 1;
    EXPECT_EQ(trace.substr(last_line), std::string(c.last) + "\n") << c.what;
    // Every entry at the loop's instant is shown; earlier ones do not count.
    const std::string entry = std::string("\n")
                                  .append(trace, last_line, trace.find(' ', last_line) - last_line)
                                  .append(" scene ");
    // The added newline lets the first line match too, and the newline in the pattern keeps 700
    // from matching inside 1700.
    const std::string before = std::string("\n").append(trace, 0, last_line);
    int entries = 0;
    for (std::size_t at = before.find(entry); at != std::string::npos;
         at = before.find(entry, at + 1))
      ++entries;
    EXPECT_EQ(entries, PlayEngine::kMaxEntriesAtOneInstant) << c.what;
  }

  // A loop that waits is no loop: the count starts again at every instant.
  Scenario s;
  s[1].Zones[ZONE_TIMER] = Timer(1, CMD_JUMP, {}, 2);
  s[2].Zones[ZONE_TIMER] = Timer(1, CMD_JUMP, {}, 1);
  // 300000 ms at 100 ms a jump are 3000 entries, far more than a thousand but one per instant. The
  // number is even, so the play ends in scene 1.
  std::string trace = Trace(s, "wait 300000");
  EXPECT_EQ(trace.find("loop"), std::string::npos);
  EXPECT_TRUE(trace.ends_with("300000 scene 1\n")) << trace.substr(trace.size() - 40);

  // Nor are clicks: each one is the player's, so 1,200 of them at one instant count afresh, and
  // the entry jumps that a click starts count from that click.
  Scenario c;
  c[1].Zones[1] = Rect(CMD_JUMP, {}, 2);
  c[2].Zones[ZONE_ON_ENTRY] = Entry(CMD_JUMP, {}, 3);
  c[3].Zones[1] = Rect(CMD_JUMP, {}, 1);
  std::string clicks;
  for (int i = 0; i < 1200; ++i) clicks += "click 1,1;";
  // Odd clicks enter scenes 2 and 3, even ones scene 1, so 1200 clicks make 1800 entries at time 0
  // and end in scene 1.
  trace = Trace(c, clicks + "wait 5");
  EXPECT_EQ(trace.find("loop"), std::string::npos);
  EXPECT_TRUE(trace.ends_with("0 scene 2\n0 scene 3\n0 scene 1\n"))
      << trace.substr(trace.size() - 40);
}

TEST(Play, TheClockStopsAtItsEndAndTheSinkCanStopThePlay) {
  Scenario s;
  s[1].Zones[1] = Rect(CMD_JUMP, {}, 2);
  s[2].Zones[ZONE_TIMER] = Timer(1, CMD_JUMP, {}, 1);
  PlayEngine engine(s.scenes, s.settings, 15, 15);
  engine.Start(1);
  // This leaves 50 ms on the clock, less than the 100 ms of the timer in scene 2, so that timer
  // falls due beyond the end and does not fire.
  engine.Pass(PlayEngine::kMaxTime - 50);
  engine.Press(1, 1);
  EXPECT_EQ(engine.Release(1, 1).size(), 1u);
  // Adding INT64_MAX to the present time would overflow; the engine has to stop at kMaxTime, and
  // stay there the second time.
  for (int64_t ms : {INT64_MAX, INT64_MAX}) {
    EXPECT_EQ(engine.Pass(ms), std::vector<Happening>{});
    EXPECT_EQ(engine.Now(), PlayEngine::kMaxTime);
  }
  EXPECT_EQ(*engine.TimerDue(), PlayEngine::kMaxTime + 50);

  // A sink that says no ends the play at once, in the middle of a long wait.
  s[1].Zones[ZONE_TIMER] = Timer(1, CMD_JUMP, {}, 2);
  PlayEngine pingpong(s.scenes, s.settings, 15, 15);
  std::vector<Happening> taken;
  const HappeningSink three = [&](const Happening& h) {
    taken.push_back(h);
    return taken.size() < 3;
  };
  pingpong.Start(1, three);
  // The three happenings are scene 1 at the start, scene 2 at 100 ms and scene 1 at 200 ms. If the
  // refusal were ignored, the two timers would go on to the end of the clock.
  pingpong.Pass(PlayEngine::kMaxTime, three);
  EXPECT_EQ(taken.size(), 3u);
  EXPECT_TRUE(pingpong.Stopped());
  EXPECT_EQ(pingpong.Pass(1000), std::vector<Happening>{});
}

TEST(PlayEvents, ReadsTheListAndNamesAFaultyItem) {
  std::vector<PlayEvent> events;
  std::string error;
  ASSERT_TRUE(
      ParseEvents(" click 10,20;press 1.5, 2 ; release -3,4;wait 1500;; ", &events, &error));
  EXPECT_EQ(events, (std::vector<PlayEvent>{{PlayEvent::Click, 10, 20, 0},
                                            {PlayEvent::Press, 1.5, 2, 0},
                                            {PlayEvent::Release, -3, 4, 0},
                                            {PlayEvent::Wait, 0, 0, 1500}}));
  // The last value equals the end of the clock, so it fails because of the 1 ms waited before it;
  // the one before it is one more than an int64_t holds.
  for (const char* bad : {"wait -5", "wait 1.5", "click 10", "click x,1", "jump 3", "wait",
                          "wait 9223372036854775808", "wait 9007199254740991"}) {
    EXPECT_FALSE(ParseEvents(std::string("wait 1; ") + bad, &events, &error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
  // The waits may reach the clock's end, not pass it.
  EXPECT_TRUE(ParseEvents("wait 9007199254740990; click 1,1; wait 1", &events, &error));
  EXPECT_FALSE(ParseEvents("wait 9223372036854775807; wait 9223372036854775807", &events, &error));
  EXPECT_NE(error.find("9007199254740991 ms"), std::string::npos) << error;
}

}  // namespace
}  // namespace vemo
