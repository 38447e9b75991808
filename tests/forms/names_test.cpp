// File names between the file system and the model, through the real windows: names that CP932
// cannot hold, names that CP932 would change into others, and names from old systems whose bytes
// on disk are CP932.
#include <QDrag>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>

#include "forms/frmfold.h"
#include "forms/frmpictu.h"
#include "model/project.h"
#include "platform/startup.h"
#include "tests/forms/formtest.h"
#include "tests/forms/maintest.h"
#include "tests/support/utf8.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

// 日本 in CP932: not UTF-8, so on disk it can only be read as CP932.
const std::string kNihon = "\x93\xfa\x96\x7b";

// Fixture whose folder holds pairs of names that differ only in the tilde, plus files whose names
// on disk are raw CP932 bytes. Tests drive the real windows, then compare the globals gCurFile and
// gScenes, the recorded prompts and the bytes on disk.
class Names : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Projects of one scene each: a.bmp for 波～線.vem, the CP932-named bitmap for the
    // CP932-named project; 波〜線.vem (a wave dash) is a project too.
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(Q(dir.File("blue.bmp")), "BMP");
    // The image is saved under an ASCII name and then renamed, because the raw bytes of kNihon are
    // not valid UTF-8 and would not survive as a QString file name.
    fs::rename(dir.File("blue.bmp"), dir.File(kNihon + ".bmp"));
    WriteProject("波～線.vem", "a.bmp");
    // b.bmp instead of a.bmp gives the two look-alike projects different contents, so opening one
    // in place of the other would show.
    WriteProject("波〜線.vem", "b.bmp");
    WriteProject(kNihon + ".vem", kNihon + ".bmp");
    WriteProject("保存～.vem", "a.bmp");
    fs::copy_file(dir.File("click.wav"), dir.File("音〜.wav"));
    start_dir = dir.path();
  }
  void TearDown() override {
    // The chooser is a shared instance, and tests set its folder. It is destroyed here so that the
    // folder does not carry over into the next test.
    frmFolder::DestroyInstance();
    MainWindowTest::TearDown();
  }
  // A project file under native name whose scene 1 shows picture (a CP932 name) of this folder.
  void WriteProject(const std::string& native, const std::string& picture) {
    // The project is built in the global scenario, so it is cleared before, to keep out earlier
    // scenes, and again after writing, so that a test starts from an empty one.
    NewProject();
    gScenes[1].Picture = {dir.path(), picture};
    WriteBytes(dir.File(native), ProjectText());
    NewProject();
  }
  void FileDialogCancels() {
    frmFile::SetRunnerForTesting([](frmFile& d) { d.cmdCancel->click(); });
  }
  // Gives a point in viewport coordinates, ready for a mouse click. With no matching entry the
  // test is marked failed but runs on with the point (0, 0).
  static QPoint EntryCentre(const FileList* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
      if (list->entry(i) == text) return list->entryRect(i).center();
    ADD_FAILURE() << "no entry " << text.toStdString();
    return {};
  }
  // Joins the recorded messages. Comparing the result with "" checks that nothing was reported,
  // and a failure then prints what was.
  std::string Told() const {
    std::string all;
    for (const Message& m : prompts.messages) all += m.text + "\n";
    return all;
  }

  std::string start_dir;
};

// Each case goes the way of a real start: words to command, command text to path, path to window.
// The last case shows that words after -- are joined by a space into one name, "-new file.vem",
// and not read as options.
TEST_F(Names, AtStartUpANameIsTakenOnlyWhenItLeadsBackToItsFile) {
  struct Case {
    const char* what;
    std::vector<std::string> words, after_dashes;
    bool told;
    QString title;
    std::string picture;
  };
  const Case cases[] = {
      {"a name CP932 cannot hold", {"café.vem"}, {}, true, U("ｖＥｍｏ"), ""},
      {"a wave dash, which CP932 would make a fullwidth tilde",
       {"波〜線.vem"},
       {},
       true,
       U("ｖＥｍｏ"),
       ""},
      {"the CP932 bytes of an old file",
       {kNihon + ".vem"},
       {},
       false,
       U("ｖＥｍｏ (日本.vem)"),
       kNihon + ".bmp"},
      {"a name after --, though it starts with a dash",
       {},
       {"-new", "file.vem"},
       false,
       U("ｖＥｍｏ (-new file.vem)"),
       ""},
  };
  // A decoy: "café.vem" cut off at the é, which CP932 lacks, would leave "caf". Its contents are
  // compared after each save to show that no shortened name was written.
  WriteBytes(dir.File("caf"), "(Vemo)*\r\n");
  const std::string tilde = ReadBytes(dir.File("波～線.vem"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.messages.clear();
    const EditorCommand command = ReadStartupWords(c.words, c.after_dashes);
    ASSERT_EQ(command.kind, EditorCommand::Start);
    Start(StartupPath(command.text));
    EXPECT_EQ(!prompts.messages.empty(), c.told) << Told();
    if (c.told) {
      // rfind with position 0 can match only at the start, so a result of 0 means the message
      // begins with this text; the rest is left open.
      EXPECT_EQ(prompts.messages[0].text.rfind("このファイル名はシフトJISで表せないため", 0), 0u);
      EXPECT_EQ(gCurFile, FilePath{}) << "empty and untitled";
    }
    EXPECT_EQ(window->windowTitle(), c.title);
    EXPECT_EQ(gScenes[1].Picture.Name, c.picture);
    if (!c.picture.empty()) {
      EXPECT_TRUE(window->PictureWindow()->isVisible());
      EXPECT_EQ(Arrived(window->PictureWindow())->imgPicture->size(), QSize(24, 16))
          << "the bitmap read";
    }
    // Save of an untitled scenario asks for a name; nothing is written under another one.
    bool asked = false;
    frmFile::SetRunnerForTesting([&](frmFile& d) {
      asked = true;
      d.cmdCancel->click();
    });
    window->cmdSave->click();
    // Save must ask exactly when there is no current name. Cancelling leaves gCurFile as it was,
    // so it can still be read after the click.
    EXPECT_EQ(asked, gCurFile.Name.empty());
    EXPECT_EQ(ReadBytes(dir.File("caf")), "(Vemo)*\r\n");
    EXPECT_EQ(ReadBytes(dir.File("波～線.vem")), tilde);
  }
}

TEST_F(Names, TheOpenAndSaveDialogRefusesANameThatCp932WouldChange) {
  Start();
  // Puts something in the scenario that is not in a file, so a refused Open or Save As can be seen
  // to leave it alone.
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  const std::string tilde = ReadBytes(dir.File("波～線.vem"));
  const std::string kept = ReadBytes(dir.File("保存～.vem"));
  struct Case {
    const char* what;
    std::function<void(frmMain&)> command;
    std::function<void(frmFile&)> user;
  };
  const Case cases[] = {
      {"Open of a listed file with a wave dash", [](frmMain& w) { w.Open(); },
       [](frmFile& d) {
         QTest::mouseClick(d.filFile->viewport(), Qt::LeftButton, {},
                           EntryCentre(d.filFile, U("波〜線.vem")));
         d.cmdOk->click();
       }},
      {"Save As of a name that CP932 would make an existing one", [](frmMain& w) { w.SaveAs(); },
       [](frmFile& d) {
         d.txtFile->setText(U("保存〜.vem"));
         d.cmdOk->click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.messages.clear();
    prompts.answers = {Answer::No};  // the save question of Open
    bool stayed = false;
    frmFile::SetRunnerForTesting([&](frmFile& d) {
      c.user(d);
      // Read inside the runner, straight after OK: a refused name leaves the dialog open, while an
      // accepted one would have closed it.
      stayed = d.isVisible();
    });
    c.command(*window);
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(prompts.messages.empty());
    // The last message is the one checked, since Open may have put its save question first.
    EXPECT_EQ(prompts.messages.back().text.rfind("ファイル名に使えない文字", 0), 0u) << Told();
    for (const Message& m : prompts.messages) EXPECT_NE(m.title, "ファイルを保存する");
    EXPECT_EQ(gScenes[1].Picture.Name, "a.bmp") << "the scenario on the screen stays";
    EXPECT_EQ(gCurFile, FilePath{});
    EXPECT_EQ(ReadBytes(dir.File("波～線.vem")), tilde);
    EXPECT_EQ(ReadBytes(dir.File("保存～.vem")), kept);
  }
}

TEST_F(Names, AnOldFilesCp932NameIsListedReadablyAndOpensThatFile) {
  Start();
  frmFile::SetRunnerForTesting([](frmFile& d) {
    QTest::mouseClick(d.filFile->viewport(), Qt::LeftButton, {},
                      EntryCentre(d.filFile, U("日本.vem")));
    d.cmdOk->click();
  });
  window->Open();
  EXPECT_EQ(Told(), "");
  // The list shows readable text, but the current file must keep the bytes found on disk, or a
  // later save would go to another name.
  EXPECT_EQ(gCurFile, (FilePath{dir.path(), kNihon + ".vem"}));
  EXPECT_EQ(window->windowTitle(), U("ｖＥｍｏ (日本.vem)"));
  EXPECT_EQ(gScenes[1].Picture, (FilePath{dir.path(), kNihon + ".bmp"}));
  EXPECT_EQ(Arrived(window->PictureWindow())->imgPicture->size(), QSize(24, 16));
  // Saved under the same bytes: the old file, no new one beside it.
  Pick(window->cmbScene, 1);
  window->cmdSave->click();
  EXPECT_EQ(Told(), "");
  EXPECT_FALSE(fs::exists(dir.File("日本.vem")));
  // The picture name inside the saved project must also still be CP932 bytes, not the UTF-8 form
  // shown on the screen.
  EXPECT_NE(ReadBytes(dir.File(kNihon + ".vem")).find("\x93\xfa\x96\x7b.bmp"), std::string::npos);
}

TEST_F(Names, TheDialogEntersAnOldFoldersCp932NameAndReopensThere) {
  const std::string old_folder = dir.File(kNihon);
  fs::create_directory(old_folder);
  // Only the project is copied, not its bitmap, so the end of this test checks the stored picture
  // name and not a loaded image.
  fs::copy_file(dir.File(kNihon + ".vem"), old_folder + "/p.vem");
  Start();
  const QString shown = Q(dir.path()) + U("/日本");
  frmFile::SetRunnerForTesting([&](frmFile& d) {
    DirList* list = d.dirDir;
    // The count is read again on each round, since entering a folder may change the list. If no
    // item matches, the label check below fails.
    for (int i = 0; i < list->count(); ++i) {
      if (list->folderAt(i) != shown) continue;
      const QPoint at = list->visualItemRect(list->item(i)).center();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(d.lblDir->text(), shown);
    EXPECT_EQ(d.filFile->entries(), QStringList({"p.vem"}));
    d.cmdCancel->click();
  });
  window->Open();
  // The first dialog was cancelled, so this second one also shows that the folder is remembered
  // without a file having been chosen.
  frmFile::SetRunnerForTesting([&](frmFile& d) {
    EXPECT_EQ(d.dirDir->path(), shown) << "the dialog reopens where it was left";
    d.txtFile->setText("p.vem");
    d.cmdOk->click();
  });
  window->Open();
  EXPECT_EQ(Told(), "");
  // The folder part must be the raw bytes of old_folder, although the dialog displayed it as
  // readable text.
  EXPECT_EQ(gCurFile, (FilePath{old_folder, "p.vem"}));
  EXPECT_EQ(gScenes[1].Picture.Name, kNihon + ".bmp");
}

TEST_F(Names, TheMaterialsWindowShowsAndGivesAnOldFilesName) {
  Start();
  frmFolder* chooser = frmFolder::Instance();
  ASSERT_TRUE(chooser->dirFolder->setPath(Q(dir.path())));
  frmSozai* w = frmSozai::ShowWindow();
  w->resize(1400, 187);
  QCoreApplication::processEvents();
  // Thumbnails arrive later than the window, and the pixel check below needs the finished picture.
  ASSERT_TRUE(WaitForThumbnails(w));
  const QStringList names = VisibleNames(w);
  const int k = static_cast<int>(names.indexOf(U("日本.bmp")));
  // indexOf gives -1 for a missing name; stopping here keeps that from being used as an index into
  // ImgObject.
  ASSERT_GE(k, 0) << names.join(",").toStdString();
  // Blue is the fill from SetUp, so the thumbnail really came from the file with the CP932 name.
  EXPECT_EQ(w->ImgObject[k]->picture().toImage().pixelColor(5, 5), QColor(Qt::blue));
  // Dragged from its cell and dropped: the stored name opens the same file.
  MaterialDrag dragged;
  // Stands in for the drag loop, which would wait for a real mouse. The payload is copied out here
  // because the drag's data need not outlive the call.
  SetDragRunnerForTesting([&](QDrag& drag) {
    EXPECT_TRUE(ReadMaterialMime(drag.mimeData(), &dragged));
    return Qt::IgnoreAction;
  });
  QTest::mousePress(w->ImgObject[k], Qt::LeftButton);
  // The runner holds a reference to the local variable dragged, so it is removed before that goes
  // out of scope.
  SetDragRunnerForTesting({});
  Drop(window->fraPicture, dragged.name, dragged.kind, dragged.folder);
  EXPECT_EQ(Told(), "");
  EXPECT_EQ(gScenes[1].Picture, (FilePath{dir.path(), kNihon + ".bmp"}));
  EXPECT_EQ(window->lblPicture->text(), Q(dir.path()) + U("/日本.bmp"));
  EXPECT_EQ(Arrived(window->PictureWindow())->imgPicture->size(), QSize(24, 16));
}

TEST_F(Names, ADropOrAFolderThatCp932WouldChangeIsRefused) {
  Start();
  Drop(window->fraPicture, "a.bmp", KIND_BITMAP);
  // The scene's command is set to the wave one first, so that the kind of the dropped sound fits
  // and its name is what gets refused.
  Pick(window->cmbCommand, CMD_WAVE);
  Drop(window->lblObject, U("音〜.wav"), KIND_WAVE);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text.rfind("この素材は使えません。", 0), 0u);
  EXPECT_TRUE(gScenes[1].Zones[0].Material.Name.empty());

  // Cleared so that the count of one below belongs to the folder refusal alone.
  prompts.messages.clear();
  const QString wavy = MakeFolder(dir.File("波〜線"), {"x.wav"});
  frmFolder* chooser = frmFolder::Instance();
  frmSozai* w = frmSozai::ShowWindow();
  const QString before = w->lblFolder->text();
  chooser->show();
  // The folder list itself accepts the path; the refusal comes only when OK is pressed, and the
  // materials window must then keep its former folder.
  ASSERT_TRUE(chooser->dirFolder->setPath(wavy));
  chooser->cmdOk->click();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text.rfind("フォルダ名に使えない文字", 0), 0u);
  EXPECT_TRUE(chooser->isVisible()) << "the chooser stays open";
  EXPECT_EQ(w->lblFolder->text(), before);
  chooser->cmdCancel->click();
}

}  // namespace
}  // namespace vemo::testing
