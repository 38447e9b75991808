// The test play's sound through SDL's disk audio driver, which writes what would be heard.
#include "platform/sound.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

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
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    int16_t sample;
    std::memcpy(&sample, raw.data() + i, 2);
    if (sample > 300 || sample < -300) ++loud;
  }
  return loud;
}

class DiskSound : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  // Plays for a while in real time, as the driver writes, then closes the device.
  std::string Written(bool (PlaySound::*play)(const std::string&, std::string*),
                      const std::string& file) {
    {
      PlaySound sound;
      std::string why;
      EXPECT_TRUE((sound.*play)(file, &why)) << file << ": " << why;
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
    return ReadBytes(out);
  }

  TempDir dir;
  std::string out = dir.File("out.raw");
};

TEST_F(DiskSound, MidiPlaysAsMusicThroughTheGeneralMidiFont) {
  ASSERT_FALSE(PlaySound::SoundFont().empty()) << "timgm6mb-soundfont is not installed";
  std::string raw = Written(&PlaySound::PlayMusic, kExamples + "/theme.mid");
  EXPECT_GT(raw.size(), 44100u * 4 / 2) << "less than half a second was written";
  EXPECT_GT(Audible(raw), 4410) << "silence";
}

TEST_F(DiskSound, WavePlaysAsAnEffect) {
  std::string raw = Written(&PlaySound::PlayEffect, kExamples + "/door.wav");
  EXPECT_GT(Audible(raw), 441) << "silence";
}

TEST_F(DiskSound, WhatCannotBePlayedSaysWhyAndLeavesTheRestPlaying) {
  WriteBytes(dir.File("text.wav"), "not a sound\n");
  PlaySound sound;
  std::string why;
  ASSERT_TRUE(sound.PlayMusic(kExamples + "/theme.mid", &why)) << why;
  struct Case {
    bool (PlaySound::*play)(const std::string&, std::string*);
    std::string file;
  } cases[] = {
      {&PlaySound::PlayEffect, dir.File("text.wav")},
      {&PlaySound::PlayEffect, dir.File("missing.wav")},
      {&PlaySound::PlayMusic, dir.File("missing.mid")},
      {&PlaySound::PlayMusic, ""},
  };
  for (const Case& c : cases) {
    why.clear();
    EXPECT_FALSE((sound.*c.play)(c.file, &why)) << c.file;
    EXPECT_FALSE(why.empty()) << c.file;
  }
  EXPECT_TRUE(sound.PlayEffect(kExamples + "/click.wav", &why)) << why;
}

TEST(Sound, WithoutAnAudioDeviceEverySoundSaysSo) {
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  PlaySound sound;
  std::string music_why, effect_why;
  EXPECT_FALSE(sound.PlayMusic(kExamples + "/theme.mid", &music_why));
  EXPECT_FALSE(sound.PlayEffect(kExamples + "/click.wav", &effect_why));
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_NE(music_why.find("no audio device"), std::string::npos) << music_why;
  EXPECT_EQ(effect_why, music_why);
}

}  // namespace
}  // namespace vemo
