// The recovery copy's files: the record, who counts as running, the folder and what is found there.
#include "recovery/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/full_scenario.h"
#include "model/project.h"
#include "tests/support/tempdir.h"

namespace vemo {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The id of a process that has ended.
int64_t EndedPid() {
  // The child leaves through _exit, so it runs none of the exit handlers and flushes none of the
  // buffers it inherited from the test. The parent then waits for it, because a child that was not
  // waited for would remain as a zombie and its id would still exist.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status;
  ::waitpid(child, &status, 0);
  return child;
}

// The mask drops the file type and keeps the permission bits along with the set-id and sticky
// bits; -1 means that stat failed, and it equals no real mode.
int Mode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(RecoveryRecord, SurvivesItsTextAndRefusesWhatIsNotOne) {
  // The file name holds bytes that are not valid UTF-8, one of them a backslash (0x5c), and has to
  // come back byte for byte.
  RecoveryRecord record{"/home/u/\x83\x5c\x83\x74\x83\x67/p.vem",
                        1766248205,
                        {"host.example", "0b1c2d3e-aaaa", 4242, 987654321},
                        false,
                        {}};
  RecoveryRecord back;
  ASSERT_TRUE(ParseRecord(RecordText(record), &back));
  EXPECT_EQ(back, record);
  record.HasIdentity = true;
  record.Identity = {true, true, 2049, 1234567, 4096, 1766248000, 999999999};
  ASSERT_TRUE(ParseRecord(RecordText(record), &back));
  EXPECT_EQ(back, record);
  RecoveryRecord untitled{"", 5, {"h", "", 1, 0}, false, {}};
  // The same record object is parsed into again, and it still holds the identity from the parse
  // before. Equality therefore also requires ParseRecord to reset what this text doesn't set.
  ASSERT_TRUE(ParseRecord(RecordText(untitled), &back));
  EXPECT_EQ(back, untitled);
  const std::string good = RecordText(record);
  // In order: no text, another first line, a record cut off before its pid, a time that is not a
  // number, a negative start, a line without an equals sign, and a known line with six and then
  // eight numbers where an identity has seven.
  const std::string bads[] = {"",
                              "(Vemo)*\r\n",
                              good.substr(0, good.find("pid=")),
                              "(Vemo)* recovery\r\nfile=a\r\ntime=x1\r\npid=3\r\n",
                              "(Vemo)* recovery\r\ntime=1\r\npid=3\r\nstart=-1\r\n",
                              "(Vemo)* recovery\r\ntime=1\r\npid=3\r\nno equals sign\r\n",
                              "(Vemo)* recovery\r\ntime=1\r\npid=3\r\nknown=1 1 2 3 4 5\r\n",
                              "(Vemo)* recovery\r\ntime=1\r\npid=3\r\nknown=1 1 2 3 4 5 6 7\r\n"};
  for (const std::string& bad : bads) EXPECT_FALSE(ParseRecord(bad, &back)) << bad;
}

TEST(RecoveryProcess, OnlyAProcessThatCertainlyEndedCountsAsEnded) {
  const ProcessIdentity self = ThisProcess();
  ASSERT_GT(self.Start, 0u);
  // The second field is the program's name in parentheses and may itself hold spaces or
  // parentheses. Reading starts two characters after the last closing one, which is the start of
  // field 3.
  std::istringstream stat(
      ReadBytes("/proc/self/stat").substr(ReadBytes("/proc/self/stat").rfind(')') + 2));
  std::string field;
  // Each pass overwrites the field, so after i reaches 22 it holds field 22.
  for (int i = 3; i <= 22; ++i) stat >> field;
  EXPECT_EQ(std::to_string(self.Start), field) << "field 22 of /proc/self/stat";

  // The parent serves as a process that is running but is not this one.
  const int64_t parent = static_cast<int64_t>(::getppid());
  ProcessIdentity running{self.Host, self.Boot, parent, ProcessStartTicks(parent)};
  // Ids are reused, so an id alone proves nothing: on the same host and boot the start time must
  // match too. A process on another host can't be looked up from here and therefore counts as
  // running, even with an id that has ended on this one.
  struct Case {
    const char* what;
    ProcessIdentity process;
    bool runs;
  } cases[] = {
      {"this process", self, true},
      {"another running process", running, true},
      {"another program under the running process's id",
       {self.Host, self.Boot, parent, running.Start + 1},
       false},
      {"an ended process", {self.Host, self.Boot, EndedPid(), 1}, false},
      {"a process of another boot", {self.Host, "another boot", parent, running.Start}, false},
      {"this id with another start time", {self.Host, self.Boot, self.Pid, self.Start + 1}, false},
      {"another host, whatever its id", {"elsewhere", self.Boot, EndedPid(), 1}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(MayStillRun(c.process, self), c.runs) << c.what;
}

TEST(RecoveryFolder, FollowsTheStateHomeOfTheDesktop) {
  const char* old_state = std::getenv("XDG_STATE_HOME");
  const char* old_home = std::getenv("HOME");
  // The values are copied before the loop because setenv and unsetenv may invalidate what getenv
  // returned. Afterwards the old pointers are only tested for null, which tells an unset variable
  // from an empty one.
  const std::string keep_state = old_state ? old_state : "", keep_home = old_home ? old_home : "";
  struct Case {
    // A null state or home means that the variable is unset. A relative state home is passed over
    // in favour of the one under HOME, and with neither variable the folder is empty.
    const char *state, *home, *folder;
  } cases[] = {
      {"/s/state", "/h", "/s/state/vemo/recovery"},
      {"/s/state/", "/h", "/s/state/vemo/recovery"},
      {"relative", "/h", "/h/.local/state/vemo/recovery"},
      {nullptr, "/h", "/h/.local/state/vemo/recovery"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    c.state ? ::setenv("XDG_STATE_HOME", c.state, 1) : ::unsetenv("XDG_STATE_HOME");
    c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
    EXPECT_EQ(RecoveryFolder(), c.folder) << (c.state ? c.state : "(unset)");
  }
  // The environment belongs to the whole process, so later tests would see the last case's values
  // without this. The checks above are EXPECTs, which don't leave the test early.
  old_state ? ::setenv("XDG_STATE_HOME", keep_state.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
  old_home ? ::setenv("HOME", keep_home.c_str(), 1) : ::unsetenv("HOME");
}

TEST(RecoveryFiles, WriteTheScenarioAsASaveWouldOnlyForThisUser) {
  TempDir dir;
  BuildFullScenario(dir.path());
  // Set before the snapshot is taken, since the record is expected to name this file.
  gCurFile = {dir.path(), "full.vem"};
  const ModelSnapshot snapshot = TakeSnapshot();
  EXPECT_EQ(SnapshotText(snapshot), ProjectText());
  // Several levels deep, and not created here: Write has to make the folders itself.
  const std::string folder = dir.File("state/vemo/recovery");
  RecoveryFiles files(folder, ThisProcess());
  std::string error;
  ASSERT_TRUE(files.Write(snapshot, &error)) << error;
  EXPECT_EQ(Mode(folder), 0700);
  EXPECT_EQ(Mode(files.CopyPath()), 0600);
  EXPECT_EQ(Mode(files.RecordPath()), 0600);
  EXPECT_EQ(ReadBytes(files.CopyPath()), ProjectText());
  RecoveryRecord record;
  ASSERT_TRUE(ParseRecord(ReadBytes(files.RecordPath()), &record));
  EXPECT_EQ(record,
            (RecoveryRecord{dir.File("full.vem"), snapshot.Time, ThisProcess(), false, {}}));
  // The snapshot is the model when it was taken, whatever comes after.
  gScenes[1].Zones[1].Jump = 77;
  ASSERT_TRUE(files.Write(snapshot, &error));
  // The second write used the old snapshot, so the copy still has the scenario from before the
  // jump was changed and no longer equals the current model's text.
  EXPECT_NE(ReadBytes(files.CopyPath()), ProjectText());
  files.Remove();
  // An empty folder shows that both files are gone and that the two writes left no temporary file
  // behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // A regular file stands where a parent folder is needed, so creating the folder fails whatever
  // the user's rights are.
  WriteBytes(dir.File("file"), "");
  RecoveryFiles blocked(dir.File("file/recovery"), ThisProcess());
  EXPECT_FALSE(blocked.Write(snapshot, &error));
  EXPECT_FALSE(error.empty());
}

TEST(RecoveryFiles, LeftCopiesAreThoseOfEndedProcessesNewestFirst) {
  TempDir dir;
  const std::string folder = dir.path();
  const ProcessIdentity self = ThisProcess();
  // Writes a copy and record as the given owner would have, and returns the object so that its
  // paths can be checked later. It replaces the global model on each call; the snapshot's file and
  // time are then overwritten to give known values.
  auto leave = [&](const ProcessIdentity& owner, const std::string& file, int64_t time,
                   const std::string& title) {
    NewProject();
    gSettings.Title = title;
    ModelSnapshot s = TakeSnapshot();
    s.File = file;
    s.Time = time;
    RecoveryFiles files(folder, owner);
    std::string error;
    EXPECT_TRUE(files.Write(s, &error)) << error;
    return files;
  };
  // The older copy is written first, so the expected order has to come from the recorded times.
  const RecoveryFiles older = leave({self.Host, self.Boot, EndedPid(), 11}, "/w/a.vem", 100, "a");
  const RecoveryFiles newer = leave({self.Host, self.Boot, EndedPid(), 12}, "", 200, "b");
  const RecoveryFiles mine = leave(self, "/w/mine.vem", 300, "mine");
  const RecoveryFiles other_host = leave({"elsewhere", "", 5, 1}, "/w/c.vem", 400, "c");
  // A record whose process ended before it wrote a copy, a damaged record, a copy that is a
  // folder.
  const RecoveryFiles no_copy = leave({self.Host, self.Boot, EndedPid(), 13}, "/w/d.vem", 50, "");
  std::filesystem::remove(no_copy.CopyPath());
  WriteBytes(folder + "/damaged.info", "(Vemo)* recovery\r\npid=x\r\n");
  const RecoveryFiles folder_copy =
      leave({self.Host, self.Boot, EndedPid(), 14}, "/w/e.vem", 10, "e");
  std::filesystem::remove(folder_copy.CopyPath());
  // The path still exists but can't be read as a file, unlike the copy removed above, which is
  // simply absent.
  std::filesystem::create_directory(folder_copy.CopyPath());

  const std::vector<LeftCopy> left = FindLeftCopies(folder, self);
  // Seven records were left. This process's own and the other host's count as running, and the one
  // without a copy has nothing to offer, which leaves four. An ASSERT, because the entries are
  // indexed below.
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left[0].Record.File, "");
  EXPECT_EQ(left[0].Record.Time, 200);
  EXPECT_NE(left[0].Bytes.find("\"b\""), std::string::npos);
  EXPECT_EQ(left[0].CopyPath, newer.CopyPath());
  EXPECT_EQ(left[1].Record.File, "/w/a.vem");
  EXPECT_EQ(left[1].RecordPath, older.RecordPath());
  EXPECT_TRUE(left[1].Error.empty());
  // The unreadable ones carry their reason and nothing to load.
  for (int i : {2, 3}) {
    EXPECT_FALSE(left[i].Error.empty()) << left[i].RecordPath;
    EXPECT_TRUE(left[i].Bytes.empty());
  }
  // The damaged record has no usable time and comes last, after the folder copy with time 10.
  EXPECT_EQ(left[3].RecordPath, folder + "/damaged.info");
  // The search itself deletes a record that has no copy, while the copies of owners that may still
  // run stay untouched.
  EXPECT_FALSE(std::filesystem::exists(no_copy.RecordPath()));
  EXPECT_TRUE(std::filesystem::exists(mine.CopyPath()));
  EXPECT_TRUE(std::filesystem::exists(other_host.CopyPath()));

  RemoveLeftCopy(left[1]);
  EXPECT_FALSE(std::filesystem::exists(older.CopyPath()));
  EXPECT_FALSE(std::filesystem::exists(older.RecordPath()));
  // The two unreadable entries are found again, so listing them does not delete them.
  EXPECT_EQ(FindLeftCopies(folder, self).size(), 3u);
  // A folder that doesn't exist gives an empty list.
  EXPECT_TRUE(FindLeftCopies(dir.File("missing"), self).empty());
}

}  // namespace
}  // namespace vemo
