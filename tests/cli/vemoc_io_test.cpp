// vemoc's streams and command lines through the real executable: output that cannot be written,
// standard input and pipes, options as getopt reads them, check's JSON and publish's progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "model/project.h"
#include "model/scenario.h"
#include "problems/problems.h"
#include "support/problemscenarios.h"
#include "support/tempdir.h"
#include "support/vemocrun.h"

namespace {

using vemo::testing::ReadBytes;
using vemo::testing::TempDir;
using vemo::testing::WriteBytes;

struct Ran {
  int status;
  std::string out, err;
};

// Runs a shell line in dir, VEMOC standing for the program; the cache of publish stays in dir.
Ran Shell(const TempDir& dir, const std::string& line,
          const std::string& language = vemo::testing::kVemocLanguage) {
  const std::string command = "cd '" + dir.path() + "' && XDG_CACHE_HOME='" + dir.File(".cache") +
                              "' " + language + " VEMOC='" VEMOC "' timeout 60 sh -c '" + line +
                              "' >'" + dir.File(".out") + "' 2>'" + dir.File(".err") + "'";
  const int raw = std::system(command.c_str());
  Ran run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(dir.File(".out")),
          ReadBytes(dir.File(".err"))};
  std::filesystem::remove(dir.File(".out"));
  std::filesystem::remove(dir.File(".err"));
  return run;
}

class VemocStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& e : std::filesystem::directory_iterator(VEMO_SOURCE_DIR "/examples"))
      std::filesystem::copy_file(e.path(), dir.File(e.path().filename()));
    // Scene 1 reaches nothing: scene 2 is unreachable and its picture is missing.
    WriteBytes(dir.File("p.vem"),
               "(Vemo)*\r\n\"\"\r\n\"\"\r\n\"\"\r\n 0 \r\n\"\",\"\"\r\n\"\",\"\"\r\n"
               " 1 ,\".\",\"title.bmp\"\r\n 2 ,\".\",\"gone.bmp\"\r\n 9999 \r\n");
  }
  TempDir dir;
};

TEST_F(VemocStreams, SayWhatTheyCannotWriteReadStandardInputAndPipesAndTakeGetoptsOptions) {
  const std::string full = "vemoc: standard output: No space left on device\n";
  const std::string p_lines = "Scene 2: Picture not found: " + dir.File("gone.bmp") +
                              "\nScene 2: No jump leads here from scene 1.\n";
  struct Case {
    std::string line;
    int status;
    std::string out;  // the start of stdout
    std::string err;  // all of stderr
  };
  const Case cases[] = {
      // Every command that prints, when its output cannot be written.
      {"$VEMOC export sample.vem >/dev/full", 2, "", full},
      {"$VEMOC check p.vem >/dev/full", 2, "", full},
      {"$VEMOC check --json sample.vem >/dev/full", 2, "", full},
      {"$VEMOC map sample.vem >/dev/full", 2, "", full},
      {"$VEMOC map -o - sample.vem >/dev/full", 2, "", full},
      {"$VEMOC generate -o - sample.vem >/dev/full", 2, "", full},
      {"$VEMOC publish -q sample.vem -o page >/dev/full", 2, "", full},
      {"$VEMOC --help >/dev/full", 2, "", full},
      {"$VEMOC --version >/dev/full", 2, "", full},
      {"$VEMOC check sample.vem >/dev/full", 0, "", ""},  // nothing to print, nothing lost
      // Standard input and pipes, within the size a file may have.
      {"$VEMOC check - <p.vem", 1, p_lines, ""},
      {"cat p.vem | $VEMOC check -", 1, p_lines, ""},
      {"cat p.vem | $VEMOC check /dev/stdin", 1, p_lines, ""},
      {"mkfifo f.vem && { cat p.vem >f.vem & } && $VEMOC check f.vem", 1, p_lines, ""},
      {"$VEMOC export - <sample.vem", 0, "{\n  \"settings\": {\n    \"title\": \"サンプル\"", ""},
      {"$VEMOC export sample.vem | $VEMOC import - back.vem && $VEMOC check back.vem", 0, "", ""},
      {"head -c 16777217 /dev/zero | $VEMOC check -", 2, "",
       "vemoc: standard input: larger than 16 MiB, more than any project file holds\n"},
      {"$VEMOC check /dev/null", 2, "", "vemoc: /dev/null: not a regular file\n"},
      {"echo \"{}\" | $VEMOC import - out.vem", 2, "",
       "vemoc: standard input: missing key \"settings\"\n"},
      {"$VEMOC map -o - sample.vem", 0, "digraph scenes {\n", ""},
      // Options as getopt reads them.
      {"$VEMOC check --verbose sample.vem", 2, "",
       "vemoc: unknown option '--verbose'\nusage: vemoc check [--twips N] [--json] FILE.vem|-\n"},
      {"$VEMOC --verbose check sample.vem", 2, "",
       "vemoc: unknown option '--verbose'\nusage: vemoc [--twips N] COMMAND ...\n"},
      {"$VEMOC check -x sample.vem", 2, "", "vemoc: unknown option '-x'\n"},
      {"$VEMOC check --json=yes sample.vem", 2, "", "vemoc: option '--json' takes no value\n"},
      {"$VEMOC play sample.vem --events", 2, "", "vemoc: option '--events' needs a value\n"},
      {"$VEMOC check", 2, "", "vemoc: check: missing FILE.vem\n"},
      {"$VEMOC check p.vem sample.vem", 2, "", "vemoc: check: unexpected argument 'sample.vem'\n"},
      {"$VEMOC import in.json", 2, "", "vemoc: import: missing OUT.vem\n"},
      {"$VEMOC publish sample.vem", 2, "", "vemoc: publish: missing -o DIR\n"},
      {"$VEMOC play --events \"wait 1\"", 2, "", "vemoc: play: missing FILE.vem\n"},
      {"cp p.vem ./-p.vem && $VEMOC check -- -p.vem", 1, "Scene 2: Picture not found: ", ""},
      {"$VEMOC check -- --help", 2, "", "vemoc: --help: No such file or directory\n"},
      {"$VEMOC -- check --json p.vem", 1, "[\n", ""},
      {"$VEMOC generate -oout.MRL --twips=15 sample.vem && head -c 9 out.MRL", 0, "// Create", ""},
      {"$VEMOC map sample.vem --twips 0", 2, "",
       "vemoc: --twips needs a whole number from 1 to 1440\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Ran run = Shell(dir, c.line);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_TRUE(run.out.starts_with(c.out)) << run.out.substr(0, 200);
    // A wrong command line says what is wrong, then the command's usage line, and only that.
    const bool wrong = c.err.find("option") != std::string::npos ||
                       (c.err.find(": missing") != std::string::npos &&
                        c.err.find("missing key") == std::string::npos) ||
                       c.err.find("unexpected") != std::string::npos;
    if (wrong) {
      EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
      EXPECT_NE(run.err.find("\nusage: vemoc "), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, c.err);
    }
  }
  // What went through standard input and import is the scenario that export printed.
  EXPECT_EQ(Shell(dir, "$VEMOC export back.vem").out, Shell(dir, "$VEMOC export sample.vem").out);
}

// Each scenario of one kind of problem, saved and checked by the real vemoc: the JSON holds the
// findings of FindProblems, the one source of the list, with their places, kinds and lines.
TEST_F(VemocStreams, CheckJsonGivesEveryFindingWithItsPlaceAndKind) {
  vemo::testing::MakeProblemMaterials(dir.path());
  std::set<std::string> kinds;
  for (const vemo::testing::ProblemScenario& s : vemo::testing::ProblemScenarios(dir.path())) {
    SCOPED_TRACE(s.name);
    vemo::NewProject();
    s.build();
    vemo::gCurFile = {dir.path(), "case.vem"};
    ASSERT_TRUE(vemo::SaveProject());
    const std::vector<vemo::Problem> found =
        vemo::FindProblems(vemo::gScenes, vemo::gSettings, vemo::ProbeMaterialFile);
    // In Japanese, the language of the findings found here.
    const Ran lines = Shell(dir, "$VEMOC check case.vem", "VEMO_LANG=ja");
    const Ran json = Shell(dir, "$VEMOC check --json case.vem", "VEMO_LANG=ja");
    EXPECT_EQ(json.status, lines.status);
    EXPECT_EQ(json.err, "");
    const nlohmann::json list = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(list.is_array()) << json.out;
    ASSERT_EQ(list.size(), found.size()) << json.out;
    std::string printed;
    for (std::size_t i = 0; i < found.size(); ++i) {
      const nlohmann::json& o = list[i];
      EXPECT_EQ(o.size(), 4u) << o;
      if (found[i].Scene == 0)
        EXPECT_TRUE(o["scene"].is_null()) << o;
      else
        EXPECT_EQ(o["scene"], found[i].Scene) << o;
      if (found[i].Zone < 0)
        EXPECT_TRUE(o["slot"].is_null()) << o;
      else
        EXPECT_EQ(o["slot"], found[i].Zone) << o;
      EXPECT_EQ(o["kind"], vemo::ProblemKindCode(found[i].Kind));
      kinds.insert(o["kind"].get<std::string>());
      const std::string message = o["message"];
      EXPECT_TRUE(found[i].Text.ends_with(": " + message)) << found[i].Text;
      printed += found[i].Text + "\n";
    }
    EXPECT_EQ(lines.out, printed);
  }
  EXPECT_GE(kinds.size(), 8u) << "the scenarios cover most kinds";

  // A damaged file is listed as the file's own finding, and the status stays 2.
  WriteBytes(dir.File("bad.vem"), "(Vemo)*\r\nxx");
  const Ran bad = Shell(dir, "$VEMOC check --json bad.vem");
  EXPECT_EQ(bad.status, 2);
  const nlohmann::json list = nlohmann::json::parse(bad.out, nullptr, false);
  ASSERT_TRUE(list.is_array() && list.size() == 1) << bad.out;
  EXPECT_EQ(list[0]["kind"], "damaged-file");
  EXPECT_TRUE(list[0]["scene"].is_null() && list[0]["slot"].is_null()) << list;
  EXPECT_EQ(Shell(dir, "$VEMOC check --json sample.vem").out, "[]\n");
}

// The code words are what scripts match on: each kind keeps its own.
TEST(ProblemKinds, KeepTheirCodeWords) {
  using vemo::ProblemKind;
  const std::pair<ProblemKind, const char*> words[] = {
      {ProblemKind::Damaged, "damaged-file"},
      {ProblemKind::NoStartPicture, "no-start-picture"},
      {ProblemKind::Unreachable, "unreachable-scene"},
      {ProblemKind::NoMaterial, "no-material"},
      {ProblemKind::WrongKindName, "wrong-kind-name"},
      {ProblemKind::MissingFile, "missing-file"},
      {ProblemKind::NotRegularFile, "not-regular-file"},
      {ProblemKind::OtherSoundKind, "other-sound-kind"},
      {ProblemKind::Unusable, "unusable-material"},
      {ProblemKind::NoJumpTarget, "no-jump-target"},
      {ProblemKind::BadCommand, "bad-command"},
      {ProblemKind::EmptyZone, "empty-zone"},
      {ProblemKind::WaitOutOfRange, "wait-out-of-range"},
      {ProblemKind::CoveredZone, "covered-zone"},
      {ProblemKind::SameName, "same-name"},
  };
  for (const auto& [kind, word] : words) EXPECT_STREQ(vemo::ProblemKindCode(kind), word);
}

// Runs vemoc with stderr on a pseudo-terminal of its own and stdout to a file; what the terminal
// got, as its bytes.
Ran OnATerminal(const TempDir& dir, const std::vector<std::string>& args) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return {-1, "", ""};
  const std::string terminal = ::ptsname(master);
  std::vector<std::string> argv = {VEMOC};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  posix_spawn_file_actions_addopen(&actions, 1, dir.File(".out").c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
  posix_spawn_file_actions_addclose(&actions, master);
  const std::string cache = "XDG_CACHE_HOME=" + dir.File(".cache");
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (!std::string(*e).starts_with("XDG_CACHE_HOME=") &&
        !std::string(*e).starts_with("VEMO_LANG="))
      env.push_back(*e);
  env.push_back(const_cast<char*>(cache.c_str()));
  std::string language = vemo::testing::kVemocLanguage;
  env.push_back(language.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  int status = -1;
  std::string seen;
  if (posix_spawn(&pid, VEMOC, &actions, nullptr, raw.data(), env.data()) == 0) {
    // Read until the program is gone and the terminal has nothing more (EIO once no side is open).
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) {
        seen.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    ::waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(master);
  Ran run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(dir.File(".out")), seen};
  std::filesystem::remove(dir.File(".out"));
  return run;
}

TEST_F(VemocStreams, PublishShowsOneLineOfProgressOnATerminalOnly) {
  Ran run = OnATerminal(dir, {"publish", "sample.vem", "-o", "page"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Each step writes over the line; at the end it is blanked, so nothing after it is mixed in.
  EXPECT_TRUE(run.err.starts_with("\rvemoc: publishing: ")) << run.err;
  EXPECT_EQ(run.err.find('\n'), std::string::npos) << run.err;
  const std::string last = run.err.substr(run.err.rfind("publishing: "));
  EXPECT_TRUE(last.starts_with("publishing: 11 of 11\r")) << last;
  // A song renders for long enough to be named while it is converted.
  EXPECT_NE(run.err.find(", converting theme.mid"), std::string::npos) << run.err;
  EXPECT_EQ(last.find_first_not_of(' ', last.find('\r') + 1), last.size() - 1) << last;
  EXPECT_TRUE(run.err.ends_with('\r'));
  EXPECT_NE(run.out.find("material \""), std::string::npos) << "the list still goes to stdout";

  run = OnATerminal(dir, {"publish", "--quiet", "sample.vem", "-o", "page"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Not a terminal: nothing.
  const Ran piped = Shell(dir, "$VEMOC publish sample.vem -o page");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
}

}  // namespace
