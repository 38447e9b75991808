/*
 * Checks the platform code beneath the windows: icon and scroll bar style, folder and file lists,
 * material drags, message boxes, the list of recent projects and picture decoding. Most tests
 * compare results with a table of cases, using real files in a temporary folder. The recent
 * projects live in one settings file shared by the whole process and are written in the
 * background, so their fixture clears that file around each test and the checks call
 * WaitForRecentWrites first. XDG_CONFIG_HOME must be set before that fixture is built, and the
 * expected button and error texts need a run in Japanese.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QIcon>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "platform/application.h"
#include "platform/filelists.h"
#include "platform/folders.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/recentfiles.h"
#include "tests/forms/formtest.h"
#include "tests/support/tempdir.h"

namespace vemo::testing {
namespace {

TEST(Application, WindowsHaveTheProgramsIcon) {
  const QIcon icon = QApplication::windowIcon();
  // A QIcon made from a file that cannot be read need not be null, so the test also asks for an
  // actual image.
  ASSERT_FALSE(icon.isNull());
  EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

// The grooves of tall scroll bars are drawn in bands: pixel for pixel as the classic style draws
// them whole, whatever the groove's height and place, pressed or not.
TEST(Application, ATallScrollBarGrooveLooksAsTheClassicStyleDrawsIt) {
  // The first style is the program's own, the second Qt's stock "Windows" style, which serves as
  // the model. The factory returns null for a style it does not have, hence the assertion.
  std::unique_ptr<QStyle> classic(MakeClassicStyle());
  std::unique_ptr<QStyle> plain(QStyleFactory::create("Windows"));
  ASSERT_TRUE(classic && plain);
  QScrollBar bar(Qt::Vertical);
  // Two elements, two states, five heights and two places make 40 grooves. A top of 7 starts on an
  // odd row, so a pattern drawn out of step with its place would show.
  for (const QStyle::ControlElement element :
       {QStyle::CE_ScrollBarAddPage, QStyle::CE_ScrollBarSubPage})
    for (const bool pressed : {false, true})
      for (const int height : {40, 64, 65, 129, 700})
        for (const int top : {0, 7}) {
          QStyleOptionSlider option;
          option.initFrom(&bar);
          option.palette = QApplication::palette();
          option.orientation = Qt::Vertical;
          option.rect = QRect(3, top, 17, height);
          if (pressed) option.state |= QStyle::State_Sunken;
          // The groove covers columns 3 to 19 of 24 and leaves five rows free below. On the red
          // ground, a gap in the groove or a stroke outside it makes the images differ as much as
          // a wrong colour does.
          auto draw = [&](const QStyle& style) {
            QImage image(24, top + height + 5, QImage::Format_RGB32);
            image.fill(Qt::red);
            QPainter painter(&image);
            style.drawControl(element, &option, &painter, &bar);
            return image;
          };
          EXPECT_TRUE(draw(*classic) == draw(*plain))
              << "element " << element << ", pressed " << pressed << ", " << height << " rows at "
              << top;
        }
}

TEST(FileList, MatchesAnyPatternWithoutRegardToCaseInNameOrder) {
  TempDir dir;
  // The names that must stay out are as important as the others: a hidden file that fits "*.bmp",
  // a name that merely contains ".bmp", and "bmp" without a dot.
  MakeFolder(dir.path(),
             {"b.BMP", "A.wav", "c.mid", "d.txt", "e.bmp.txt", ".hidden.bmp", "Zeta.Mid", "bmp"});
  // A folder is not a file to pick, even when its name fits the pattern.
  std::filesystem::create_directory(dir.File("folder.bmp"));
  struct Case {
    const char* pattern;
    QStringList names;
  };
  const Case cases[] = {
      // Names keep the case of the file system: a lower-cased name would name no file here.
      {"*.bmp;*.mid;*.wav", {"A.wav", "b.BMP", "c.mid", "Zeta.Mid"}},
      {"*.TXT", {"d.txt", "e.bmp.txt"}},
      {"*.bmp", {"b.BMP"}},
      {"*.png", {}},
  };
  FileList list;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // One list goes through all the cases, so each has to replace the entries of the case before:
    // "*.png" must leave nothing of "b.BMP". No match is still a success for setPath.
    list.setPattern(c.pattern);
    ASSERT_TRUE(list.setPath(Q(dir.path())));
    QStringList names;
    for (int i = 0; i < list.count(); ++i) names << list.entry(i);
    EXPECT_EQ(names, c.names);
  }
  QString error;
  EXPECT_FALSE(list.setPath(Q(dir.File("missing")), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(list.count(), 0);
}

TEST(FileList, WildcardsMatchAsInAFileDialog) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // "*b*b" on "abxbyb" needs the second star to take "xby": stopping at the nearest b would leave
  // "yb" over and miss the match. A question mark stands for exactly one character, so "a?c.wav"
  // refuses "ac.wav". An empty pattern does not match "a".
  const Case cases[] = {
      {"*.bmp", "A.BMP", true},     {"*.bmp", "a.bmp.txt", false},
      {"*.bmp", ".bmp", true},      {"*.*", "readme", true},  // every file, as the type says
      {"*.*", "a.b", true},         {"*", "", true},
      {"a?c.wav", "abc.WAV", true}, {"a?c.wav", "ac.wav", false},
      {"*b*b", "abxbyb", true},     {"*b*b", "abxbyc", false},
      {"x**y", "xy", true},         {"ｿｻﾞｲ*", "ｿｻﾞｲ1.bmp", true},
      {"*.MID", "ｿｻﾞｲ.mid", true},  {"", "a", false},
      {"a*", "b", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(QString(c.pattern), QString(c.name)), c.match)
        << c.pattern << " " << c.name;
}

TEST(DirList, ShowsTheChainToTheOpenFolderAndItsSubfolders) {
  TempDir dir;
  MakeFolder(dir.File("p/r"), {});
  MakeFolder(dir.File("p/Q"), {});
  MakeFolder(dir.File("p/.hidden"), {"f.txt"});
  const QString p = Q(dir.File("p"));
  DirList list;
  QSignalSpy changes(&list, &DirList::pathChanged);
  // The slash at the end is dropped, both in path() and in the signal's argument.
  ASSERT_TRUE(list.setPath(p + "/"));
  EXPECT_EQ(list.path(), p);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].toString(), p);

  // Climbs until ParentFolder gives an empty string, which it does at the root. For a folder
  // /t/x/p the chain is "/", "/t", "/t/x", "/t/x/p", and the open folder stands in its last row,
  // index 3. Its subfolders follow; ".hidden" is left out.
  QStringList chain;
  for (QString f = p; !f.isEmpty(); f = ParentFolder(f)) chain.prepend(f);
  QStringList folders;
  for (int i = 0; i < list.count(); ++i) folders << list.folderAt(i);
  EXPECT_EQ(folders, chain + QStringList({p + "/Q", p + "/r"}));
  EXPECT_EQ(list.item(0)->text(), "/");
  EXPECT_EQ(list.item(list.count() - 1)->text(), "r");
  EXPECT_EQ(list.currentRow(), chain.size() - 1) << "the open folder is highlighted";

  ASSERT_TRUE(list.setPath(p));
  EXPECT_EQ(changes.count(), 1) << "the same folder is no change";
  QString error;
  // A failed change keeps the old path and the old rows, so the list still shows a folder that
  // exists.
  EXPECT_FALSE(list.setPath(p + "/missing", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(list.path(), p);
  EXPECT_EQ(list.count(), folders.size());
}

TEST(Folders, ListsFilesAndFoldersInNameOrderWithoutRegardToCaseThenByExactName) {
  TempDir dir;
  // Names that differ only in case, some of them only after eight equal characters, so that
  // neither a comparison ignoring case nor one of the first few characters can settle the order.
  const std::vector<std::string> names = {"b",          "B",          "a",        "ab",
                                          "Ab",         "aB",         "abcdefgh", "abcdefghij",
                                          "abcdefghiJ", "ソザイ.bmp", "ｿｻﾞｲ.bmp", ".hidden"};
  MakeFolder(dir.path(), names);
  MakeFolder(dir.File("Sub"), {});
  MakeFolder(dir.File("sub2"), {});
  // A link is listed as what it leads to: "link" among the folders, "alink" among the files.
  // "broken" leads nowhere and appears in neither list.
  std::filesystem::create_directory_symlink(dir.File("Sub"), dir.File("link"));
  std::filesystem::create_symlink(dir.File("a"), dir.File("alink"));
  std::filesystem::create_symlink(dir.File("gone"), dir.File("broken"));
  QStringList dirs, files;
  ASSERT_TRUE(ReadFolder(Q(dir.path()), &dirs, &files, nullptr));
  EXPECT_EQ(dirs, QStringList({"link", "Sub", "sub2"}));
  // Case is ignored first and the exact characters break ties. "Ab", "aB" and "ab" are equal
  // without case; "A" sorts before "a", which puts "Ab" first, and then "B" before "b" puts "aB"
  // ahead of "ab". Full-width ソ (U+30BD) comes before half-width ｿ (U+FF7F).
  EXPECT_EQ(files, QStringList({"a", "Ab", "aB", "ab", "abcdefgh", "abcdefghiJ", "abcdefghij",
                                "alink", "B", "b", "ソザイ.bmp", "ｿｻﾞｲ.bmp"}));
  QString error;
  EXPECT_FALSE(ReadFolder(Q(dir.File("missing")), &dirs, &files, &error));
  EXPECT_FALSE(error.isEmpty());
}

// Every row has one size, measured once, yet a name wider than the list scrolls into view rather
// than being cut off, wherever it stands in the list.
TEST(FolderAndFileLists, ScrollToALongNameThoughTheirRowsHaveOneSize) {
  TempDir dir;
  const std::string long_name = "a_folder_name_much_wider_than_the_list_that_shows_it";
  MakeFolder(dir.File(long_name), {});
  MakeFolder(dir.File("z"), {});
  MakeFolder(dir.File("short/z"), {});
  DirList folders;
  folders.resize(180, 160);
  folders.show();
  ASSERT_TRUE(folders.setPath(Q(dir.path())));
  // The view lays out its rows while events are processed; before that, the scroll range is still
  // the old one.
  QCoreApplication::processEvents();
  EXPECT_TRUE(folders.uniformItemSizes());
  EXPECT_GT(folders.horizontalScrollBar()->maximum(), 0);
  // The long name is a sibling of this folder and so in neither its chain nor its subfolders. The
  // range has to shrink back to 0 rather than keep the widest name ever shown.
  ASSERT_TRUE(folders.setPath(Q(dir.File("short"))));
  QCoreApplication::processEvents();
  EXPECT_EQ(folders.horizontalScrollBar()->maximum(), 0);

  FileList files;
  files.resize(120, 160);
  files.show();
  // The names are handed over directly, with no such files on disk. The long one stands between
  // two short ones, so a width taken from the first or last row alone would fail.
  files.setListing(Q(dir.path()), {"a.bmp", Q(long_name + ".bmp"), "b.bmp"});
  QCoreApplication::processEvents();
  EXPECT_TRUE(files.uniformItemSizes());
  EXPECT_GT(files.horizontalScrollBar()->maximum(), 0);
}

// A separator is added only where the folder does not already end in one: "/" gives "/a.bmp", not
// "//a.bmp". The empty parent of "/" is what ends a climb through the parents.
TEST(Folders, JoinsOneSeparatorAlsoAtARoot) {
  EXPECT_EQ(JoinNative("/", "a.bmp"), "/a.bmp");
  EXPECT_EQ(JoinNative("/data", "a.bmp"), "/data/a.bmp");
  EXPECT_EQ(JoinNative("/data/", "a.bmp"), "/data/a.bmp");
  EXPECT_EQ(ParentFolder("/data/x"), "/data");
  EXPECT_EQ(ParentFolder("/"), "");
}

TEST(Folders, DrivesAreMountedFoldersAndIncludeTheRoot) {
  const QStringList drives = MountedDrives();
  EXPECT_TRUE(drives.contains("/"));
  // Linux can also mount a single file over another, so a mount point is not necessarily a folder.
  for (const QString& d : drives) EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
  EXPECT_TRUE(drives.contains(DriveOf(QDir::currentPath())));
  EXPECT_EQ(CurrentFolderOfDrive(DriveOf(QDir::currentPath())), QDir::currentPath());
}

TEST(MaterialDragData, RoundTripsFolderNameAndKind) {
  const MaterialDrag cases[] = {
      {"/home/u/素材", "タイトル.bmp", KIND_BITMAP},
      {"/", "a.mid", KIND_MIDI},
      {"/x", "b c.WAV", KIND_WAVE},
  };
  for (const MaterialDrag& m : cases) {
    std::unique_ptr<QMimeData> mime(BuildMaterialMime(m));
    // The kind travels as number text, a blank and the digit.
    EXPECT_TRUE(mime->data(kMaterialMimeType).endsWith(" " + QByteArray::number(m.kind)));
    MaterialDrag read;
    ASSERT_TRUE(ReadMaterialMime(mime.get(), &read));
    EXPECT_EQ(read, m);
  }
  // The data is folder, name and kind with zero bytes between. The first case has no separators,
  // the second a word in place of the kind, the third a field too many. The last two need their
  // lengths, 12 and 16, since a plain C string would end at its first zero byte.
  const QByteArray broken[] = {QByteArray("only a name"), QByteArray("/x\0a.bmp\0one", 12),
                               QByteArray("/x\0a.bmp\0 1\0more", 16)};
  for (const QByteArray& data : broken) {
    QMimeData mime;
    mime.setData(kMaterialMimeType, data);
    MaterialDrag read;
    EXPECT_FALSE(ReadMaterialMime(&mime, &read)) << data.toStdString();
  }
  // A drag of plain text holds no material even if the text is a path, and a drag may come with no
  // data at all.
  QMimeData text;
  text.setText("/x/a.bmp");
  MaterialDrag read;
  EXPECT_FALSE(ReadMaterialMime(&text, &read));
  EXPECT_FALSE(ReadMaterialMime(nullptr, &read));
}

TEST(MaterialDragData, BecomesTheModelsCp932PathOrIsRefused) {
  FilePath path;
  // The window side holds Unicode, the model CP932 bytes: 素 becomes 91 66 and 材 becomes 8D DE. The
  // emoji in the last check has no CP932 code, so the path is refused instead of naming some other
  // file.
  ASSERT_TRUE(MaterialFilePath({"/素材", "a.bmp", KIND_BITMAP}, &path));
  EXPECT_EQ(path, (FilePath{"/\x91\x66\x8d\xde", "a.bmp"}));
  EXPECT_FALSE(MaterialFilePath({"/x", "\xF0\x9F\x98\x80.bmp", KIND_BITMAP}, &path));
}

// A drop target as the main window and the settings dialog build theirs.
class SoundTarget : public QWidget {
 public:
  // Qt passes drag events only to widgets that accept drops; without this the handlers below would
  // not be called.
  SoundTarget() { setAcceptDrops(true); }
  MaterialDrag dropped;
  int drops = 0;

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override { AcceptMaterial(e, {KIND_MIDI, KIND_WAVE}); }
  void dragMoveEvent(QDragMoveEvent* e) override { AcceptMaterial(e, {KIND_MIDI, KIND_WAVE}); }
  void dropEvent(QDropEvent* e) override {
    // Only the drop takes the material out; the enter and move handlers just answer whether the
    // kind is welcome.
    if (AcceptMaterial(e, {KIND_MIDI, KIND_WAVE}, &dropped)) ++drops;
  }
};

TEST(MaterialDragData, ATargetAcceptsExactlyItsKinds) {
  SoundTarget target;
  struct Case {
    MaterialDrag material;
    bool accepted;
  };
  const Case cases[] = {
      {{"/s", "a.mid", KIND_MIDI}, true},
      {{"/s", "b.wav", KIND_WAVE}, true},
      {{"/s", "c.bmp", KIND_BITMAP}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material.name.toStdString());
    std::unique_ptr<QMimeData> mime(BuildMaterialMime(c.material));
    // The enter event goes first, as in a real drag, where only a target that accepted it gets the
    // drop.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &drop);
    EXPECT_EQ(drop.isAccepted(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(target.dropped, c.material);
    }
  }
  // Three materials were offered; the bitmap must not have counted.
  EXPECT_EQ(target.drops, 2);
}

TEST(MessageBox, HasJapaneseButtonsAndReturnsTheOnePressed) {
  struct Case {
    Buttons buttons;
    QStringList texts;
    std::optional<Answer> escape;  // what Esc and the close box answer; a question of Yes and No
                                   // has no such answer and stays open
  };
  const Case cases[] = {
      {Buttons::Ok, {"OK"}, Answer::Ok},
      {Buttons::YesNo, {"はい", "いいえ"}, std::nullopt},
      {Buttons::YesNoCancel, {"はい", "いいえ", "キャンセル"}, Answer::Cancel},
      {Buttons::YesNoReload, {"はい", "いいえ", "再読み込み"}, Answer::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.join(",").toStdString());
    const Message message{"シナリオを保存しますか？", "VEMOより", Icon::Question, c.buttons};
    auto box = BuildMessageBox(message);
    EXPECT_EQ(box->text(), QString::fromStdString(message.text));
    EXPECT_EQ(box->windowTitle(), QString::fromStdString(message.title));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    QStringList texts;
    for (QAbstractButton* b : box->buttons()) texts << b->text();
    // The order of a box's buttons follows the platform's layout, so both lists are sorted and
    // only the set of texts is compared.
    texts.sort();
    QStringList expected = c.texts;
    expected.sort();
    EXPECT_EQ(texts, expected);
    // The first text of each case is the button that Enter presses: OK, or はい for the questions.
    EXPECT_EQ(box->defaultButton()->text(), c.texts[0]);
    for (const char* how : {"Esc", "close box"}) {
      SCOPED_TRACE(how);
      // Each way of leaving gets a box of its own, since a closed box already holds an answer.
      auto shown = BuildMessageBox(message);
      shown->show();
      if (std::string(how) == "Esc")
        QTest::keyClick(shown.get(), Qt::Key_Escape);
      else
        shown->close();
      // A box with an answer for Esc has to close, one without has to stay open. For YesNo the box
      // is therefore still visible and AnswerOf gives nullopt.
      EXPECT_EQ(shown->isVisible(), !c.escape.has_value());
      EXPECT_EQ(AnswerOf(*shown), c.escape);
    }
    for (QAbstractButton* b : box->buttons()) {
      auto pressed = BuildMessageBox(message);
      // The outer box is never shown and only supplies the texts; the click goes to the button
      // with the same text in a fresh box.
      QAbstractButton* same = nullptr;
      for (QAbstractButton* other : pressed->buttons()) {
        if (other->text() == b->text()) same = other;
      }
      ASSERT_NE(same, nullptr);
      same->click();
      const Answer want = b->text() == "OK"           ? Answer::Ok
                          : b->text() == "はい"       ? Answer::Yes
                          : b->text() == "いいえ"     ? Answer::No
                          : b->text() == "再読み込み" ? Answer::Reload
                                                      : Answer::Cancel;
      EXPECT_EQ(AnswerOf(*pressed), want) << b->text().toStdString();
    }
  }
  auto warning = BuildMessageBox({"x", "t", Icon::Exclamation, Buttons::Ok});
  EXPECT_EQ(warning->icon(), QMessageBox::Warning);
  // Plain text keeps Qt from reading a message with angle brackets, a file name in it for example,
  // as markup.
  EXPECT_EQ(warning->textFormat(), Qt::PlainText);
}

// The recent files' settings file of this test run, removed before and after each test whatever
// it became, so that the other tests start from an empty list.
class RecentSettings : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  // Waits first: a write still under way could put the file back after its removal. remove_all is
  // needed because a test can turn the file into a folder, and the error codes keep a missing file
  // from throwing.
  void Clear() {
    WaitForRecentWrites();
    std::error_code error;
    std::filesystem::remove_all(file, error);
    std::filesystem::remove(file + ".lock", error);
  }
  // Runs what without letting a wait on a FIFO hold the test: past the limit, a writer opens the
  // FIFO so that the reader gets its end.
  template <class F>
  auto Within(F what) {
    // The call runs on its own thread, because a blocked open cannot be broken off from outside. A
    // future from std::async waits for its thread when destroyed, so giving up on the result would
    // hang as well.
    auto result = std::async(std::launch::async, what);
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
      ADD_FAILURE() << "still waiting after 5 s";
      // Opening a FIFO for writing with O_NONBLOCK fails while nobody reads it, so the loop tries
      // again every 100 ms. Once it succeeds, closing the descriptor gives the reader its end of
      // file.
      while (result.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout)
        if (int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    }
    return result.get();
  }
  // Read when the fixture is built, and declared before file, which is initialised from it. On
  // Linux, QSettings("vemo", "vemo") uses this same path.
  std::string folder = qgetenv("XDG_CONFIG_HOME").toStdString() + "/vemo";
  std::string file = folder + "/vemo.conf";
};

// Paths whose bytes need the INI form's escapes: CP932 (ソ and 表 end in a backslash byte), a
// byte above 0x7F before a hex digit, the separators that make a value quoted, a quote, a tab.
TEST_F(RecentSettings, ReadWhatQSettingsWroteAndWriteWhatItReads) {
  // The second path is split into two literals because a hex escape takes every hex digit that
  // follows: "\x811f" would be read as one number instead of the byte 81 and the text "1f".
  const std::vector<std::string> paths = {"/d/\x83\x5c\x95\x5c.vem",
                                          "/d/x\x81"
                                          "1f.vem",
                                          "/d/a;b,c=d.vem",
                                          "/d/q\"uote\\back.vem",
                                          "/d/tab\there.vem",
                                          "/d/ends in a space ",
                                          "/d/at@sign(1).vem"};
  {
    QSettings settings("vemo", "vemo");
    settings.beginWriteArray("recent", static_cast<int>(paths.size()));
    for (std::size_t i = 0; i < paths.size(); ++i) {
      settings.setArrayIndex(static_cast<int>(i));
      // Stored as a byte array, which QSettings writes in the @ByteArray(...) form, so no text
      // encoding touches the CP932 bytes.
      settings.setValue("path", QByteArray::fromStdString(paths[i]));
    }
    settings.endArray();
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
  }
  EXPECT_EQ(RecentProjects(), paths);

  RememberProject("/d/\x88\xea.vem");
  WaitForRecentWrites();
  // The new project goes in front of the seven others. That makes eight, the number of slots
  // shown, so none may fall off the end.
  std::vector<std::string> expected = paths;
  expected.insert(expected.begin(), "/d/\x88\xea.vem");
  EXPECT_EQ(RecentProjects(), expected);
  // Reads the rewritten file through Qt again: the escapes have to mean the same to both sides,
  // not merely to RecentProjects.
  QSettings settings("vemo", "vemo");
  std::vector<std::string> read;
  const int size = settings.beginReadArray("recent");
  for (int i = 0; i < size; ++i) {
    settings.setArrayIndex(i);
    read.push_back(settings.value("path").toByteArray().toStdString());
  }
  settings.endArray();
  EXPECT_EQ(read, expected) << ReadBytes(file);
}

TEST_F(RecentSettings, AFileThatCannotBeTakenListsNothingAndIsLeftAsItWas) {
  // Starts with a valid entry, so an empty result comes from the size and not from the content.
  // The filler is 2,097,152 semicolons, which the INI form takes as a comment.
  const std::string big =
      "[recent]\n1\\path=@ByteArray(/d/a.vem)\nsize=1\n" + std::string(2 << 20, ';') + "\n";
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a folder", [&] { std::filesystem::create_directory(file); }},
      {"a file of 2 MiB", [&] { WriteBytes(file, big); }},
      {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    std::filesystem::create_directories(folder);
    c.make();
    // lstat looks at the link itself; stat would report on /dev/zero and miss a link replaced by a
    // file.
    struct stat before;
    ASSERT_EQ(::lstat(file.c_str(), &before), 0);
    // Opening a FIFO for reading can block until a writer comes, and /dev/zero has no end, so both
    // calls that may touch the file run under the time limit.
    EXPECT_EQ(Within([] { return RecentProjects(); }), std::vector<std::string>{});
    RememberProject("/d/new.vem");
    ForgetProject("/d/a.vem");
    Within([] {
      WaitForRecentWrites();
      return 0;
    });
    struct stat after;
    ASSERT_EQ(::lstat(file.c_str(), &after), 0);
    // A write renames a new file into place, which would change the inode; the mode shows that the
    // kind of file is still the same.
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (S_ISREG(before.st_mode)) {
      EXPECT_EQ(ReadBytes(file), big);
    }
  }
}

// Slots past the eight shown are never looked at, however large the size says the list is; the
// rest of the file comes through a rewrite as it was.
TEST_F(RecentSettings, OnlyTheEightSlotsShownAreReadAndOtherSectionsAreKept) {
  std::filesystem::create_directories(folder);
  // Slot 1 gives a, slot 2 is missing and skipped, slot 3 repeats a and is dropped, slot 8 gives
  // h. Slot 9 lies past the eight, so i does not appear.
  WriteBytes(file,
             "[other]\nkey=\"a, b\"\n\n[recent]\n1\\path=@ByteArray(/d/a.vem)\n"
             "3\\path=@ByteArray(/d/a.vem)\n8\\path=@ByteArray(/d/h.vem)\n"
             "9\\path=@ByteArray(/d/i.vem)\nsize=2000000000\n\n[more]\nx=1\n");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Within([] { return RecentProjects(); }),
            (std::vector<std::string>{"/d/a.vem", "/d/h.vem"}));
  // A loop over the 2,000,000,000 slots that size claims could not end within this second.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  // Moves h to the front. The entries are numbered anew from 1 without the gap and size becomes 2,
  // while the sections before and after keep their exact text.
  RememberProject("/d/h.vem");
  WaitForRecentWrites();
  EXPECT_EQ(RecentProjects(), (std::vector<std::string>{"/d/h.vem", "/d/a.vem"}));
  EXPECT_EQ(ReadBytes(file),
            "[other]\nkey=\"a, b\"\n\n[recent]\n1\\path=@ByteArray(/d/h.vem)\n"
            "2\\path=@ByteArray(/d/a.vem)\nsize=2\n\n[more]\nx=1\n");
}

// A start-up opens the project that is already first: neither list is written again then, only
// when it changes, or the desktop's when it lost the entry.
TEST_F(RecentSettings, AProjectAlreadyFirstRewritesNeitherList) {
  testing::TempDir data;
  // The desktop's list is found through this variable. An empty folder makes the list start out
  // missing, and the old value is put back at the end for the tests that follow.
  const QByteArray old_data = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path()));
  const std::string desktop = data.File("recently-used.xbel");
  // Each write is a new file renamed over the old one: a new inode.
  auto inode = [](const std::string& path) {
    // A missing file counts as -1, the value conf and list start with, so the first write shows up
    // as a change.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_ino) : -1;
  };
  struct Step {
    const char* what;
    std::function<void()> run;
    bool conf_written, desktop_written;
  };
  // The steps build on one another. After "another" the order is b, a, so the fourth step has to
  // write; by the last step a is first again, and only the desktop's list, just deleted, is due.
  const Step steps[] = {
      {"a first project", [] { RememberProject("/d/a.vem"); }, true, true},
      {"the same again", [] { RememberProject("/d/a.vem"); }, false, false},
      {"another", [] { RememberProject("/d/b.vem"); }, true, true},
      {"the first back to the top", [] { RememberProject("/d/a.vem"); }, true, true},
      {"forgetting one never listed", [] { ForgetProject("/d/z.vem"); }, false, false},
      {"the desktop's list lost it",
       [&] {
         std::filesystem::remove(desktop);
         RememberProject("/d/a.vem");
       },
       false, true},
  };
  long long conf = -1, list = -1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Inodes can be reused once freed: a file kept open holds each one.
    const int conf_fd = ::open(file.c_str(), O_RDONLY);
    // This matters in the last step: the list is deleted and written anew, and the new file could
    // get the number just freed and look unwritten. Before the first write the open fails, hence
    // the check before closing.
    const int list_fd = ::open(desktop.c_str(), O_RDONLY);
    step.run();
    WaitForRecentWrites();
    EXPECT_EQ(inode(file) != conf, step.conf_written);
    EXPECT_EQ(inode(desktop) != list, step.desktop_written);
    conf = inode(file);
    list = inode(desktop);
    for (int fd : {conf_fd, list_fd})
      if (fd >= 0) ::close(fd);
  }
  EXPECT_EQ(RecentProjects(), (std::vector<std::string>{"/d/a.vem", "/d/b.vem"}));
  EXPECT_NE(ReadBytes(desktop).find("file:///d/a.vem"), std::string::npos);
  qputenv("XDG_DATA_HOME", old_data);
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Every bitmap within the file size decodes (Qt's own allocation limit stops at 128 MB); what is
// refused says why in words, also where the PNG library would only have written to stderr.
TEST(Picture, DecodesALargeBitmapAndSaysWhyItRefuses) {
  // Builds a BMP by hand: 54 bytes of headers, then 6000 rows of 18,000 bytes. That row length
  // divides by 4, so no padding is needed. The file has 108,000,054 bytes, but at four bytes a
  // pixel the decoded picture takes 144,000,000, which is above 128 MB.
  QByteArray large(54, '\0');
  const quint32 row = 6000 * 3, size = 54 + row * 6000;
  // Writes the lowest byte first, as BMP wants it: 54 in four bytes becomes 36 00 00 00.
  auto put = [&](int at, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) large[at + i] = static_cast<char>(value >> (8 * i));
  };
  large[0] = 'B', large[1] = 'M';
  put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, 6000, 4), put(22, 6000, 4);
  put(26, 1, 2), put(28, 24, 2), put(34, row * 6000, 4);
  large.resize(size, '\x7f');
  QString why;
  const QImage decoded = DecodePicture(large, &why);
  EXPECT_EQ(decoded.size(), QSize(6000, 6000)) << why.toStdString();
  EXPECT_EQ(decoded.pixel(5999, 0), qRgb(0x7f, 0x7f, 0x7f));

  // 90,000,000 pixels, just over the limit of 89,478,485. The limit counts pixels and not bytes:
  // at one bit each, this image takes only about 11 MB here.
  QImage mono(9000, 10000, QImage::Format_Mono);
  mono.fill(0);
  const QByteArray small = Png(QImage(4, 4, QImage::Format_RGB32));
  QByteArray damaged = small;
  // The chunk's data begins four bytes after the start of its name, so this flips one bit in the
  // third data byte. The length stays right and only the checksum fails.
  damaged[damaged.indexOf("IDAT") + 6] ^= 1;
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* why;
  };
  // The closing IEND chunk has 12 bytes, so cutting 20 also takes the last 8 of the chunk before
  // it. Cutting 4 bytes ahead of the name IEND removes its length field too, which ends the data
  // cleanly between two chunks.
  const Case cases[] = {
      {"too many pixels", Png(mono),
       "9000 x 10000 ピクセルで、画像の上限の 89478485 ピクセルを超えています"},
      {"a damaged chunk", damaged, "PNGのデータのチャンクが壊れています (IDAT: CRCエラー)"},
      {"cut inside a chunk", small.left(small.size() - 20),
       "PNGのデータがチャンクの途中で終わっています"},
      {"cut after a chunk", small.left(small.indexOf("IEND") - 4),
       "PNGのデータが最後のチャンクの前で終わっています"},
  };
  for (const Case& c : cases) {
    // Cleared so that the reason given for the case before cannot pass for this one.
    why.clear();
    EXPECT_TRUE(DecodePicture(c.bytes, &why).isNull()) << c.what;
    EXPECT_EQ(why.toStdString(), c.why) << c.what;
  }
  // The untouched PNG decodes, so the refusals above come from the damage alone.
  EXPECT_FALSE(DecodePicture(small).isNull());
}

}  // namespace
}  // namespace vemo::testing
