// vemoc through the real executable: exit statuses, messages and files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>

#include "support/tempdir.h"

namespace {

using vemo::testing::ReadBytes;
using vemo::testing::TempDir;
using vemo::testing::WriteBytes;

const std::string kFixtures = VEMO_FIXTURES;

struct Outcome {
  int status;
  std::string out, err;
};

class Vemoc : public ::testing::Test {
 protected:
  // Runs vemoc in the temporary folder; arguments are ours and need only simple quoting.
  Outcome vemoc(const std::string& args) {
    std::string command = "cd '" + dir.path() + "' && '" VEMOC "' " + args + " >'" +
                          dir.File(".out") + "' 2>'" + dir.File(".err") + "'";
    int raw = std::system(command.c_str());
    Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(dir.File(".out")),
                ReadBytes(dir.File(".err"))};
    std::filesystem::remove(dir.File(".out"));
    std::filesystem::remove(dir.File(".err"));
    return run;
  }
  void Copy(const std::string& fixture) {
    std::filesystem::copy_file(kFixtures + "/" + fixture, dir.File(fixture));
  }
  static int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

  TempDir dir;
};

TEST_F(Vemoc, GenerateWritesTheScriptNextToTheProject) {
  Copy("sample.vem");
  Outcome run = vemoc("generate sample.vem");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string script = ReadBytes(dir.File("sample.MRL"));
  EXPECT_TRUE(script.starts_with("// Created by VEMO95.9\r\n"));
  EXPECT_NE(script.find("isInRect( 10,  20,  100,  70)"), std::string::npos);

  run = vemoc("--twips 12 generate -o out/other.MRL sample.vem");
  EXPECT_EQ(run.status, 2) << "the folder out does not exist";
  EXPECT_NE(run.err.find("out/other.MRL"), std::string::npos) << run.err;
  std::filesystem::create_directory(dir.File("out"));
  run = vemoc("generate --twips 12 -o out/other.MRL sample.vem");
  EXPECT_EQ(run.status, 0) << run.err;
  // 150 twips at 15 are 10 pixels, read back at 12 twips per pixel as 120 twips: still 10.
  EXPECT_NE(ReadBytes(dir.File("out/other.MRL")).find("isInRect( 10,  20,  100,  70)"),
            std::string::npos);
}

TEST_F(Vemoc, GenerateReportsFaultyJumpsOneLineEachAndStillWrites) {
  Copy("faulty.vem");
  Outcome run = vemoc("generate faulty.vem");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "vemoc: ｖＥｍｏエラー: シーン 1のゾーン 0のジャンプ先がありません。\n"
            "vemoc: ｖＥｍｏエラー: シーン 1のゾーン 2のジャンプ先がありません。\n");
  EXPECT_TRUE(ReadBytes(dir.File("faulty.MRL")).ends_with("    }\r\n  }\r\n}\r\n"));
}

TEST_F(Vemoc, GenerateWritesNothingWhenItCannot) {
  Copy("nopicture1.vem");
  WriteBytes(dir.File("bad.vem"), "(Vemo)*\r\n\"\"\r\n");
  WriteBytes(dir.File("other.txt"), "hello\r\n");
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"generate nopicture1.vem",
       "ｖＥｍｏより: シーン１に画像がないと、Miralが生成できません。\n"},
      {"generate bad.vem", "壊れて"},
      {"generate other.txt", "VEMOより: ｖＥｍｏ用のファイルではありません。\n"},
      {"generate missing.vem", "No such file"},
      {"generate", "usage"},
      {"generate a.vem b.vem", "usage"},
      {"--twips 0 generate nopicture1.vem", "--twips"},
      {"--twips x generate nopicture1.vem", "--twips"},
      {"frobnicate", "unknown command"},
  };
  for (const Case& c : cases) {
    Outcome run = vemoc(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.args;
  }
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 3) << "something was written";
}

TEST_F(Vemoc, HelpAndVersion) {
  for (const char* args : {"--help", "generate --help", "check --help", "export --help",
                           "import --help", "--version"}) {
    Outcome run = vemoc(args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_FALSE(run.out.empty()) << args;
  }
  EXPECT_TRUE(vemoc("--version").out.starts_with("vemoc "));
}

TEST_F(Vemoc, CheckListsEveryProblemWithSceneAndZone) {
  for (const char* name : {"one.bmp", "two.bmp", "four.bmp", "song.mid", "click.wav"})
    WriteBytes(dir.File(name), "x");
  // Scene 1 reaches 2; 3 and 4 are unreachable; 3's picture is missing; zone 1 of scene 2 has an
  // empty rectangle; zone 2 plays a WAVE file as MIDI; zone 3 jumps to the empty scene 9; the
  // timer of scene 2 waits 705 (47 pixels of 15 twips); scene 4 plays a missing MIDI file.
  WriteBytes(
      dir.File("p.vem"),
      "(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n 1 \r\n\".\",\"click.wav\"\r\n\".\",\"song.mid\"\r\n"
      " 1 ,\".\",\"one.bmp\"\r\n-1 , 1 ,\"\",\"\", 0 , 0 , 10 , 10 , 2 \r\n"
      " 2 ,\".\",\"two.bmp\"\r\n-1 , 4 ,\"\",\"\", 10 , 0 , 10 , 10 , 1 \r\n"
      "-2 , 2 ,\".\",\"click.wav\", 0 , 0 , 10 , 10 , 1 \r\n"
      "-3 , 1 ,\"\",\"\", 0 , 0 , 10 , 10 , 9 \r\n"
      "-11 , 4 ,\"\",\"\", 47 , 0 , 0 , 0 , 1 \r\n"
      " 3 ,\".\",\"three.bmp\"\r\n"
      " 4 ,\".\",\"four.bmp\"\r\n 0 , 2 ,\".\",\"gone.mid\", 0 , 0 , 0 , 0 , 1 \r\n 9999 \r\n");
  Outcome run = vemoc("check p.vem");
  EXPECT_EQ(run.status, 1);
  const std::string expected[] = {
      "設定: ゾーン外のクリック音がWAVEファイルではありません: " + dir.File("song.mid"),
      "シーン 2 ゾーン 1: クリックする矩形が空です。",
      "シーン 2 ゾーン 2: 素材がMIDIファイルではありません: " + dir.File("click.wav"),
      "シーン 2 ゾーン 3: ジャンプ先のシーン 9がありません。",
      "シーン 2 ゾーン 11: 待ち時間の値 705が 1 から 600 の範囲にありません。",
      "シーン 3: 画像が見つかりません: " + dir.File("three.bmp"),
      "シーン 3: シーン 1からどのジャンプでも来られません。",
      "シーン 4: シーン 1からどのジャンプでも来られません。",
      "シーン 4 ゾーン 0: 素材が見つかりません: " + dir.File("gone.mid"),
  };
  for (const std::string& line : expected)
    EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << line << "\n---\n" << run.out;
  EXPECT_EQ(Lines(run.out), static_cast<int>(std::size(expected))) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir.File("p.vem")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("p.MRL")));
}

TEST_F(Vemoc, CheckIsQuietOnASoundScenarioAndFailsOnAnUnreadableOne) {
  for (const char* name : {"one.bmp", "two.bmp"}) WriteBytes(dir.File(name), "x");
  WriteBytes(dir.File("ok.vem"),
             "(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n 1 \r\n\"\",\"\"\r\n\"\",\"\"\r\n"
             " 1 ,\".\",\"one.bmp\"\r\n-11 , 1 ,\"\",\"\", 4 , 0 , 0 , 0 , 2 \r\n"
             " 2 ,\".\",\"two.bmp\"\r\n-1 , 1 ,\"\",\"\", 0 , 0 , 10 , 10 , 1 \r\n 9999 \r\n");
  Outcome run = vemoc("check ok.vem");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");

  WriteBytes(
      dir.File("bad.vem"),
      "(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n 1 \r\n\"\",\"\"\r\n\"\",\"\"\r\n 200 ,\"\",\"x\"\r\n");
  run = vemoc("check bad.vem");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("8行目: シーン番号 200が"), std::string::npos) << run.out;
  EXPECT_EQ(vemoc("check missing.vem").status, 2);
}

TEST_F(Vemoc, ExportThenImportGivesTheSameProjectFileBack) {
  Copy("sample.vem");
  Copy("faulty.vem");
  // A NEC-row character that UTF-8 cannot give back byte for byte, beside one with a 0x5C trail.
  WriteBytes(
      dir.File("nec.vem"),
      "(Vemo)*\r\n\"\x87\x90\x83\x5c\"\r\n\"a,b\"\r\n\"\"\r\n 0 "
      "\r\n\"C:\\\",\"z.wav\"\r\n\"\",\"\"\r\n"
      " 100 ,\"C:\\\x95\x5c\",\"p.bmp\"\r\n-10 , 7 ,\"\",\"\",-5 , 0 , 3 , 4 ,-2 \r\n 9999 \r\n");
  for (const char* name : {"sample.vem", "faulty.vem", "nec.vem"}) {
    Outcome run = vemoc(std::string("export ") + name);
    ASSERT_EQ(run.status, 0) << name << run.err;
    WriteBytes(dir.File("x.json"), run.out);
    run = vemoc("import x.json back.vem");
    ASSERT_EQ(run.status, 0) << name << run.err;
    EXPECT_EQ(ReadBytes(dir.File("back.vem")), ReadBytes(dir.File(name))) << name;
  }
  Outcome run = vemoc("export sample.vem");
  EXPECT_TRUE(run.out.starts_with("{\n  \"settings\": {\n    \"title\": \"サンプル\""))
      << run.out.substr(0, 80);
}

TEST_F(Vemoc, TheSampleScenarioIsSoundAndGivesItsCheckedInScript) {
  const std::string examples = VEMO_SOURCE_DIR "/examples";
  Outcome run = vemoc("check '" + examples + "/sample.vem'");
  EXPECT_EQ(run.status, 0) << run.out;
  run = vemoc("generate -o sample.MRL '" + examples + "/sample.vem'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir.File("sample.MRL")), ReadBytes(examples + "/sample.MRL"));
}

TEST_F(Vemoc, ImportRefusesWhatAProjectFileCannotHold) {
  WriteBytes(dir.File("old.vem"), "old");
  struct Case {
    std::string json, message;
  };
  const Case cases[] = {
      {R"({"settings": {"title": "say \"hi\""}})", "settings.title"},
      {R"({"settings": {"comment": "a\nb"}})", "settings.comment"},
      {R"({"settings": {"creator": "😀"}})", "CP932"},
      {R"({"scenes": [{"number": 101, "picture": {"name": "a.bmp"}}]})", "scenes[0].number"},
      {R"({"scenes": [{"number": 1, "picture": {"name": ""}}]})", "scenes[0].picture"},
      {R"({"scenes": [{"number": 1, "picture": {"name": "a.bmp"}, "zones": [{"slot": 12, "command": 1}]}]})",
       "scenes[0].zones[0].slot"},
      {R"({"scenes": [{"number": 1, "picture": {"name": "a.bmp"}, "zones": [{"slot": 1, "command": 1, "rect": [0, 0, 40000, 1]}]}]})",
       "rect[2]"},
      {R"({"scenes": [{"number": 1, "picture": {"name": "a\"b.bmp"}}]})", "picture.name"},
      {R"({"scenes": [{"number": 1, "picture": {"name": {"cp932": "4"}}}]})", "16進数"},
      {R"([1, 2])", "オブジェクト"},
      {R"({"settings": )", "not valid JSON"},
  };
  for (const Case& c : cases) {
    WriteBytes(dir.File("in.json"), c.json);
    Outcome run = vemoc("import in.json old.vem");
    EXPECT_EQ(run.status, 2) << c.json;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.json << "\n" << run.err;
    EXPECT_EQ(ReadBytes(dir.File("old.vem")), "old") << c.json;
  }
}

TEST_F(Vemoc, PlayPrintsTheSampleAsItsScriptWouldPlayIt) {
  std::filesystem::copy_file(VEMO_SOURCE_DIR "/examples/sample.vem", dir.File("sample.vem"));
  auto shown = [this](std::string out) {
    for (std::size_t at; (at = out.find(dir.path())) != std::string::npos;)
      out.replace(at, dir.path().size(), "DIR");
    return out;
  };
  // Misses, a WAVE zone, a zone jump after the zone sound, timers within waits, a press in one
  // scene released in the next.
  Outcome run = vemoc(
      "play --events 'click 200,200; click 160,50; wait 1000; click 15,15; wait 2000; "
      "click 140,30; click 115,55; wait 500; click 20,20; click 20,140; press 10,10; wait 3000; "
      "release 20,20; wait 12000' sample.vem");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(shown(run.out), ReadBytes(kFixtures + "/sample-play.txt"));

  // The stored waiting time is scaled by the twips factor as the zones are: 4 pixels are 6 s
  // at 15 and 4.8 s at 12.
  run = vemoc("play --from 3 --events 'wait 10000' sample.vem");
  EXPECT_EQ(shown(run.out), "0 scene 3\n0 midi \"DIR/chime.mid\"\n6000 scene 4\n") << run.err;
  run = vemoc("play --twips 12 --from 3 --events 'wait 10000' sample.vem");
  EXPECT_EQ(shown(run.out), "0 scene 3\n0 midi \"DIR/chime.mid\"\n4800 scene 4\n") << run.err;
}

TEST_F(Vemoc, PlayRefusesWhatItCannotPlay) {
  Copy("nopicture1.vem");
  struct Case {
    std::string args, message;
  } cases[] = {
      {"play --events 'wait 1' nopicture1.vem", "シーン１に画像がないと、Miralが生成できません。"},
      {"play --from 3 --events 'wait 1' nopicture1.vem", "シーン 3に画像がない"},
      {"play --events 'wait 1' missing.vem", "missing.vem"},
      {"play --events 'wait 1; jump 2' nopicture1.vem", "jump 2"},
      {"play --from 101 --events '' nopicture1.vem", "--from"},
      {"play nopicture1.vem", "usage: vemoc play"},
  };
  for (const Case& c : cases) {
    Outcome run = vemoc(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
  }
  Outcome run = vemoc("play --from 2 --events '' nopicture1.vem");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 10), "0 scene 2\n");
}

}  // namespace
