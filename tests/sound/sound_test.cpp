// The test play's sound player, through SDL's disk audio driver, which writes what would be
// heard, and on hostile files.
#include "sound/sound.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "support/tempdir.h"

namespace vemo {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::string kExamples = VEMO_SOURCE_DIR "/examples";

// Samples (16-bit) clearly above the noise floor in what the driver wrote.
long Audible(const std::string& raw) {
  long loud = 0;
  // Steps by whole samples, and the bound leaves out an odd last byte: 5 bytes give two samples,
  // at 0 and 2.
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    int16_t sample;
    // Copied rather than cast, since the bytes of a string need not be aligned for a 16-bit read.
    std::memcpy(&sample, raw.data() + i, 2);
    if (sample > 300 || sample < -300) ++loud;
  }
  return loud;
}

// A player with its own engine, and every outcome it told.
struct Recorded {
  Recorded() : player([] { return CreateSdlSoundEngine(); }) {
    player.SetListener([this](const SoundOutcome& o) {
      // The listener can run on a thread of the player while the test reads the list, so both
      // sides take this lock.
      std::lock_guard<std::mutex> lock(mutex);
      outcomes.push_back(o);
    });
  }
  std::vector<SoundOutcome> Outcomes() {
    // Waits up to 20 seconds, so that every requested sound has its outcome. It is an EXPECT
    // because gtest's ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(player.WaitIdle(20000));
    std::lock_guard<std::mutex> lock(mutex);
    return outcomes;
  }
  SoundPlayer player;
  std::mutex mutex;
  std::vector<SoundOutcome> outcomes;
};

class DiskSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before a test body creates its player, so the engine finds the disk driver and its
    // output path when it opens the audio.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  // Plays for a while in real time, as the driver writes, then closes the device.
  std::string Written(bool music, const std::string& file) {
    {
      // Lives in an inner block so that the player is destroyed, and the device with it, before
      // the output is read.
      Recorded sound;
      music ? sound.player.PlayMusic(file) : sound.player.PlayEffect(file);
      std::vector<SoundOutcome> told = sound.Outcomes();
      EXPECT_EQ(told.size(), 1u);
      if (!told.empty()) {
        EXPECT_EQ(told[0].Fault, SoundFault::None) << file;
      }
      // The outcome has already arrived, so loading time does not eat into these 1.2 seconds of
      // playing.
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
    return ReadBytes(out);
  }

  TempDir dir;
  // Must stay declared after dir, because members are initialised in that order and the path is
  // built from it.
  std::string out = dir.File("out.raw");
};

TEST_F(DiskSound, MidiPlaysAsMusicThroughTheGeneralMidiFont) {
  std::string raw = Written(true, kExamples + "/theme.mid");
  // One second is 44100 frames of 4 bytes, or 176,400 bytes, so the bound is 88,200. The 1.2
  // seconds of playing leave a wide margin.
  EXPECT_GT(raw.size(), 44100u * 4 / 2) << "less than half a second was written";
  EXPECT_GT(Audible(raw), 4410) << "silence";
}

TEST_F(DiskSound, WavePlaysAsAnEffect) {
  std::string raw = Written(false, kExamples + "/door.wav");
  EXPECT_GT(Audible(raw), 441) << "silence";
}

TEST_F(DiskSound, TheFontIsLoadedOnceAndEachFileOnceWhateverThePlays) {
  // The same bytes under another name: the player is expected to count it as a file of its own.
  std::filesystem::copy_file(kExamples + "/theme.mid", dir.File("other.mid"));
  Recorded sound;
  for (int play = 0; play < 3; ++play) {
    sound.player.StopAll();
    sound.player.PlayMusic(kExamples + "/theme.mid");
    sound.player.PlayEffect(kExamples + "/click.wav");
    sound.player.PlayMusic(dir.File("other.mid"));
    // Each round finishes before the next one calls StopAll, which would otherwise drop loads
    // still waiting.
    ASSERT_TRUE(sound.player.WaitIdle(20000));
  }
  EXPECT_EQ(sound.player.FontLoads(), 1);
  // Nine plays, but three paths: theme.mid, click.wav and other.mid.
  EXPECT_EQ(sound.player.FileLoads(), 3);
  // A file changed on the disk is read again.
  WriteBytes(dir.File("other.mid"), ReadBytes(kExamples + "/theme.mid") + std::string(7, '\0'));
  sound.player.PlayMusic(dir.File("other.mid"));
  std::vector<SoundOutcome> told = sound.Outcomes();
  EXPECT_EQ(sound.player.FileLoads(), 4);
  // Three rounds of three sounds and the one after the rewrite. A sound served from memory still
  // reports its outcome.
  EXPECT_EQ(told.size(), 10u);
  for (const SoundOutcome& o : told) EXPECT_EQ(o.Fault, SoundFault::None) << o.Path;
}

TEST_F(DiskSound, ALoadHeldBackHoldsNothingElseAndIsDroppedWhenStopped) {
  Recorded sound;
  // One sound is played to the end of its loading first, so that opening the audio device does not
  // count in the 100 ms measured below.
  sound.player.PlayEffect(kExamples + "/click.wav");
  ASSERT_EQ(sound.Outcomes().size(), 1u);
  sound.player.HoldLoads(true);
  const auto start = std::chrono::steady_clock::now();
  sound.player.PlayMusic(kExamples + "/theme.mid");
  // StopAll returns the number of the session it begins. The outcomes of later sounds carry it,
  // which is how a listener tells them from sounds asked for before the stop.
  const uint64_t session = sound.player.StopAll();
  sound.player.PlayEffect(kExamples + "/door.wav");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  // Idle does not mean loaded while loads are held: the wait succeeds although door.wav has not
  // been read yet.
  ASSERT_TRUE(sound.player.WaitIdle(5000)) << "the halt waits for no load";
  sound.player.HoldLoads(false);
  std::vector<SoundOutcome> told = sound.Outcomes();
  ASSERT_EQ(told.size(), 2u) << "the music asked for before the stop never starts";
  EXPECT_EQ(told[1].Session, session);
  EXPECT_EQ(told[1].Path, kExamples + "/door.wav");
  // The only MIDI was dropped before it was loaded, and the two WAVE files need no font.
  EXPECT_EQ(sound.player.FontLoads(), 0);
}

// 100,000 notes at one instant; the sound of silence named as another kind; and so on.
std::string DenseMidi() {
  std::string track;
  // The length is given explicitly because the bytes contain zeros, which would end a plain C
  // string at once.
  for (int i = 0; i < 100000; ++i) track += std::string("\x00\x90\x40\x40\x00\x80\x40\x00", 8);
  track += std::string("\x00\xFF\x2F\x00", 4);
  // The track length, stored with its highest byte first: 100,000 times 8 bytes plus 4 is 800,004,
  // or 00 0C 35 04. That is well below the 8 MB limit, so the refusal is for density and not for
  // size.
  const uint32_t n = static_cast<uint32_t>(track.size());
  return std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk", 18) + char(n >> 24) + char(n >> 16) +
         char(n >> 8) + char(n) + track;
}

TEST_F(DiskSound, HostileFilesAreRefusedWithTheirReasonAndTheRestPlays) {
  const std::string midi_as_wave(
      "MThd\0\0\0\x06\0\0\0\x01\0\x01MTrk\0\0\0\x16\0\xFF\x51\x03\xFF\xFF"
      "\xFF\0\x90\x40\x40\xFF\xFF\xFF\x7F\x80\x40\0\0\xFF\x2F\0",
      44);
  WriteBytes(dir.File("bomb.wav"), midi_as_wave);
  WriteBytes(dir.File("text.wav"), "not a sound\n");
  WriteBytes(dir.File("wave.mid"), ReadBytes(kExamples + "/click.wav"));
  WriteBytes(dir.File("dense.mid"), DenseMidi());
  // Opening a FIFO to read normally blocks until a writer comes, and none does here. A player that
  // simply opened it would hang and the wait for idle would run out.
  ASSERT_EQ(::mkfifo(dir.File("fifo.mid").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.File("fifo.wav").c_str(), 0600), 0);
  // The two devices never reach an end of file, so they must be refused by kind before anyone
  // tries to read them whole.
  std::filesystem::create_symlink("/dev/zero", dir.File("z.mid"));
  std::filesystem::create_symlink("/dev/urandom", dir.File("random.wav"));
  {
    int fd = ::open(dir.File("huge.mid").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // The LL suffix matters: 4 << 30 does not fit a 32-bit int.
    ASSERT_EQ(::ftruncate(fd, 4LL << 30), 0);  // sparse: 4 GB without a block
    ::close(fd);
  }
  struct Case {
    bool music;
    std::string file;
    SoundFault fault;
  } cases[] = {
      {false, "bomb.wav", SoundFault::NotWave},     {false, "text.wav", SoundFault::NotWave},
      {false, "missing.wav", SoundFault::NotFound}, {true, "missing.mid", SoundFault::NotFound},
      {true, "wave.mid", SoundFault::NotMidi},      {true, "dense.mid", SoundFault::TooDense},
      {true, "fifo.mid", SoundFault::NotRegular},   {false, "fifo.wav", SoundFault::NotRegular},
      {true, "z.mid", SoundFault::NotRegular},      {false, "random.wav", SoundFault::NotRegular},
      {true, "huge.mid", SoundFault::TooLarge},
  };
  // One player takes all the files, between two good sounds, so a refusal that stopped or delayed
  // the player would show in the last outcome.
  Recorded sound;
  sound.player.PlayMusic(kExamples + "/theme.mid");
  for (const Case& c : cases)
    c.music ? sound.player.PlayMusic(dir.File(c.file)) : sound.player.PlayEffect(dir.File(c.file));
  sound.player.PlayEffect(kExamples + "/click.wav");
  std::vector<SoundOutcome> told = sound.Outcomes();
  ASSERT_EQ(told.size(), std::size(cases) + 2);
  EXPECT_EQ(told.front().Fault, SoundFault::None);
  EXPECT_EQ(told.back().Fault, SoundFault::None) << "a sound after them all plays";
  // Outcomes come in the order of the requests, music and effects mixed. The opening theme takes
  // index 0, so case i is found at i + 1.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(told[i + 1].Path, dir.File(cases[i].file));
    EXPECT_EQ(told[i + 1].Fault, cases[i].fault) << cases[i].file;
  }
  // Refers to the last case, huge.mid: with 11 cases it is told[11]. A case added after it would
  // move this check to the wrong file.
  EXPECT_EQ(told[std::size(cases)].Detail, "8 MBまで");
}

TEST(Sound, WithoutAnAudioDeviceEverySoundSaysSo) {
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  // Declared outside the block so that the outcomes outlive the player, which is gone before the
  // driver variable is unset.
  std::vector<SoundOutcome> told;
  {
    Recorded sound;
    sound.player.PlayMusic(kExamples + "/theme.mid");
    // The file does not exist either, yet NoDevice is expected: the missing device takes
    // precedence over faults of the file.
    sound.player.PlayEffect(kExamples + "/missing.wav");
    told = sound.Outcomes();
  }
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(told.size(), 2u);
  for (const SoundOutcome& o : told) EXPECT_EQ(o.Fault, SoundFault::NoDevice) << o.Path;
}

// An engine that plays nothing and notes, for each font load and each decode, the disk priority
// of the thread that did it.
struct Noted {
  std::mutex mutex;
  // Counts the calls of the factory; one player must create one engine, however many steps it
  // runs.
  int engines = 0;
  std::vector<int> font_io, decode_io;
};

// Linux has this system call without a C library wrapper. Its arguments, 1 and 0, ask for the
// calling thread, so it must run on the thread that does the load.
int ThreadIoPriority() { return static_cast<int>(::syscall(SYS_ioprio_get, 1, 0)); }
// The class is found by shifting the priority right by 13 bits: 24576 >> 13 is 3, the idle class.
constexpr int kIdleIo = 3;  // the class of a disk priority, in its top bits

class NotingEngine : public SoundEngine {
 public:
  explicit NotingEngine(Noted* noted) : noted_(noted) {}
  bool Open(std::string*) override { return true; }
  std::string FontPath() override { return "font.sf2"; }
  bool LoadFont(const std::string&, std::string*) override {
    std::lock_guard<std::mutex> lock(noted_->mutex);
    noted_->font_io.push_back(ThreadIoPriority());
    return true;
  }
  bool DecodeWave(std::string_view, DecodedWave* out, std::string*) override {
    std::lock_guard<std::mutex> lock(noted_->mutex);
    noted_->decode_io.push_back(ThreadIoPriority());
    // Hands back a non-empty wave of silence, so the player has decoded data to pass on.
    out->assign(64, 0);
    return true;
  }
  void StartMusic(std::string_view) override {}
  void StartEffect(std::shared_ptr<const DecodedWave>) override {}
  void HaltAll() override {}
  void ThreadEnds() override {}
  long long LogLinesDropped() override { return 0; }

 private:
  // Not owned. The tests declare the Noted before the player, so it is destroyed after the engine
  // that writes to it.
  Noted* noted_;
};

TEST(Sound, APreloadLoadsOnceAtALowPriorityAndTheSoundsAfterItFindItDone) {
  struct Case {
    const char* name;
    std::vector<char> steps;  // p: Preload(false), P: Preload(true), m: a MIDI, w: a WAVE
    int font_loads;
    bool font_preloaded;  // the font was loaded by the preload, at its priority
  };
  // The font may be loaded by a preload with the font or by the first MIDI, whichever comes first,
  // and never twice. In p, w, m the preload leaves the font out, so the MIDI loads it at normal
  // priority; in m, P, p it is there already and the preloads add nothing.
  const Case cases[] = {
      {"the font with a MIDI", {'P', 'm', 'w'}, 1, true},
      {"without it the first MIDI loads it", {'p', 'w', 'm'}, 1, false},
      {"twice is once", {'P', 'P', 'm'}, 1, true},
      {"after the sounds, nothing", {'m', 'P', 'p'}, 1, false},
      {"a WAVE needs no font", {'w', 'p', 'w'}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Noted noted;
    std::vector<SoundOutcome> told;
    std::mutex mutex;
    SoundPlayer player([&noted]() -> std::unique_ptr<SoundEngine> {
      {
        std::lock_guard<std::mutex> lock(noted.mutex);
        ++noted.engines;
      }
      return std::make_unique<NotingEngine>(&noted);
    });
    player.SetListener([&](const SoundOutcome& o) {
      std::lock_guard<std::mutex> lock(mutex);
      told.push_back(o);
    });
    int sounds = 0;
    for (char step : c.steps) {
      if (step == 'p' || step == 'P') player.Preload(step == 'P');
      if (step == 'm') player.PlayMusic(kExamples + "/theme.mid");
      if (step == 'w') player.PlayEffect(kExamples + "/door.wav");
      // Counts only the plays, as a preload reports no outcome: P, m, w must give two.
      sounds += step == 'm' || step == 'w';
      // Each step done before the next, so that a preload after a sound comes after it.
      ASSERT_TRUE(player.WaitIdle(20000));
    }
    // Ends the player before the lists are read, because the lines below read them without their
    // locks.
    player.Quit(-1);
    EXPECT_EQ(noted.engines, 1);
    EXPECT_EQ(player.FontLoads(), c.font_loads);
    ASSERT_EQ(told.size(), static_cast<std::size_t>(sounds));
    for (const SoundOutcome& o : told) EXPECT_EQ(o.Fault, SoundFault::None) << o.Path;
    ASSERT_EQ(noted.font_io.size(), static_cast<std::size_t>(c.font_loads));
    if (c.font_loads == 1) {
      // The shift binds tighter than the comparison, so this asks whether the load ran in the idle
      // class and compares that answer with the case.
      EXPECT_EQ(noted.font_io[0] >> 13 == kIdleIo, c.font_preloaded);
    }
    // The loader thread is back at its own priority for the sounds.
    for (int io : noted.decode_io) EXPECT_NE(io >> 13, kIdleIo);
  }
}

// A sound asked for while a preload waits is not lost, and a stop does not drop the preload.
TEST(Sound, APreloadHeldBackOutlivesAStopAndTheSoundAfterItPlays) {
  Noted noted;
  SoundPlayer player([&noted] { return std::make_unique<NotingEngine>(&noted); });
  std::vector<SoundOutcome> told;
  std::mutex mutex;
  player.SetListener([&](const SoundOutcome& o) {
    std::lock_guard<std::mutex> lock(mutex);
    told.push_back(o);
  });
  // Held before the preload is asked for, so the preload is certain to be still waiting when the
  // stop arrives.
  player.HoldLoads(true);
  player.Preload(true);
  const uint64_t session = player.StopAll();
  player.PlayMusic(kExamples + "/theme.mid");
  ASSERT_TRUE(player.WaitIdle(5000));
  EXPECT_EQ(player.FontLoads(), 0) << "still held";
  player.HoldLoads(false);
  ASSERT_TRUE(player.WaitIdle(20000));
  player.Quit(-1);
  // The music finds the font the preload brought in, so there is one load and not two.
  EXPECT_EQ(player.FontLoads(), 1);
  ASSERT_EQ(noted.font_io.size(), 1u);
  EXPECT_EQ(noted.font_io[0] >> 13, kIdleIo) << "loaded by the preload";
  // The single outcome is the music's; the preload reports nothing to the listener.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].Session, session);
  EXPECT_EQ(told[0].Fault, SoundFault::None);
}

}  // namespace
}  // namespace vemo
