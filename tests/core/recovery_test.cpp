// The recovery copy's files: the record, who counts as running, the folder and what is found there.
#include "recovery/recovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
  // Forks a child that does nothing but exit, then waits for it, so the id returned belongs to no
  // process unless the kernel hands it out again.
  pid_t child = ::fork();
  // _exit skips the exit handlers and stream buffers copied from the test program, which would
  // otherwise run or be flushed a second time in the child.
  if (child == 0) ::_exit(0);
  // The wait is needed: an ended child that nobody has waited for stays as a zombie, which keeps
  // its id and its /proc entry.
  int status;
  ::waitpid(child, &status, 0);
  return child;
}

// The permission bits with setuid, setgid and sticky but without the file type: a regular file's
// 0100600 gives 0600. Links are followed, and a path that cannot be looked up gives -1, which
// equals no mode.
int Mode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// lstat looks at the link itself, so a link whose target is missing counts too.
bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Another user's: only root can give a file away.
constexpr uid_t kNobody = 65534;
// lchown changes a link's own owner, not its target's. Without the right to do so it gives false
// and the owner stays.
bool GiveAway(const std::string& path) { return ::lchown(path.c_str(), kNobody, kNobody) == 0; }

TEST(RecoveryRecord, SurvivesItsTextAndRefusesWhatIsNotOne) {
  // The path holds bytes that are not valid UTF-8, and one of them is followed by 0x5c, the
  // backslash. The record must give the path back byte for byte, without recoding or unescaping
  // it.
  RecoveryRecord record{"/home/u/\x83\x5c\x83\x74\x83\x67/p.vem",
                        1766248205,
                        {"host.example", "0b1c2d3e-aaaa", 4242, 987654321},
                        false,
                        {}};
  RecoveryRecord back;
  ASSERT_TRUE(ParseRecord(RecordText(record), &back));
  EXPECT_EQ(back, record);
  // The identity is optional. The first round trip had none; this one fills all seven of its
  // values.
  record.HasIdentity = true;
  record.Identity = {true, true, 2049, 1234567, 4096, 1766248000, 999999999};
  ASSERT_TRUE(ParseRecord(RecordText(record), &back));
  EXPECT_EQ(back, record);
  // The smallest values: no file name, no boot id and a start of 0 must come back as they are, not
  // be taken for missing fields.
  RecoveryRecord untitled{"", 5, {"h", "", 1, 0}, false, {}};
  ASSERT_TRUE(ParseRecord(RecordText(untitled), &back));
  EXPECT_EQ(back, untitled);
  const std::string good = RecordText(record);
  // Each text spoils one thing, such as the header, a number or the form of a line. The last two
  // give known= six and eight values where an identity has seven, so both too few and too many are
  // refused.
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

// An id alone does not name a process, because ids are reused. The host, the boot and the start
// time decide together, and what cannot be checked from here counts as running, so that a living
// editor's copy is not taken.
TEST(RecoveryProcess, OnlyAProcessThatCertainlyEndedCountsAsEnded) {
  const ProcessIdentity self = ThisProcess();
  ASSERT_GT(self.Start, 0u);
  // The program name in field 2 may itself hold spaces and parentheses, so the text is cut after
  // the last ')'. Two characters further on field 3 begins, and reading from 3 to 22 leaves field
  // 22 in the string.
  std::istringstream stat(
      ReadBytes("/proc/self/stat").substr(ReadBytes("/proc/self/stat").rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) stat >> field;
  EXPECT_EQ(std::to_string(self.Start), field) << "field 22 of /proc/self/stat";

  // The parent serves as a living process other than this one, with its real start time read from
  // the system.
  const int64_t parent = static_cast<int64_t>(::getppid());
  ProcessIdentity running{self.Host, self.Boot, parent, ProcessStartTicks(parent)};
  // A start time one tick off means that the id has passed to another process, so the recorded one
  // has ended. The last case is the opposite: the id has ended here, but that says nothing about
  // another host.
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
  // Copied before the first setenv, which may invalidate what getenv returned. Afterwards the old
  // pointers are only tested for null.
  const std::string keep_state = old_state ? old_state : "", keep_home = old_home ? old_home : "";
  // A trailing slash is not doubled, a relative XDG_STATE_HOME is ignored in favour of HOME, and
  // with neither variable set there is no folder at all.
  struct Case {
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
  // A variable that was unset is unset again rather than left empty, so later tests in this
  // process see the environment they started with.
  old_state ? ::setenv("XDG_STATE_HOME", keep_state.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
  old_home ? ::setenv("HOME", keep_home.c_str(), 1) : ::unsetenv("HOME");
}

TEST(RecoveryFiles, WriteTheScenarioAsASaveWouldOnlyForThisUser) {
  TempDir dir;
  BuildFullScenario(dir.path());
  // The record's file name comes from these two parts, which the snapshot takes along with the
  // model.
  gCurFile = {dir.path(), "full.vem"};
  const ModelSnapshot snapshot = TakeSnapshot();
  EXPECT_EQ(SnapshotText(snapshot), ProjectText());
  const std::string folder = dir.File("state/vemo/recovery");
  RecoveryFiles files(folder, ThisProcess());
  RecoveryFault fault;
  ASSERT_TRUE(files.Write(snapshot, &fault)) << fault.Reason;
  // The folder did not exist before, so this is the mode that Write itself gives it.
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
  // The second write goes over the first and still gives the old scenario. The model now has
  // another Jump, hence the copy must differ from ProjectText().
  ASSERT_TRUE(files.Write(snapshot, &fault));
  EXPECT_NE(ReadBytes(files.CopyPath()), ProjectText());
  // Both files go, the folder stays.
  files.Remove();
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // A plain file stands where a parent folder is needed, so the folder cannot be made. That is an
  // ordinary failure with a reason, not a folder that others could change.
  WriteBytes(dir.File("file"), "");
  RecoveryFiles blocked(dir.File("file/recovery"), ThisProcess());
  EXPECT_FALSE(blocked.Write(snapshot, &fault));
  EXPECT_FALSE(fault.Reason.empty());
  EXPECT_FALSE(fault.Untrusted);
}

TEST(RecoveryFiles, LeftCopiesAreThoseOfEndedProcessesNewestFirst) {
  TempDir dir;
  const std::string folder = dir.File("vemo/recovery");
  const ProcessIdentity self = ThisProcess();
  // Writes a copy in the name of any owner. The title marks the content, while the file and time
  // are set on the snapshot, so the order of the copies does not depend on the clock. The files
  // stay on disk after the objects that wrote them.
  auto leave = [&](const ProcessIdentity& owner, const std::string& file, int64_t time,
                   const std::string& title) {
    NewProject();
    gSettings.Title = title;
    ModelSnapshot s = TakeSnapshot();
    s.File = file;
    s.Time = time;
    RecoveryFiles files(folder, owner);
    RecoveryFault fault;
    EXPECT_TRUE(files.Write(s, &fault)) << fault.Reason;
    return files;
  };
  const RecoveryFiles older = leave({self.Host, self.Boot, EndedPid(), 11}, "/w/a.vem", 100, "a");
  const RecoveryFiles newer = leave({self.Host, self.Boot, EndedPid(), 12}, "", 200, "b");
  const RecoveryFiles mine = leave(self, "/w/mine.vem", 300, "mine");
  const RecoveryFiles other_host = leave({"elsewhere", "", 5, 1}, "/w/c.vem", 400, "c");
  // A record whose process ended before it wrote a copy, a damaged record, a copy that is a
  // folder.
  const RecoveryFiles no_copy = leave({self.Host, self.Boot, EndedPid(), 13}, "/w/d.vem", 50, "");
  // Leaves the record alone in the folder, as if its process had ended between the two writes.
  std::filesystem::remove(no_copy.CopyPath());
  WriteBytes(folder + "/damaged.info", "(Vemo)* recovery\r\npid=x\r\n");
  const RecoveryFiles folder_copy =
      leave({self.Host, self.Boot, EndedPid(), 14}, "/w/e.vem", 10, "e");
  std::filesystem::remove(folder_copy.CopyPath());
  // Something does exist at the copy's path, so the record is not dropped as one without a copy,
  // but it cannot be read as a file.
  std::filesystem::create_directory(folder_copy.CopyPath());

  const std::vector<LeftCopy> left = FindLeftCopies(folder, self);
  // Seven were left. This process and the one on the other host may still run, and no_copy has
  // nothing to offer, which leaves newer (200), older (100), then the two unreadable ones.
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left[0].Record.File, "");
  EXPECT_EQ(left[0].Record.Time, 200);
  EXPECT_EQ(left[0].CopyPath, newer.CopyPath());
  // A copy is read when it is wanted, not when it is found.
  std::string bytes, error;
  ASSERT_TRUE(ReadLeftCopy(left[0], &bytes, &error)) << error;
  // The title is stored in quotes, so this finds the content of the second copy and not a stray
  // letter.
  EXPECT_NE(bytes.find("\"b\""), std::string::npos);
  WriteBytes(newer.CopyPath(), "changed since");
  ASSERT_TRUE(ReadLeftCopy(left[0], &bytes, &error)) << error;
  EXPECT_EQ(bytes, "changed since");
  EXPECT_EQ(left[1].Record.File, "/w/a.vem");
  EXPECT_EQ(left[1].RecordPath, older.RecordPath());
  EXPECT_TRUE(left[1].Error.empty());
  // The unreadable ones carry their reason and nothing to load.
  for (int i : {2, 3}) {
    EXPECT_FALSE(left[i].Error.empty()) << left[i].RecordPath;
    EXPECT_FALSE(ReadLeftCopy(left[i], &bytes, &error));
  }
  EXPECT_EQ(left[3].RecordPath, folder + "/damaged.info");
  // Looking for copies also tidies up: the record of an ended process without a copy is deleted on
  // the way.
  EXPECT_FALSE(std::filesystem::exists(no_copy.RecordPath()));
  EXPECT_TRUE(std::filesystem::exists(mine.CopyPath()));
  EXPECT_TRUE(std::filesystem::exists(other_host.CopyPath()));

  RemoveLeftCopy(left[1]);
  EXPECT_FALSE(std::filesystem::exists(older.CopyPath()));
  EXPECT_FALSE(std::filesystem::exists(older.RecordPath()));
  EXPECT_EQ(FindLeftCopies(folder, self).size(), 3u);
  // A folder that does not exist is the normal state before the first copy and gives an empty
  // list.
  EXPECT_TRUE(FindLeftCopies(dir.File("missing"), self).empty());
}

// Left by an ended editor of this host, as the model is now.
RecoveryFiles LeaveCopy(const std::string& folder, const std::string& file) {
  const ProcessIdentity self = ThisProcess();
  ModelSnapshot s = TakeSnapshot();
  s.File = file;
  // The copy is written under the identity of a process that has ended, so FindLeftCopies run by
  // this process takes it for a left one.
  RecoveryFiles files(folder, {self.Host, self.Boot, EndedPid(), 1});
  RecoveryFault fault;
  EXPECT_TRUE(files.Write(s, &fault)) << fault.Reason;
  return files;
}

TEST(RecoveryFolder, KeepsCopiesOnlyWhereNoOtherUserCanChangeThem) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    // Gets the path of the state folder, which does not exist yet, and builds the case there.
    std::function<bool(const std::string& state)> make;  // false: cannot be set up here
    bool kept;
    const char* faulty;  // below the test's folder: the one the fault names
    bool untrusted;
  } cases[] = {
      {"nothing there yet", [](const std::string&) { return true; }, true, "", false},
      {"this user's folders, open to everyone, are closed",
       [](const std::string& state) {
         std::filesystem::create_directories(state + "/vemo/recovery");
         // The empty name is the state folder itself. All three start at 0777; afterwards the
         // state folder must have lost write access for group and others, and the two below it
         // must be at 0700.
         for (const char* f : {"", "/vemo", "/vemo/recovery"}) ::chmod((state + f).c_str(), 0777);
         return true;
       },
       true, "", false},
      {"the state folder kept elsewhere through a link",
       [](const std::string& state) {
         // A link is accepted for the state folder, but not for vemo/ below it, as the next case
         // shows.
         std::filesystem::create_directory(state + "-elsewhere");
         std::filesystem::create_directory_symlink(state + "-elsewhere", state);
         return true;
       },
       true, "", false},
      {"vemo/ is a link",
       [](const std::string& state) {
         // The link leads to a folder of this same user and is refused all the same: it is the
         // link that counts, not the owner of its target.
         std::filesystem::create_directories(state + "-other/recovery");
         std::filesystem::create_directory(state);
         std::filesystem::create_directory_symlink(state + "-other", state + "/vemo");
         return true;
       },
       false, "/state/vemo", true},
      {"vemo/ is a file",
       [](const std::string& state) {
         std::filesystem::create_directory(state);
         WriteBytes(state + "/vemo", "");
         return true;
       },
       false, "/state/vemo", false},
      {"the state folder is shared, as /tmp is",
       [](const std::string& state) {
         // The sticky bit makes the difference to the 0777 case above: such a folder is meant to
         // be shared, so it is refused and its mode is left alone.
         std::filesystem::create_directory(state);
         return ::chmod(state.c_str(), 01777) == 0;
       },
       false, "/state", true},
      {"recovery/ is another user's",
       [root](const std::string& state) {
         std::filesystem::create_directories(state + "/vemo/recovery");
         ::chmod((state + "/vemo/recovery").c_str(), 0777);
         return root && GiveAway(state + "/vemo/recovery");
       },
       false, "/state/vemo/recovery", true},
      {"the state folder is another user's",
       [root](const std::string& state) {
         // With 0755 nobody but the owner can write there, yet the owner could still exchange what
         // lies below it.
         std::filesystem::create_directory(state);
         ::chmod(state.c_str(), 0755);
         return root && GiveAway(state);
       },
       false, "/state", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string state = dir.File("state"), folder = state + "/vemo/recovery";
    if (!c.make(state)) continue;  // another user's folder needs root
    RecoveryFiles files(folder, ThisProcess());
    RecoveryFault fault;
    EXPECT_EQ(files.Write(TakeSnapshot(), &fault), c.kept) << c.what << ": " << fault.Reason;
    if (c.kept) {
      // Mode follows links, so for the linked state folder this checks the target. A missing
      // folder fails too, since -1 has all bits set.
      EXPECT_EQ(Mode(state) & 022, 0) << c.what;
      for (const std::string& f : {state + "/vemo", folder})
        EXPECT_EQ(Mode(f), 0700) << c.what << ": " << f;
      EXPECT_EQ(Mode(files.CopyPath()), 0600) << c.what;
      continue;
    }
    EXPECT_EQ(fault.Folder, dir.path() + c.faulty) << c.what;
    EXPECT_EQ(fault.Untrusted, c.untrusted) << c.what;
    // The folders are checked before anything is written, so a refusal leaves no record behind.
    EXPECT_FALSE(std::filesystem::exists(files.RecordPath())) << c.what;
    if (c.untrusted) {
      EXPECT_NE(Mode(dir.path() + c.faulty), 0700) << c.what << ": another's mode stays";
      // What another user left there is never offered.
      RecoveryFault untrusted;
      EXPECT_TRUE(FindLeftCopies(folder, ThisProcess(), &untrusted).empty()) << c.what;
      // Finding applies the same check as writing and names the same folder, so a caller can tell
      // an untrusted folder from an empty one.
      EXPECT_EQ(untrusted.Folder, fault.Folder) << c.what;
    }
  }
}

TEST(RecoveryFiles, ReplaceALinkUnderTheirNamesInsteadOfWritingThroughIt) {
  TempDir dir;
  const std::string folder = dir.File("state/vemo/recovery");
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0777);
  RecoveryFiles files(folder, ThisProcess());
  WriteBytes(dir.File("bashrc"), "alias ls=ls\n");
  // One link leads to an existing file, whose content would be overwritten, the other to a missing
  // one, which opening for writing would create.
  std::filesystem::create_symlink(dir.File("bashrc"), files.CopyPath());
  std::filesystem::create_symlink(dir.File("missing"), files.RecordPath());
  RecoveryFault fault;
  ASSERT_TRUE(files.Write(TakeSnapshot(), &fault)) << fault.Reason;
  EXPECT_EQ(ReadBytes(dir.File("bashrc")), "alias ls=ls\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
  for (const std::string& f : {files.CopyPath(), files.RecordPath()}) {
    EXPECT_FALSE(IsLink(f)) << f;
    EXPECT_EQ(Mode(f), 0600) << f;
  }
  EXPECT_EQ(ReadBytes(files.CopyPath()), ProjectText());
  // The folder was there before with 0777, so an existing folder is closed as well.
  EXPECT_EQ(Mode(folder), 0700);
  // Nothing of the writes stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

TEST(RecoveryFiles, OnlyThisUsersOwnRecordsAndCopiesAreLeftCopies) {
  TempDir dir;
  const std::string folder = dir.File("state/vemo/recovery");
  std::filesystem::create_directories(folder);
  const ProcessIdentity self = ThisProcess();
  // A record elsewhere, named here by a link and by a second name.
  const RecoveryFiles outside = LeaveCopy(dir.File("elsewhere/vemo/recovery"), "/w/planted.vem");
  // The copies are linked under matching names, so that each false record has a copy beside it and
  // only the record's own nature can rule it out. A hard link is no symbolic link and has the same
  // owner, so it needs a check of its own.
  std::filesystem::create_symlink(outside.RecordPath(), folder + "/linked.info");
  std::filesystem::create_symlink(outside.CopyPath(), folder + "/linked.vem");
  std::filesystem::create_hard_link(outside.RecordPath(), folder + "/second.info");
  std::filesystem::create_hard_link(outside.CopyPath(), folder + "/second.vem");
  // A record of this user whose copy is a link to a project elsewhere.
  const RecoveryFiles linked_copy = LeaveCopy(folder, "/w/linked-copy.vem");
  std::filesystem::remove(linked_copy.CopyPath());
  std::filesystem::create_symlink(outside.CopyPath(), linked_copy.CopyPath());
  const bool root = ::geteuid() == 0;
  if (root) {
    // A record of another user is not listed at all. Where only the copy is another user's, the
    // record still counts and is listed with an error.
    GiveAway(LeaveCopy(folder, "/w/theirs.vem").RecordPath());
    GiveAway(LeaveCopy(folder, "/w/their-copy.vem").CopyPath());
  }
  std::vector<LeftCopy> left = FindLeftCopies(folder, self);
  // The records are written close together, so their times do not give a fixed order. The file
  // names do.
  std::sort(left.begin(), left.end(),
            [](const LeftCopy& a, const LeftCopy& b) { return a.Record.File < b.Record.File; });
  // The linked and the second record are missing from both counts; root adds only the one with the
  // foreign copy.
  ASSERT_EQ(left.size(), root ? 2u : 1u);
  EXPECT_EQ(left[0].Record.File, "/w/linked-copy.vem");
  EXPECT_EQ(left[0].ErrorPath, linked_copy.CopyPath());
  EXPECT_NE(left[0].Error.find("シンボリックリンク"), std::string::npos) << left[0].Error;
  std::string bytes, error;
  EXPECT_FALSE(ReadLeftCopy(left[0], &bytes, &error));
  if (root) {
    EXPECT_EQ(left[1].Record.File, "/w/their-copy.vem");
    EXPECT_EQ(left[1].Error, "ほかのユーザーのファイルです");
    EXPECT_FALSE(ReadLeftCopy(left[1], &bytes, &error));
  }
}

TEST(LeftCopy, IsOfferedByOneEditorAtATime) {
  TempDir dir;
  const std::string folder = dir.File("state/vemo/recovery");
  const RecoveryFiles files = LeaveCopy(folder, "/w/p.vem");
  const ProcessIdentity self = ThisProcess();
  // Two editors started together both find it; the one that claims it first offers it.
  std::vector<LeftCopy> first = FindLeftCopies(folder, self), second = first;
  ASSERT_EQ(first.size(), 1u);
  ASSERT_TRUE(ClaimLeftCopy(&first[0]));
  // The second list was copied before the claim, so it holds nothing of it and must fail on the
  // lock that the first one holds.
  EXPECT_FALSE(ClaimLeftCopy(&second[0]));
  // Adopted, the copy stays claimed until the editor that took it lets it go.
  LeftCopy adopted = first[0];
  // The claim is shared by the copies of a LeftCopy: it outlives the list because adopted still
  // holds it.
  first.clear();
  EXPECT_FALSE(ClaimLeftCopy(&second[0]));
  RemoveLeftCopy(adopted);
  // Lets go of the last holder. The next claim then fails because the record is gone, not because
  // of a lock.
  adopted = {};
  EXPECT_FALSE(ClaimLeftCopy(&second[0])) << "removed meanwhile";

  // Another process's lock counts as well, and ends with it.
  const RecoveryFiles again = LeaveCopy(folder, "/w/q.vem");
  // The child writes one byte once it has the lock. Without waiting for it, the claim below could
  // come first and succeed.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    // The lock belongs to this opening of the file, so the child opens the record itself rather
    // than sharing a descriptor with the parent.
    const int fd = ::open(again.RecordPath().c_str(), O_RDONLY);
    ::flock(fd, LOCK_EX);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  std::vector<LeftCopy> third = FindLeftCopies(folder, self);
  // A locked copy is still found; only claiming it fails.
  ASSERT_EQ(third.size(), 1u);
  EXPECT_FALSE(ClaimLeftCopy(&third[0]));
  ::kill(holder, SIGKILL);
  // The kernel drops the lock when the killed child's descriptor is closed, and the wait makes
  // sure that this has happened before the next claim. The entry that failed before can be tried
  // again.
  int status;
  ::waitpid(holder, &status, 0);
  EXPECT_TRUE(ClaimLeftCopy(&third[0]));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(RecoveryRecord, NamesAFileThatAProjectSaveWouldReplaceOnlyAfterAQuestion) {
  TempDir dir;
  WriteBytes(dir.File("project.vem"), ProjectText());
  WriteBytes(dir.File("bashrc"), "export PATH\n");
  // It has the header of a project but ends after the title, so it is told apart from a file that
  // is no project at all.
  WriteBytes(dir.File("damaged.vem"), "(Vemo)*\r\n\"t\"\r\n");
  std::filesystem::create_directory(dir.File("folder"));
  // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody does
  // here: a plain open would hang the test.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    // A question mark stands for a reason whose wording is not compared, only that there is one.
    const char* why;  // the start of the reason, or nothing
  } cases[] = {
      {"missing.vem", ""},
      {"project.vem", ""},
      {"bashrc", "ｖＥｍｏ用のファイルではありません"},
      {"damaged.vem", "ファイルが壊れているため、読み込めません"},
      {"folder", "?"},
      {"fifo", "?"},  // without waiting on it
  };
  // project.vem was written before this title was set. If checking a file left it loaded in the
  // global model, the title would change and the comparison with the earlier text would show it.
  gSettings.Title = "kept";
  gCurFile = {dir.path(), "project.vem"};
  const std::string before = ProjectText();
  for (const Case& c : cases) {
    const std::string why = NotAProject(dir.File(c.name));
    if (std::string(c.why) == "?")
      EXPECT_FALSE(why.empty()) << c.name;
    else
      EXPECT_EQ(why, c.why) << c.name;
    EXPECT_EQ(ProjectText(), before) << c.name;
    EXPECT_EQ(gCurFile, (FilePath{dir.path(), "project.vem"})) << c.name;
  }
}

}  // namespace
}  // namespace vemo
