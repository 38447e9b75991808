// vemoc through the real executable: exit statuses, messages and files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "support/snapshot.h"
#include "support/tempdir.h"
#include "support/vemocrun.h"
#include "tests/support/golden.h"

namespace {

using vemo::testing::Golden;
using vemo::testing::ReadBytes;
using vemo::testing::Snapshot;
using vemo::testing::TempDir;
using vemo::testing::WriteBytes;

// Kept as a std::string, not a char pointer, because it is joined with + in Copy() and in the
// trace comparisons.
const std::string kFixtures = VEMO_FIXTURES;

using vemo::testing::Outcome;

// gtest builds a new fixture object for each TEST_F, so each test starts with its own folder and
// nothing one test writes can be seen by the next.
class Vemoc : public ::testing::Test {
 protected:
  // The arguments are one piece of shell text, not a list: tests quote parts of it and even
  // redirect stdin in it. File names in it are relative to dir, so a file placed with
  // dir.File("a") is named plainly as a.
  Outcome vemoc(const std::string& args) { return vemo::testing::RunVemoc(dir, args); }
  // Where a test holds vemoc's messages to the core's texts as they are, in Japanese.
  Outcome japanese(const std::string& args) {
    return vemo::testing::RunVemoc(dir, args, "VEMO_LANG=ja");
  }
  // copy_file without options throws when the target already exists, so a fixture can be copied
  // under its name once per test; a second copy ends the test with an exception.
  void Copy(const std::string& fixture) {
    std::filesystem::copy_file(kFixtures + "/" + fixture, dir.File(fixture));
  }
  // Counts line ends, not lines: a last line without '\n' is not counted. Comparing the result
  // with a number of expected messages therefore also checks that each one is terminated.
  static int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

  // Serves as the working folder of the runs and as the place the tests write to and read from;
  // its path also turns up in messages, which is why some tests strip or replace it.
  TempDir dir;
};

// Covers the default output name, -o, and --twips on either side of the command. Messages here are
// in the default language of RunVemoc, English.
TEST_F(Vemoc, GenerateWritesTheScriptNextToTheProject) {
  Copy("sample.vem");
  Outcome run = vemoc("generate sample.vem");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Without -o the script takes the project's name with .MRL in place of .vem, in the same folder.
  std::string script = ReadBytes(dir.File("sample.MRL"));
  EXPECT_TRUE(script.starts_with("// Created by VEMO95.9\r\n"));
  // The blanks in the searched text matter: the script sets each number after the first apart with
  // two blanks.
  EXPECT_NE(script.find("isInRect( 10,  20,  100,  70)"), std::string::npos);

  // Must run before the folder is created: it shows that vemoc does not make missing folders for
  // -o, and that the message names the output path rather than the project.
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

// Status 1 stands for a run that did its work but found faults in the project; status 2, used in
// the tests below, is for a run that was refused or could not finish.
TEST_F(Vemoc, GenerateReportsFaultyJumpsOneLineEachAndStillWrites) {
  Copy("faulty.vem");
  Outcome run = japanese("generate faulty.vem");
  EXPECT_EQ(run.status, 1);
  // The whole of stderr is compared, so a third line, a repeated one or another order fails. Zone
  // 1 of the same scene is absent from the list.
  EXPECT_EQ(run.err,
            "vemoc: ｖＥｍｏエラー: シーン 1のゾーン 0のジャンプ先がありません。\n"
            "vemoc: ｖＥｍｏエラー: シーン 1のゾーン 2のジャンプ先がありません。\n");
  // The closing braces show that the script was written to its end and not cut off at the first
  // faulty jump.
  EXPECT_TRUE(ReadBytes(dir.File("faulty.MRL")).ends_with("    }\r\n  }\r\n}\r\n"));
}

// On a read-only mount the reason is the system's, in the user's language, whether the script
// exists or not.
TEST_F(Vemoc, GenerateOnAReadOnlyMountSaysSo) {
  // Only a mount point: the tmpfs is mounted over it in the child's own mount namespace, so the
  // files placed there are never visible to this process and go away with the child.
  const std::string mnt = dir.File("ro");
  std::filesystem::create_directory(mnt);
  // In the inner shell $0 is the mount point, $1 the sample project and $2 vemoc. The order is
  // needed: both projects and the empty s.MRL must be in place before the remount makes the tmpfs
  // read-only. s then has a script to replace and t has none. The output goes to a file outside
  // the mount, since inside it nothing could be written and this process could not read it.
  const std::string command =
      "VEMO_LANG=ja unshare -m sh -c 'mount -t tmpfs none \"$0\" || exit 77; cp \"$1\" "
      "\"$0\"/s.vem; cp \"$1\" "
      "\"$0\"/t.vem; : >\"$0\"/s.MRL; mount -o remount,ro \"$0\" || exit 77; cd \"$0\"; "
      "for f in s t; do \"$2\" generate $f.vem; echo \"status $?\"; done' '" +
      mnt + "' '" VEMO_SOURCE_DIR "/examples/sample.vem' '" VEMOC "' >'" + dir.File("out") +
      "' 2>&1";
  // Status 77 is the inner shell's own signal that a mount was refused, which says something about
  // the machine and not about vemoc, so the test is skipped.
  int raw = std::system(command.c_str());
  if (WIFEXITED(raw) && WEXITSTATUS(raw) == 77) GTEST_SKIP() << "no mount namespace here";
  // The loop passes s.vem and t.vem as relative names, yet the message is expected to show the
  // full path of the script.
  const std::string said = "Miralファイルを書き込めませんでした。 " + mnt;
  // stderr and the echoed statuses share one file, so this also fixes the order: each message
  // comes before the status of its own run, and both runs give 2.
  EXPECT_EQ(
      ReadBytes(dir.File("out")),
      "vemoc: ｖＥｍｏより: " + said + "/s.MRL 読み取り専用のファイルシステムです\nstatus 2\n" +
          "vemoc: ｖＥｍｏより: " + said + "/t.MRL 読み取り専用のファイルシステムです\nstatus 2\n");
}

// Three files are set up: a project without a picture in scene 1, a damaged project, and a text
// that is no project. The cases then add a missing file, wrong argument counts, bad --twips values
// and an unknown command.
TEST_F(Vemoc, GenerateWritesNothingWhenItCannot) {
  Copy("nopicture1.vem");
  WriteBytes(dir.File("bad.vem"), "(Vemo)*\r\n\"\"\r\n");
  WriteBytes(dir.File("other.txt"), "hello\r\n");
  // message is a fragment to be found in stderr, not the whole text, so a case can pin just the
  // part that tells its reason from the others.
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"generate nopicture1.vem",
       "ｖＥｍｏより: シーン１に画像がないと、Miralが生成できません。\n"},
      {"generate bad.vem", "壊れて"},
      {"generate other.txt", "VEMOより: ｖＥｍｏ用のファイルではありません。\n"},
      {"generate missing.vem", "ファイルまたはフォルダが見つかりません"},
      {"generate", "使い方"},
      {"generate a.vem b.vem", "使い方"},
      {"--twips 0 generate nopicture1.vem", "--twips"},
      {"--twips x generate nopicture1.vem", "--twips"},
      {"frobnicate", "不明なコマンド"},
  };
  for (const Case& c : cases) {
    Outcome run = japanese(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    // Nothing may go to stdout on a refusal, not even the usage text, so a caller that pipes the
    // output gets no half result.
    EXPECT_EQ(run.out, "") << c.args;
  }
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  // The three files set up above. Any fourth entry fails the count, whether a script or a
  // temporary file left behind by a refused run.
  EXPECT_EQ(files, 3) << "something was written";
}

TEST_F(Vemoc, HelpAndVersion) {
  // Asking for help or the version is a success with text on stdout; running without a proper
  // command is an error, as the usage cases of the other tests show.
  for (const char* args : {"--help", "help", "--version"}) {
    Outcome run = vemoc(args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_FALSE(run.out.empty()) << args;
  }
  EXPECT_TRUE(vemoc("--version").out.starts_with("vemoc "));
  // Each command's own text, whichever way it is asked for.
  for (const std::string command :
       {"generate", "check", "export", "import", "play", "map", "publish"}) {
    // Taken once as the reference, and checked for the right command name by its first words; the
    // other three ways of asking must then give exactly the same text.
    const Outcome own = vemoc(command + " --help");
    EXPECT_EQ(own.status, 0) << command;
    EXPECT_TRUE(own.out.starts_with("usage: vemoc " + command + " ")) << own.out;
    for (const std::string& asked : {"help " + command, "--help " + command, "-h " + command}) {
      const Outcome run = vemoc(asked);
      EXPECT_EQ(run.status, 0) << asked;
      EXPECT_EQ(run.out, own.out) << asked;
    }
  }
  // help with a name that is no command is an error and not a fall back to the general help.
  const Outcome unknown = vemoc("help frobnicate");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown command: frobnicate"), std::string::npos) << unknown.err;
}

// One language a run, from the locale as gettext reads it: English under an English locale,
// Japanese under a Japanese one, under C and with no locale at all; never a mix of the two.
TEST_F(Vemoc, SpeaksTheLanguageOfTheLocaleThroughout) {
  WriteBytes(dir.File("title.bmp"), "x");
  // Scene 2 cannot be reached and its picture is missing.
  WriteBytes(dir.File("p.vem"),
             "(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n 0 \r\n\"\",\"\"\r\n\"\",\"\"\r\n"
             " 1 ,\".\",\"title.bmp\"\r\n 2 ,\".\",\"gone.bmp\"\r\n 9999 \r\n");
  // The project names the picture with the folder ".", which stands for the project's own folder,
  // so messages show the full path.
  const std::string gone = dir.File("gone.bmp");
  struct Said {
    const char* what;
    std::string args;
    int status;
    std::string english, japanese;  // the start of stdout, or of stderr when stdout is empty
  };
  // Each run is expected to give one status in all locales; only the text differs. The list is a
  // vector because the help of the other commands is appended below.
  std::vector<Said> said = {
      {"help", "--help", 0, "usage: vemoc [--twips N] COMMAND ...\n\ncommands:\n",
       "使い方: vemoc [--twips N] COMMAND ...\n\nコマンド:\n"},
      {"usage", "", 2, "usage: vemoc [--twips N] COMMAND", "使い方: vemoc [--twips N] COMMAND"},
      {"a command's help", "check --help", 0,
       "usage: vemoc check [--twips N] [--json] FILE.vem|-\n",
       "使い方: vemoc check [--twips N] [--json] FILE.vem|-\n"},
      {"an unknown option", "check --bogus p.vem", 2,
       "vemoc: unknown option '--bogus'\nusage: vemoc check [--twips N] [--json] FILE.vem|-\n",
       "vemoc: 不明なオプション '--bogus'\n使い方: vemoc check [--twips N] [--json] FILE.vem|-\n"},
      {"a missing file", "check missing.vem", 2, "vemoc: missing.vem: No such file or directory\n",
       "vemoc: missing.vem: ファイルまたはフォルダが見つかりません\n"},
      {"findings", "check p.vem", 1,
       "Scene 2: Picture not found: " + gone + "\nScene 2: No jump leads here from scene 1.\n",
       "シーン 2: 画像が見つかりません: " + gone +
           "\nシーン 2: シーン 1からどのジャンプでも来られません。\n"},
      {"findings as JSON", "check --json p.vem", 1,
       "[\n  {\n    \"scene\": 2,\n    \"slot\": null,\n    \"kind\": \"missing-file\",\n"
       "    \"message\": \"Picture not found: " +
           gone + "\"\n  },",
       "[\n  {\n    \"scene\": 2,\n    \"slot\": null,\n    \"kind\": \"missing-file\",\n"
       "    \"message\": \"画像が見つかりません: " +
           gone + "\"\n  },"},
  };
  // check is left out here because its help is already in the list with the complete usage line.
  for (const std::string command : {"generate", "export", "import", "play", "map", "publish"})
    said.push_back({"a command's help", command + " --help", 0, "usage: vemoc " + command + " ",
                    "使い方: vemoc " + command + " "});
  struct Locale {
    const char* lang;  // LANG, or "" for none
    bool english;
  };
  // Three English words in a row, which no Japanese text of vemoc holds outside its paths: a
  // word of two letters or more, then two more in small letters, parted by blanks or commas.
  auto english_words = [](const std::string& text) {
    // The number of words in the current row; 0 means that the next word would be the first.
    int run = 0;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t j = i;
      while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
      // No letter stands here. Blanks and commas keep the row going; anything else, such as a
      // colon, a line break or a byte of a Japanese character, ends it. Stepping by one byte is
      // what keeps the loop from standing still.
      if (j == i) {
        if (text[i] != ' ' && text[i] != ',') run = 0;
        ++i;
        continue;
      }
      // Only the first letter is tested, which is enough to tell "file" from "FILE" or "File".
      const bool small = std::islower(static_cast<unsigned char>(text[i]));
      // A single letter ends the row. A word in small letters lengthens a row already begun; any
      // other word, or the first one, starts a new row at 1. "Scene picture missing" thus reaches
      // 3, while "FILE COMMAND" stays at 1.
      run = j - i < 2 ? 0 : run > 0 && small ? run + 1 : 1;
      if (run == 3) return true;
      i = j;
    }
    return false;
  };
  // LANG=C and no locale at all are expected to give Japanese, so English needs an English locale
  // and is not the fallback.
  for (const Locale& locale : {Locale{"en_US.UTF-8", true}, Locale{"ja_JP.UTF-8", false},
                               Locale{"C", false}, Locale{"", false}}) {
    for (const Said& s : said) {
      SCOPED_TRACE(std::string(locale.lang) + ": " + s.what);
      const Outcome run =
          vemo::testing::RunVemoc(dir, s.args, vemo::testing::UnderLocale(locale.lang));
      EXPECT_EQ(run.status, s.status);
      // Help and findings go to stdout while usage errors go to stderr; taking whichever is filled
      // lets one table hold both kinds.
      const std::string& shown = run.out.empty() ? run.err : run.out;
      EXPECT_TRUE(shown.starts_with(locale.english ? s.english : s.japanese)) << shown;
      // Both streams are searched together, after the test folder's path is cut out: the path is
      // not vemoc's wording and could hold letters that look like English words. The loop ends
      // because each erase shortens the text.
      std::string all = run.out + run.err;
      for (std::size_t at; (at = all.find(dir.path())) != std::string::npos;)
        all.erase(at, dir.path().size());
      // English text must be pure ASCII, so one byte with the high bit set shows a Japanese piece
      // in it. The reverse cannot be tested that way, as Japanese messages also hold ASCII names;
      // hence the search for a row of words.
      if (locale.english)
        EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](char c) { return (c & 0x80) == 0; }))
            << all;
      else
        EXPECT_FALSE(english_words(all)) << all;
    }
  }
}

// What vemoc writes is a file, the same in every language: the scene map with its words, the
// JSON of export, the script.
TEST_F(Vemoc, WritesTheSameFilesInEveryLanguage) {
  Copy("sample.vem");
  Copy("faulty.vem");
  // "-o -" sends the script to stdout, so that generate can be compared in the same way as map and
  // export.
  for (const char* args : {"map sample.vem", "map faulty.vem", "export sample.vem",
                           "generate -o - sample.vem", "generate -o - faulty.vem"}) {
    const Outcome english =
        vemo::testing::RunVemoc(dir, args, vemo::testing::UnderLocale("en_US.UTF-8"));
    const Outcome japanese =
        vemo::testing::RunVemoc(dir, args, vemo::testing::UnderLocale("ja_JP.UTF-8"));
    // Two empty outputs would be equal as well; this makes sure that there is something to
    // compare.
    EXPECT_FALSE(english.out.empty()) << args;
    EXPECT_EQ(english.out, japanese.out) << args;
  }
}

TEST_F(Vemoc, CheckListsEveryProblemWithSceneAndZone) {
  // One byte is enough for the pictures: the exact count of findings below shows that check looks
  // for a picture's presence and does not report its contents.
  for (const char* name : {"one.bmp", "two.bmp", "four.bmp", "song.mid"})
    WriteBytes(dir.File(name), "x");
  // The header holds zero bytes, so the length of 44 has to be given; built from the literal
  // alone, the string would end at the first of them.
  WriteBytes(
      dir.File("click.wav"),
      std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1f\0\0\x40\x1f\0\0\1\0\x08\0"
                  "data\0\0\0\0",
                  44));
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
  Outcome run = japanese("check p.vem");
  EXPECT_EQ(run.status, 1);
  // Line texts as check prints them. A zone stored as -11 is named as zone 11, so the sign in the
  // file does not appear in messages.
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
  // The line break is part of the search, so a line with extra text after the expected part does
  // not match. The order of the findings is not checked here.
  for (const std::string& line : expected)
    EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << line << "\n---\n" << run.out;
  // Together with the loop above this makes the list exact: all nine lines are there, and a tenth
  // finding fails.
  EXPECT_EQ(Lines(run.out), static_cast<int>(std::size(expected))) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir.File("p.vem")));
  // check reads only: unlike generate it must leave no script beside the project.
  EXPECT_FALSE(std::filesystem::exists(dir.File("p.MRL")));
}

TEST_F(Vemoc, CheckIsQuietOnASoundScenarioAndFailsOnAnUnreadableOne) {
  for (const char* name : {"one.bmp", "two.bmp"}) WriteBytes(dir.File(name), "x");
  // Both scenes can be reached: the timer of scene 1 leads to 2 and the zone of scene 2 leads
  // back. The timer value 4 counts as 60 at 15 twips per pixel, inside the range of 1 to 600.
  WriteBytes(dir.File("ok.vem"),
             "(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n 1 \r\n\"\",\"\"\r\n\"\",\"\"\r\n"
             " 1 ,\".\",\"one.bmp\"\r\n-11 , 1 ,\"\",\"\", 4 , 0 , 0 , 0 , 2 \r\n"
             " 2 ,\".\",\"two.bmp\"\r\n-1 , 1 ,\"\",\"\", 0 , 0 , 10 , 10 , 1 \r\n 9999 \r\n");
  Outcome run = vemoc("check ok.vem");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");

  // The scene number 200 stands on the eighth line: the mark, three texts, the flag line and two
  // sound lines come before it. The message must give that number.
  WriteBytes(
      dir.File("bad.vem"),
      "(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n 1 \r\n\"\",\"\"\r\n\"\",\"\"\r\n 200 ,\"\",\"x\"\r\n");
  // A project that cannot be read is the subject of check, so the reason is expected on stdout
  // like a finding, although the status is 2 and not 1.
  run = japanese("check bad.vem");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("8行目: シーン番号 200が"), std::string::npos) << run.out;
  run = vemoc("check bad.vem");
  EXPECT_NE(run.out.find("Line 8: The scene number 200 is not"), std::string::npos) << run.out;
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
  // x.json and back.vem are written again in each round, so from the second round on import also
  // has to replace an existing file completely.
  for (const char* name : {"sample.vem", "faulty.vem", "nec.vem"}) {
    Outcome run = vemoc(std::string("export ") + name);
    // The steps feed each other, so a failed export or import stops the test here instead of
    // comparing leftovers of the round before.
    ASSERT_EQ(run.status, 0) << name << run.err;
    WriteBytes(dir.File("x.json"), run.out);
    run = vemoc("import x.json back.vem");
    ASSERT_EQ(run.status, 0) << name << run.err;
    // Compared byte for byte, so line ends, the blanks around numbers and the original CP932 bytes
    // must all survive the way through JSON.
    EXPECT_EQ(ReadBytes(dir.File("back.vem")), ReadBytes(dir.File(name))) << name;
  }
  Outcome run = vemoc("export sample.vem");
  EXPECT_TRUE(run.out.starts_with("{\n  \"settings\": {\n    \"title\": \"サンプル\""))
      << run.out.substr(0, 80);

  // Twips that are no whole pixels, and the ends of the field, come back from the file as they
  // went in, whatever the twips per pixel.
  WriteBytes(dir.File("odd.json"),
             R"({"settings": {}, "scenes": [{"number": 1, "picture": {"name": "a.bmp"}, "zones": [)"
             R"({"slot": 1, "command": 4, "rect": [155, -32768, 32767, -7]},)"
             R"({"slot": 11, "command": 4, "rect": [21, 0, 0, 0]}]}]})");
  // Import and export of a round use the same factor. The expected numbers do not depend on it,
  // since JSON holds twips on both sides.
  for (const char* twips : {"15", "12", "2"}) {
    run = vemoc(std::string("--twips ") + twips + " import odd.json odd.vem");
    ASSERT_EQ(run.status, 0) << twips << run.err;
    run = vemoc(std::string("--twips ") + twips + " export odd.vem");
    ASSERT_EQ(run.status, 0) << twips << run.err;
    // Export spreads its JSON over lines with indentation. With blanks and line breaks taken out,
    // each rectangle can be searched as one piece, whatever the layout.
    std::string flat;
    for (char c : run.out)
      if (c != ' ' && c != '\n') flat += c;
    EXPECT_NE(flat.find("\"rect\":[155,-32768,32767,-7]"), std::string::npos) << twips << run.out;
    EXPECT_NE(flat.find("\"rect\":[21,0,0,0]"), std::string::npos) << twips << run.out;
  }
}

TEST_F(Vemoc, TheSampleScenarioIsSoundAndGivesItsCheckedInScript) {
  const std::string examples = VEMO_SOURCE_DIR "/examples";
  // The path is quoted because the arguments pass through a shell and the source folder's name may
  // hold blanks.
  Outcome run = vemoc("check '" + examples + "/sample.vem'");
  EXPECT_EQ(run.status, 0) << run.out;
  // The -o is needed: by default the script would be written next to the project, over the very
  // file it is to be compared with.
  run = vemoc("generate -o sample.MRL '" + examples + "/sample.vem'");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string script = ReadBytes(dir.File("sample.MRL"));
  // Golden gets both the path of the checked-in script and the new text, and its result is the
  // expected side of the comparison.
  EXPECT_EQ(script, Golden(examples + "/sample.MRL", script));
}

TEST_F(Vemoc, ImportRefusesWhatAProjectFileCannotHold) {
  // Stands where each refused import would write. It is never written again in this test, so one
  // damaged case also shows in all the later ones.
  WriteBytes(dir.File("old.vem"), "old");
  struct Case {
    std::string json, message;
  };
  // Messages name a fault by its place in the JSON, with indexes from 0: rect[2] is the third
  // number, and scenes[1].zones[0] is the first zone of the second scene. The misspelt keys are
  // meant: an unknown key is refused and not passed over, so a typing error cannot lose a value in
  // silence.
  const Case cases[] = {
      {R"({"settings": {"title": "say \"hi\""}, "scenes": []})", "settings.title"},
      {R"({"settings": {"comment": "a\nb"}, "scenes": []})", "settings.comment"},
      {R"({"settings": {"creator": "😀"}, "scenes": []})", "CP932"},
      {R"({"settings": {}, "scenes": [{"number": 101, "picture": {"name": "a.bmp"}}]})",
       "scenes[0].number"},
      {R"({"settings": {}, "scenes": [{"number": 1, "picture": {"name": ""}}]})",
       "scenes[0].picture"},
      {R"({"settings": {}, "scenes": [{"number": 1, "picture": {"name": "a.bmp"}, "zones": [{"slot": 12, "command": 1}]}]})",
       "scenes[0].zones[0].slot"},
      {R"({"settings": {}, "scenes": [{"number": 1, "picture": {"name": "a.bmp"}, "zones": [{"slot": 1, "command": 1, "rect": [0, 0, 40000, 1]}]}]})",
       "rect[2]"},
      {R"({"settings": {}, "scenes": [{"number": 1, "picture": {"name": "a\"b.bmp"}}]})",
       "picture.name"},
      {R"({"settings": {}, "scenes": [{"number": 1, "picture": {"name": {"cp932": "4"}}}]})",
       "The cp932 hex digits are wrong."},
      {R"([1, 2])", "The outermost JSON value is not an object."},
      {R"({"settings": )", "not valid JSON"},
      // Only the shape of vemoc export, each fault named by its place.
      {R"({})", R"(in.json: missing key "settings")"},
      {R"({"settings": {}})", R"(in.json: missing key "scenes")"},
      {R"({"settings": {}, "scenes": [], "version": 2})", R"(in.json: unknown key "version")"},
      {R"({"settings": {"titel": "x"}, "scenes": []})", R"(settings: unknown key "titel")"},
      {R"({"settings": [], "scenes": []})", "settings: Not an object."},
      {R"({"settings": {}, "scenes": {}})", "scenes: Not an array."},
      {R"({"settings": {"title": 5}, "scenes": []})", "settings.title: Not a string."},
      {R"({"settings": {"title": null}, "scenes": []})", "settings.title: Not a string."},
      {R"({"settings": {"noPath": "1"}, "scenes": []})", "settings.noPath: "},
      {R"({"settings": {"zoneSound": "a.wav"}, "scenes": []})",
       "settings.zoneSound: Not an object of dir and name."},
      {R"({"settings": {"zoneSound": {"dir": "", "nam": "a.wav"}}, "scenes": []})",
       R"(settings.zoneSound: unknown key "nam")"},
      {R"({"settings": {"title": {"cp932": "41", "utf8": "A"}}, "scenes": []})",
       R"(settings.title: unknown key "utf8")"},
      {R"({"settings": {}, "scenes": [{"number": 1}]})", R"(scenes[0]: missing key "picture")"},
      {R"({"settings": {}, "scenes": [{"picture": {"name": "a.bmp"}}]})",
       R"(scenes[0]: missing key "number")"},
      {R"({"settings": {}, "scenes": [{"number": 1, "picture": {"name": "a.bmp"}, "zones": [{"slot": 1}]}]})",
       R"(scenes[0].zones[0]: missing key "command")"},
      {R"({"settings": {}, "scenes": [{"number": 1, "picture": {"name": "a.bmp"}}, {"number": 2, "picture": {"name": "b.bmp"}, "zones": [{"slot": 1, "comand": 1}]}]})",
       R"(scenes[1].zones[0]: unknown key "comand")"},
      {R"({"settings": {}, "scenes": [{"number": 1, "picture": {"name": "a.bmp"}, "zones": [{"slot": 1, "command": 1, "jump": "2"}]}]})",
       "scenes[0].zones[0].jump: "},
      {R"({"settings": {}, "scenes": [{"number": 1, "picture": {"name": "a.bmp"}, "zones": [{"slot": 1, "command": 1, "rect": [0, 0, 1.5, 1]}]}]})",
       "scenes[0].zones[0].rect[2]: "},
  };
  for (const Case& c : cases) {
    // in.json is replaced for each case, so its name in the expected messages is the same
    // throughout.
    WriteBytes(dir.File("in.json"), c.json);
    Outcome run = vemoc("import in.json old.vem");
    EXPECT_EQ(run.status, 2) << c.json;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.json << "\n" << run.err;
    // A fault found late, such as one in the second scene, must not have emptied or begun to
    // rewrite the target.
    EXPECT_EQ(ReadBytes(dir.File("old.vem")), "old") << c.json;
  }
}

// Import writes only what the project reader opens again: a comment that makes the file one byte
// larger than the reader takes is refused and the old file kept; at the limit, check opens it
// (and finds no scene 1).
TEST_F(Vemoc, ImportWritesOnlyAProjectFileThatOpensAgain) {
  // Builds a document with a comment of the given length. The letter c takes one byte in JSON and
  // in CP932 alike, so one more letter makes the project file exactly one byte larger.
  auto json = [](std::size_t comment) {
    return R"({"settings": {"comment": ")" + std::string(comment, 'c') + R"("}, "scenes": []})";
  };
  WriteBytes(dir.File("in.json"), json(0));
  // With an empty comment the project file consists of nothing but its fixed parts, and its size
  // is what has to be subtracted from the limit below.
  ASSERT_EQ(vemoc("import in.json base.vem").status, 0);
  const std::size_t limit = 16u << 20;
  // The comment length that fills the file to exactly 16 MiB, which is 16777216 bytes. One letter
  // more gives the 16777217 bytes that the message below reports.
  const std::size_t fits = limit - ReadBytes(dir.File("base.vem")).size();

  WriteBytes(dir.File("old.vem"), "old");
  WriteBytes(dir.File("in.json"), json(fits + 1));
  Outcome run = vemoc("import in.json old.vem");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "vemoc: old.vem: not written: the project would be larger than 16 MiB, more than any "
            "project file holds (16777217 bytes)\n");
  EXPECT_EQ(ReadBytes(dir.File("old.vem")), "old");

  WriteBytes(dir.File("in.json"), json(fits));
  run = vemoc("import in.json old.vem");
  ASSERT_EQ(run.status, 0) << run.err;
  // The accepted file must be exactly at the limit; otherwise the two runs would not lie on either
  // side of it.
  EXPECT_EQ(std::filesystem::file_size(dir.File("old.vem")), limit);
  run = vemoc("check old.vem");
  EXPECT_EQ(run.status, 1) << "opened, and its one problem listed: " << run.err;
  EXPECT_EQ(run.err, "");
}

TEST_F(Vemoc, PlayPrintsTheSampleAsItsScriptWouldPlayIt) {
  std::filesystem::copy_file(VEMO_SOURCE_DIR "/examples/sample.vem", dir.File("sample.vem"));
  // The trace holds full media paths, which differ in each run. They become DIR so that it can be
  // compared with a stored one. The text is taken by value, so run.out keeps the real paths for
  // messages.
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
  EXPECT_EQ(shown(run.out), Golden(kFixtures + "/sample-play.txt", shown(run.out)));

  // The stored waiting time is scaled by the twips factor as the zones are: 4 pixels are 6 s
  // at 15 and 4.8 s at 12.
  run = vemoc("play --from 3 --events 'wait 10000' sample.vem");
  // The whole trace is compared: the MIDI file starts with the scene at 0 and the timer fires at
  // 6000. The wait of 10000 runs past that, and scene 4 adds nothing in the time left.
  EXPECT_EQ(shown(run.out), "0 scene 3\n0 midi \"DIR/chime.mid\"\n6000 scene 4\n") << run.err;
  run = vemoc("play --twips 12 --from 3 --events 'wait 10000' sample.vem");
  EXPECT_EQ(shown(run.out), "0 scene 3\n0 midi \"DIR/chime.mid\"\n4800 scene 4\n") << run.err;

  // The same events from a file or standard input, one a line or several, give the same trace.
  WriteBytes(dir.File("events.txt"),
             "click 200,200; click 160,50\nwait 1000\r\nclick 15,15\nwait 2000; click 140,30\n"
             "click 115,55; wait 500; click 20,20; click 20,140; press 10,10; wait 3000\n"
             "release 20,20\nwait 12000\n");
  // @ before a name reads the events from that file, and @- reads standard input, which the shell
  // fills from the same file.
  for (const char* args :
       {"play --events @events.txt sample.vem", "play --events @- sample.vem <events.txt"}) {
    run = vemoc(args);
    EXPECT_EQ(run.status, 0) << args << run.err;
    // Compared with the stored trace directly, so all three ways of giving the events are held to
    // one and the same text.
    EXPECT_EQ(shown(run.out), ReadBytes(kFixtures + "/sample-play.txt")) << args;
  }

  // A trace that cannot be written is said, not lost without a word.
  const std::string full = "cd '" + dir.path() + "' && " + vemo::testing::kVemocLanguage +
                           " '" VEMOC
                           "' play --events 'wait 10000' sample.vem >/dev/full 2>err.txt";
  int raw = std::system(full.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw;
  EXPECT_NE(ReadBytes(dir.File("err.txt")).find("the trace cannot be written: No space left"),
            std::string::npos)
      << ReadBytes(dir.File("err.txt"));
}

TEST_F(Vemoc, PlayRefusesWhatItCannotPlay) {
  Copy("nopicture1.vem");
  // In "wait 1; jump 2" the first event is valid, yet no output is expected: the event list is
  // checked as a whole before playing begins. The two longest waits together would also exceed a
  // signed 64-bit clock; they are refused at the smaller end named in the message.
  struct Case {
    std::string args, message;
  } cases[] = {
      {"play --events 'wait 1' nopicture1.vem", "Scene 1 has no picture, so it cannot be played."},
      {"play --from 3 --events 'wait 1' nopicture1.vem", "Scene 3 has no picture"},
      {"play --events 'wait 1' missing.vem", "missing.vem"},
      {"play --events 'wait 1; jump 2' nopicture1.vem", "jump 2"},
      {"play --from 101 --events '' nopicture1.vem", "--from"},
      {"play nopicture1.vem", "usage: vemoc play"},
      {"play --events @missing.txt nopicture1.vem", "--events @missing.txt: No such file"},
      {"play --events @. nopicture1.vem", "--events @.: Is a directory"},
      {"play --events 'wait 9223372036854775807; wait 9223372036854775807' nopicture1.vem",
       "the waits pass the clock's end (9007199254740991 ms) at: wait 9223372036854775807"},
  };
  for (const Case& c : cases) {
    Outcome run = vemoc(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    // A refused play must not leave the start of a trace on stdout.
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
  }
  // The same fixture does have a picture in scene 2, so the refusals above come from the chosen
  // scene and not from the file. An empty event text is allowed and still shows the scene at time
  // 0; that first line is ten characters long.
  Outcome run = vemoc("play --from 2 --events '' nopicture1.vem");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 10), "0 scene 2\n");
}

// Runs vemoc with exactly these arguments (no shell) in the folder cwd, under a time limit so
// that a read that waits on a FIFO fails the test instead of hanging it.
Outcome RunIn(const std::string& cwd, const std::vector<std::string>& args) {
  // stdout and stderr go to a folder of their own, not to cwd: callers compare snapshots of cwd,
  // where these files would count as changes.
  TempDir io;
  // When the limit of 20 seconds runs out, timeout ends the child and returns 124, a status that
  // no test here expects.
  std::vector<std::string> argv = {"timeout", "20", VEMOC};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // The pointers lead into the strings of argv, so they are taken only once argv is complete; a
  // later insert could move the strings and leave them dangling.
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Changes the folder in the child alone; the test process keeps its own, on which its other
  // relative paths depend.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, io.File("out").c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, io.File("err").c_str(), O_WRONLY | O_CREAT, 0600);
  pid_t pid = -1;
  // Stays -1 when the spawn fails. WIFEXITED is false for that value, so the caller gets the
  // status -1 and not a false success.
  int status = -1;
  // A std::string of its own, because the environment array wants a writable char pointer.
  std::string language = vemo::testing::kVemocLanguage;
  std::vector<char*> env = {language.data()};
  // Passes on the caller's environment without its VEMO_LANG. With two entries of one name it
  // would be up to the child which one counts, and the expected messages need the one set above.
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("VEMO_LANG=")) env.push_back(*e);
  env.push_back(nullptr);
  if (posix_spawnp(&pid, "timeout", &actions, nullptr, raw.data(), env.data()) == 0)
    ::waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(io.File("out")),
          ReadBytes(io.File("err"))};
}

std::string Project(const std::string& title = "", const std::string& picture = "a.bmp") {
  return "(Vemo)*\r\n\"" + title +
         "\"\r\n\"\"\r\n\"\"\r\n 0 \r\n\"\",\"\"\r\n\"\",\"\"\r\n 1 ,\".\",\"" + picture +
         "\"\r\n-1 , 4 ,\"\",\"\", 0 , 0 , 10 , 10 , 1 \r\n 9999 \r\n";
}

// Each class of hostile file, path or argument on a fixture of its own: refused with its message
// (or, where the path is sound, written to the right file), and every other file byte for byte
// as it was.
TEST(VemocHostileInput, RefusesOrWritesOnlyTheIntendedFile) {
  namespace fs = std::filesystem;
  // Does not choose the cases, which run for any user; it only decides about the skip at the end.
  const bool root = ::geteuid() == 0;
  // Put into a quoted text of the script as it stands, the quote would end that text and the rest
  // would become lines of their own. The slashes at the end count as path separators here and are
  // no part of the folder's name.
  const std::string evil = "x\"\r\n  EVIL(\"pwned\");\r\n//";
  // Left open inside the zones list. Each user adds its zone, or none, and then "]}]}", which
  // closes the zones, the scene, the scenes and the document.
  const std::string scene = "{\"number\": 1, \"picture\": {\"name\": \"a.bmp\"}, \"zones\": [";
  // One run in a fresh folder. An empty message is found in any text, so for a run that succeeds
  // it checks nothing; an empty output means that no file at all may change.
  struct Case {
    std::string what;
    std::function<void(const TempDir&)> setup;
    std::vector<std::string> args;
    int status;
    std::string message;  // in stderr
    std::string output;   // the one file that may change, relative to the folder
  };
  const Case cases[] = {
      {"a folder name that would write script lines",
       [&](const TempDir& d) {
         fs::create_directory(d.File(evil));
         WriteBytes(d.File(evil + "/game.vem"), Project());
       },
       {"generate", evil + "/game.vem"},
       2,
       "Line 8: The name of this file's folder, which stands for \".\", holds a double quote.",
       ""},
      {"a lead byte that would swallow the closing quote",
       [](const TempDir& d) { WriteBytes(d.File("p.vem"), Project("ab\x83")); },
       {"generate", "p.vem"},
       2,
       "Line 2: A string holds a byte that is not a CP932 character.",
       ""},
      {"terminal escapes in the file",
       [](const TempDir& d) { WriteBytes(d.File("p.vem"), Project("\x1b]0;owned\x07")); },
       {"generate", "p.vem"},
       2,
       "Line 2: A string holds a control character.",
       ""},
      {"a project named like its script",
       [](const TempDir& d) { WriteBytes(d.File("game.MRL"), Project()); },
       {"generate", "game.MRL"},
       2,
       "over the project file itself",
       ""},
      {"-o naming the project through a hard link",
       [](const TempDir& d) {
         // Both names lead to the same inode, so comparing the paths would not show that the
         // script would land on the project.
         WriteBytes(d.File("p.vem"), Project());
         fs::create_hard_link(d.File("p.vem"), d.File("same.MRL"));
       },
       {"generate", "-o", "same.MRL", "p.vem"},
       2,
       "same.MRL",
       ""},
      {"a backslash in a native name is part of the name",
       [&](const TempDir& d) {
         // The file that would be overwritten if the backslash were taken as a folder separator.
         // The snapshot comparison shows whether it stayed as it was.
         fs::create_directory(d.File("bsx"));
         WriteBytes(d.File("bsx/y.vem"), "other project");
         WriteBytes(d.File("s.json"), "{\"settings\": {}, \"scenes\": [" + scene + "]}]}");
       },
       {"import", "s.json", "bsx\\y.vem"},
       0,
       "",
       "bsx\\y.vem"},
      {"export reads the file with the backslash in its name",
       [](const TempDir& d) {
         fs::create_directory(d.File("bsx"));
         // This text is no project, so reading it by mistake instead of the file with the
         // backslash in its name would fail the run.
         WriteBytes(d.File("bsx/y.vem"), "other project");
         WriteBytes(d.File("bsx\\y.vem"), Project());
       },
       {"export", "bsx\\y.vem"},
       0,
       "",
       ""},
      {"-o naming the project through a symbolic link",
       [](const TempDir& d) {
         // No -o is given: the default name p.MRL already exists as a link back to the project, so
         // the output has to be resolved before it is opened.
         WriteBytes(d.File("p.vem"), Project());
         fs::create_symlink("p.vem", d.File("p.MRL"));
       },
       {"generate", "p.vem"},
       2,
       "over the project file itself",
       ""},
      {"a folder with a backslash opens",
       [](const TempDir& d) {
         fs::create_directory(d.File("bs\\dir"));
         WriteBytes(d.File("bs\\dir/p.vem"), Project());
       },
       {"generate", "bs\\dir/p.vem"},
       0,
       "",
       "bs\\dir/p.MRL"},
      {"\"..\" after a link is the link target's parent",
       [](const TempDir& d) {
         // lnk leads to real/sub, so lnk/.. is the folder real. Shortening the path as text would
         // give p.vem in the top folder, which is placed there as a faulty project to make that
         // mistake visible.
         fs::create_directories(d.File("real/sub"));
         fs::create_directory_symlink("real/sub", d.File("lnk"));
         WriteBytes(d.File("real/p.vem"), Project());
         WriteBytes(d.File("p.vem"), "(Vemo)*\r\nnot this one");
       },
       {"generate", "lnk/../p.vem"},
       0,
       "",
       "real/p.MRL"},
      {"a FIFO as the output",
       [](const TempDir& d) {
         // Opening a FIFO for writing waits until someone reads from it, and nobody does here. The
         // refusal must therefore come before such an open; otherwise the time limit of RunIn ends
         // the run.
         WriteBytes(d.File("p.vem"), Project());
         ::mkfifo(d.File("fifo").c_str(), 0600);
       },
       {"generate", "-o", "fifo", "p.vem"},
       2,
       "not a regular file",
       ""},
      {"a link to a device as the output",
       [](const TempDir& d) {
         WriteBytes(d.File("p.vem"), Project());
         fs::create_symlink("/dev/null", d.File("p.MRL"));
       },
       {"generate", "p.vem"},
       2,
       "not a regular file",
       ""},
      // A FIFO is read as the pipe the user named (VemocStreams); a device never.
      {"a link to a device as the project",
       [](const TempDir& d) { std::filesystem::create_symlink("/dev/null", d.File("f.vem")); },
       {"check", "f.vem"},
       2,
       "vemoc: f.vem: not a regular file",
       ""},
      {"a number token of two megabytes",
       [](const TempDir& d) {
         // Replaces the four characters " 10 " of the zone's width by two million digits between
         // blanks; the comma and the height after them stay. The message must then quote the
         // number shortened.
         std::string text = Project();
         text.replace(text.find(" 10 , 10 "), 4, " " + std::string(2'000'000, '7') + " ");
         WriteBytes(d.File("p.vem"), text);
       },
       {"export", "p.vem"},
       2,
       "The number \"777777777777777777777777…\" is too large",
       ""},
      {"-32768, which reads back as it is",
       [&](const TempDir& d) {
         WriteBytes(d.File("r.json"), "{\"settings\": {}, \"scenes\": [" + scene +
                                          "{\"slot\": 1, \"command\": 4, \"rect\": [-32768, 0, "
                                          "10, 10]}]}]}");
       },
       {"import", "r.json", "out.vem"},
       0,
       "",
       "out.vem"},
      {"a timer value of 32767 at two twips per pixel",
       [&](const TempDir& d) {
         // Slot 11 is the timer. 32767 is the largest value of a 16-bit field, and with a small
         // twips factor it must still be stored rather than overflow on its way to pixels and
         // back.
         WriteBytes(d.File("r.json"), "{\"settings\": {}, \"scenes\": [" + scene +
                                          "{\"slot\": 11, \"command\": 4, \"rect\": [32767, 0, "
                                          "0, 0]}]}]}");
       },
       {"--twips", "2", "import", "r.json", "out.vem"},
       0,
       "",
       "out.vem"},
      {"a number that wraps when narrowed",
       [&](const TempDir& d) {
         // The number is 2 to the power of 64 less 1, which would turn into -1 when cut down to a
         // smaller signed type. The range thus has to be checked before the value is narrowed.
         WriteBytes(d.File("r.json"), "{\"settings\": {}, \"scenes\": [" + scene +
                                          "{\"slot\": 1, \"command\": 18446744073709551615}]}]}");
       },
       {"import", "r.json", "out.vem"},
       2,
       "zones[0].command",
       ""},
      {"a text with a control character",
       [](const TempDir& d) {
         // The hex form of a text is read in pairs, here 61 for the letter a and 1b for the escape
         // character. This way round must meet the same rule as a plain text.
         WriteBytes(d.File("r.json"),
                    "{\"settings\": {\"title\": {\"cp932\": \"611b\"}}, \"scenes\": []}");
       },
       {"import", "r.json", "out.vem"},
       2,
       "settings.title",
       ""},
      {"deep JSON",
       [](const TempDir& d) { WriteBytes(d.File("d.json"), std::string(90'000, '[')); },
       {"import", "d.json", "out.vem"},
       2,
       "nested more than",
       ""},
      {"a path with terminal escapes and a line break",
       [](const TempDir&) {},
       {"generate", "a\x1b[2Jb\n.vem"},
       2,
       "vemoc: a\\x1b[2Jb\\n.vem: No such file",
       ""},
      {"-o - writes to standard output",
       [](const TempDir& d) { WriteBytes(d.File("p.vem"), Project()); },
       {"generate", "-o", "-", "p.vem"},
       0,
       "",
       ""},
  };
  for (const Case& c : cases) {
    TempDir d;
    c.setup(d);
    // Taken after the setup, so the files a case places itself do not count as changes.
    auto before = Snapshot(d.path());
    Outcome run = RunIn(d.path(), c.args);
    auto after = Snapshot(d.path());
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
    // One line at most, whatever line breaks the path or the file holds; a successful run has
    // none.
    EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << "\n" << run.err;
    // The names and texts with escape sequences must not reach the terminal as they are; a message
    // shows such a byte as visible characters instead.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.what;
    // Keeps a message from repeating a huge input, such as the number of two million digits.
    EXPECT_LT(run.err.size(), 1000u) << c.what;
    if (!c.output.empty()) {
      // The output must be new in the folder, so finding it afterwards proves that this run wrote
      // it. It is then taken out of the second snapshot, and what remains has to equal the first
      // one.
      EXPECT_FALSE(before.contains(c.output)) << c.what;
      EXPECT_TRUE(after.contains(c.output)) << c.what << ": not written where meant";
      after.erase(c.output);
    }
    EXPECT_EQ(after, before) << c.what << ": another file changed";
    // Each case has at least two arguments, and the third is looked at only after "-o", so the
    // indexes stay in range.
    if (c.args[1] == "-o" && c.args[2] == "-") {
      EXPECT_TRUE(run.out.starts_with("// Created by VEMO95.9\r\n")) << run.out.substr(0, 40);
    }
  }
  // Reached after all the cases have run, so it cuts none of them short; it only records that the
  // part needing root, in the next test, is left out.
  if (!root) GTEST_SKIP() << "the device and the other user's link need root";
}

// What only root can set up: a device node as the output, another user's link in a shared
// folder, and the owner and setuid bit of a file that root replaces.
TEST(VemocHostileInput, AsRootKeepsDevicesOwnersAndOtherUsersLinksSafe) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  namespace fs = std::filesystem;
  {
    TempDir d;
    WriteBytes(d.File("p.vem"), Project());
    // Character device 1, 3 is the null device on Linux. The node lies in the test folder, so the
    // one in /dev is not at risk if the run goes wrong.
    ASSERT_EQ(::mknod(d.File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    Outcome run = RunIn(d.path(), {"generate", "-o", "null", "p.vem"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(d.File("null") + " not a regular file"), std::string::npos) << run.err;
    struct stat st;
    // lstat looks at the node itself. Root could put a regular file under its name, so the refusal
    // in the message alone would not prove that the device is still there.
    ASSERT_EQ(::lstat(d.File("null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
  {
    TempDir d;
    // Together with the mode 01777 set next this makes a folder like /tmp: anyone may create
    // entries, and the sticky bit keeps others from removing them.
    fs::create_directory(d.File("shared"));
    ::chmod(d.File("shared").c_str(), 01777);
    WriteBytes(d.File("mine.txt"), "mine");
    WriteBytes(d.File("shared/p.vem"), Project());
    fs::create_symlink("../mine.txt", d.File("shared/p.MRL"));
    // lchown changes the owner of the link and not that of mine.txt, so only the link appears to
    // come from another user.
    ASSERT_EQ(::lchown(d.File("shared/p.MRL").c_str(), 12345, 12345), 0);
    auto before = Snapshot(d.path());
    Outcome run = RunIn(d.path(), {"generate", "shared/p.vem"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("another user"), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(d.path()), before);
    ASSERT_EQ(::lchown(d.File("shared/p.MRL").c_str(), 0, 0), 0);  // root's own link is followed
    EXPECT_EQ(RunIn(d.path(), {"generate", "shared/p.vem"}).status, 0);
    // The same run as before, now with a link that belongs to root: the script goes through it
    // into mine.txt, so the owner of the link alone made the difference.
    EXPECT_TRUE(ReadBytes(d.File("mine.txt")).starts_with("// Created"));
  }
  {
    TempDir d;
    WriteBytes(d.File("p.vem"), Project());
    WriteBytes(d.File("p.MRL"), "old");
    // The owner has to be changed before the mode, because Linux clears the setuid and setgid bits
    // when an executable file changes its owner.
    ASSERT_EQ(::chown(d.File("p.MRL").c_str(), 12345, 12346), 0);
    ASSERT_EQ(::chmod(d.File("p.MRL").c_str(), 06750), 0);
    // A second name for the old file. The new script replaces p.MRL as a new file instead of being
    // written into the old one, so this name keeps the text "old"; the run succeeds but mentions
    // the hard link on stderr.
    fs::create_hard_link(d.File("p.MRL"), d.File("other.MRL"));
    Outcome run = RunIn(d.path(), {"generate", "p.vem"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("(a hard link)"), std::string::npos) << run.err;
    struct stat st;
    ASSERT_EQ(::stat(d.File("p.MRL").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 12346u);
    // From 06750 the permission bits 0750 remain; owner and group are taken over from the replaced
    // file.
    EXPECT_EQ(st.st_mode & 07777, 0750u) << "setuid and setgid are never carried over";
    EXPECT_EQ(ReadBytes(d.File("other.MRL")), "old");
  }
}

// Every message names the path as given and the system's reason, on stderr after "vemoc: ".
TEST(VemocMessages, NameThePathAsGivenAndTheReason) {
  TempDir d;
  // A folder whose name ends like a project, so that the suffix alone cannot make it pass for a
  // file.
  std::filesystem::create_directory(d.File("adir.vem"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The spelling is kept, down to a trailing slash. An empty name would be invisible in the
  // message and is therefore shown as a pair of quotes.
  const Case cases[] = {
      {{"generate", "./"}, "vemoc: ./: Is a directory\n"},
      {{"generate", ".."}, "vemoc: ..: Is a directory\n"},
      {{"generate", "adir.vem/"}, "vemoc: adir.vem/: Is a directory\n"},
      {{"generate", "adir.vem"}, "vemoc: adir.vem: Is a directory\n"},
      {{"generate", ""}, "vemoc: \"\": No such file or directory\n"},
      {{"generate", "gone/p.vem"}, "vemoc: gone/p.vem: No such file or directory\n"},
      {{"export", "missing.vem"}, "vemoc: missing.vem: No such file or directory\n"},
      {{"check", "missing.vem"}, "vemoc: missing.vem: No such file or directory\n"},
      {{"import", "nosuch.json", "out.vem"}, "vemoc: nosuch.json: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    Outcome run = RunIn(d.path(), c.args);
    EXPECT_EQ(run.status, 2) << c.args[1];
    // Compared in full and not searched, so a second line, or a path turned into its absolute
    // form, would fail.
    EXPECT_EQ(run.err, c.err) << c.args[1];
    EXPECT_EQ(run.out, "") << c.args[1];
  }
}

}  // namespace

namespace {

// The editor's own options, through the real executable. Help and version come before any
// display is needed.
TEST(EditorCommandLine, HelpVersionAndTheFileNameAfterTwoDashes) {
  TempDir d;
  // env is the beginning of a shell command that sets or removes variables, and args follows the
  // program's name; both are pasted into the command unquoted.
  struct Case {
    std::string env, args;
    int status;
    std::string out, err;  // the start of stdout; a part of stderr
  };
  // Takes away both display variables and asks for the xcb platform, which needs one. Help and
  // version must still work under it, and a normal start must end with a message.
  const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb";
  // The editor itself starts on the offscreen platform and ends once it is idle.
  const std::string offscreen =
      "env QT_QPA_PLATFORM=offscreen VEMO_QUIT_WHEN_IDLE=1 ASAN_OPTIONS=detect_leaks=0";
  // The name -x.vem is refused as an option on its own and accepted after "--". In the last case
  // even --help counts as a file name there.
  const Case cases[] = {
      {no_display, "--help", 0, "usage: vemo [--] [FILE.vem]\n", ""},
      {no_display, "-h", 0, "usage: vemo", ""},
      {no_display, "--version", 0, std::string("vemo ") + VEMO_VERSION + "\n", ""},
      {offscreen, "-x.vem", 2, "", "vemo: unknown option: -x.vem (a file name that starts"},
      // Without a display the editor says so instead of aborting in Qt; a platform that needs
      // none still starts.
      {no_display, "", 2, "", "vemo: no graphical session (DISPLAY or WAYLAND_DISPLAY)\n"},
      {no_display, "sample.vem", 2, "", "vemo: no graphical session"},
      {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM VEMO_QUIT_WHEN_IDLE=1 "
       "ASAN_OPTIONS=detect_leaks=0",
       "-platform offscreen", 0, "", ""},
      {offscreen, "-- -x.vem", 0, "", ""},
      {offscreen, "-- --help", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Recovery copies of a run go to its own folder, never the user's.
    const std::string command = "cd '" + d.path() + "' && XDG_STATE_HOME='" + d.File(".state") +
                                "' " + c.env + " timeout 60 '" VEMO "' " + c.args + " >'" +
                                d.File(".out") + "' 2>'" + d.File(".err") + "'";
    const int raw = std::system(command.c_str());
    // An end by a signal gives -1, so a crash cannot be taken for an ordinary error status.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status);
    EXPECT_TRUE(ReadBytes(d.File(".out")).starts_with(c.out)) << ReadBytes(d.File(".out"));
    const std::string err = ReadBytes(d.File(".err"));
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
    // The expected stderr is empty in these cases and would match any text, so the wrong reading
    // of the file name as an option is ruled out here.
    if (c.status == 0) {
      EXPECT_EQ(err.find("unknown option"), std::string::npos) << err;
    }
  }
  // The editor was started with this name although no such file exists; opening it must not create
  // it.
  EXPECT_FALSE(std::filesystem::exists(d.File("-x.vem"))) << "nothing is written at start-up";
}

// A name that CP932 would change (the wave dash comes back as a fullwidth tilde) would be read
// from or written to another file: refused, as a name CP932 cannot hold.
TEST(VemocMessages, RefuseANameThatCp932WouldChange) {
  TempDir d;
  // Both files exist, so a name silently changed by CP932 would find the other one and the run
  // would seem to work. The refusal has to come from the name and not from a missing file.
  WriteBytes(d.File("波〜線.vem"), "(Vemo)*\r\n");
  WriteBytes(d.File("波～線.vem"), "(Vemo)*\r\n");
  Outcome run = RunIn(d.path(), {"check", "波〜線.vem"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vemoc: 波〜線.vem: the path holds characters that CP932 cannot hold\n");
  // Here the project's name holds the fullwidth tilde, which CP932 can hold, so the fault lies in
  // the -o name alone. The project has just its first line, yet the message expected is the one
  // about the path.
  run = RunIn(d.path(), {"generate", "-o", "out〜.MRL", "波～線.vem"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("out〜.MRL: the path holds characters"), std::string::npos) << run.err;
}

}  // namespace
