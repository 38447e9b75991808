/*
 * Checks the folder chooser together with the materials window that it serves. The chooser holds a
 * folder list, dirFolder, and a file list, filFolder; opening a folder changes both, while the
 * materials window keeps its own folder and files until OK. Folders that the user opens are read
 * on a worker, so a test must wait for the reading to end before it looks at the lists. Cancel and
 * the close box put only the file list back, which leaves the chooser on one folder with the files
 * of another, and several tests start from that state. The last test checks where a new chooser
 * begins.
 */
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/folders.h"
#include "platform/recentfiles.h"
#include "tests/forms/formtest.h"

namespace vemo::testing {
namespace {

// a holds materials and the subfolder b; empty holds nothing that counts.
class FolderChooser : public WindowTest {
 protected:
  // The folders must exist before OpenOn, which sets the chooser to a and waits for the
  // thumbnails, so each test starts with both windows on a.
  void SetUp() override {
    WindowTest::SetUp();
    a = MakeFolder(dir.File("a"), {"x.bmp", "Y.WAV", "notes.txt"});
    b = MakeFolder(dir.File("a/b"), {"one.mid"});
    empty = MakeFolder(dir.File("empty"), {"readme.txt"});
    sozai = OpenOn(a);
    chooser = frmFolder::Instance();
    chooser->show();  // as the folder button shows it, without its modal loop
  }

  QStringList Entries() const {
    QStringList names;
    for (int i = 0; i < chooser->filFolder->count(); ++i) names << chooser->filFolder->entry(i);
    return names;
  }

  // Finds the row by its folder, opens it with the mouse and returns once the reading is over. An
  // unlisted folder fails the test without stopping it.
  void DoubleClickFolder(const QString& folder) {
    DirList* list = chooser->dirFolder;
    for (int i = 0; i < list->count(); ++i) {
      if (list->folderAt(i) != folder) continue;
      // The rectangle is in the viewport's coordinates, so the clicks below go to viewport() and
      // not to the list itself.
      QRect r = list->visualItemRect(list->item(i));
      // A double click is a click and then the double click.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
      WaitForTheFolder();
      // Opening refills the list, so the rows counted by this loop no longer hold and it must end
      // here.
      return;
    }
    ADD_FAILURE() << "no entry for " << folder.toStdString();
  }

  // The folder opened by the user is read on a worker.
  void WaitForTheFolder() {
    // The wait is bounded at 20 seconds, so a reader that hangs gives a failure and not a stuck
    // run.
    if (!QTest::qWaitFor([this] { return !chooser->dirFolder->reading(); }, 20000))
      ADD_FAILURE() << "the folder never arrived";
  }

  QString a, b, empty;
  frmSozai* sozai = nullptr;
  frmFolder* chooser = nullptr;
};

TEST_F(FolderChooser, StartsWithItsTitleSizePatternAndTheMaterialsFolder) {
  EXPECT_EQ(chooser->windowTitle(), "素材フォルダ指定");
  EXPECT_EQ(chooser->size(), QSize(484, 320));
  EXPECT_EQ(chooser->filFolder->pattern(), "*.bmp;*.mid;*.wav");
  EXPECT_FALSE(chooser->filFolder->isEnabled());
  EXPECT_TRUE(chooser->cmdOk->isDefault());
  EXPECT_EQ(chooser->lblFolderName->text(), a);
  // notes.txt falls outside the pattern, while Y.WAV matches *.wav although its case differs.
  EXPECT_EQ(Entries(), QStringList({"x.bmp", "Y.WAV"}));
}

TEST_F(FolderChooser, OkWithoutBrowsingKeepsTheMaterialsFolder) {
  chooser->cmdOk->click();
  EXPECT_FALSE(chooser->isVisible());
  EXPECT_EQ(sozai->lblFolder->text(), a);
  EXPECT_EQ(VisibleNames(sozai), QStringList({"x.bmp", "Y.WAV"}));
}

TEST_F(FolderChooser, ASingleClickOnlyHighlightsADoubleClickOpens) {
  DirList* list = chooser->dirFolder;
  // The only subfolder of a comes last in the list; the next line makes sure before the click.
  int row = list->count() - 1;
  ASSERT_EQ(list->folderAt(row), b);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(row)).center());
  EXPECT_EQ(list->path(), a);
  EXPECT_EQ(chooser->lblFolderName->text(), a);

  DoubleClickFolder(b);
  EXPECT_EQ(list->path(), b);
  EXPECT_EQ(chooser->lblFolderName->text(), b);
  EXPECT_EQ(Entries(), QStringList({"one.mid"}));
  // The materials window waits for OK.
  EXPECT_EQ(VisibleNames(sozai), QStringList({"x.bmp", "Y.WAV"}));

  chooser->cmdOk->click();
  EXPECT_EQ(sozai->lblFolder->text(), b);
  EXPECT_EQ(VisibleNames(sozai), QStringList({"one.mid"}));
}

TEST_F(FolderChooser, TheListsShowWhatTheyShowedUntilTheOpenedFolderArrives) {
  DirList* list = chooser->dirFolder;
  // Counts the folders that really arrive: two openings follow, but only the second may be
  // announced.
  QSignalSpy opened(list, &DirList::pathChanged);
  list->openInBackground(b, {});
  EXPECT_TRUE(list->reading());
  EXPECT_EQ(list->path(), a);
  EXPECT_EQ(chooser->lblFolderName->text(), a);
  EXPECT_EQ(Entries(), QStringList({"x.bmp", "Y.WAV"}));
  // A later opening replaces it: b is never shown.
  list->openInBackground(empty, {});
  WaitForTheFolder();
  EXPECT_EQ(list->path(), empty);
  EXPECT_EQ(Entries(), QStringList());
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][0].toString(), empty);

  // OK takes the folder shown, and a folder still on its way is not opened after it.
  chooser->show();
  list->openInBackground(b, {});
  chooser->cmdOk->click();
  EXPECT_EQ(sozai->lblFolder->text(), empty);
  // The dropped opening of b may still be running. Waiting for the readers and then delivering
  // their events gives a late result its chance to do harm before the checks.
  ASSERT_TRUE(QTest::qWaitFor([] { return DirList::ReadersIdle(); }, 20000));
  QCoreApplication::processEvents();
  EXPECT_EQ(list->path(), empty);
  EXPECT_FALSE(list->reading());
}

TEST_F(FolderChooser, CancelAndTheCloseBoxPutTheSharedListBack) {
  for (const char* how : {"cancel", "close box"}) {
    SCOPED_TRACE(how);
    chooser->show();
    DoubleClickFolder(b);
    ASSERT_EQ(Entries(), QStringList({"one.mid"}));
    // The conversion to std::string compares the characters; comparing two const char* would
    // compare addresses.
    if (std::string(how) == "cancel")
      chooser->cmdCancel->click();
    else
      chooser->close();
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(sozai->lblFolder->text(), a);
    EXPECT_EQ(VisibleNames(sozai), QStringList({"x.bmp", "Y.WAV"}));
    // The dialog keeps the folder last browsed, and its list the materials folder's files.
    EXPECT_EQ(chooser->dirFolder->path(), b);
    EXPECT_EQ(chooser->lblFolderName->text(), b);
    EXPECT_EQ(Entries(), QStringList({"x.bmp", "Y.WAV"}));
    // The dialog stays on b after both ways out, so the next round is put back on a, where b is
    // again a folder to open.
    ASSERT_TRUE(chooser->dirFolder->setPath(a));
  }
}

TEST_F(FolderChooser, AResizeWhileBrowsingKeepsTheMaterialsFolderFiles) {
  MaterialDrag dragged;
  // Takes the place of the drag's own loop, which would wait for a real pointer, and keeps what
  // the drag carries. It refers to a local variable; TearDown puts an empty runner back.
  SetDragRunnerForTesting([&](QDrag& drag) {
    EXPECT_TRUE(ReadMaterialMime(drag.mimeData(), &dragged));
    return Qt::IgnoreAction;
  });
  DoubleClickFolder(b);
  ASSERT_EQ(Entries(), QStringList({"one.mid"}));
  // A resize makes the window lay out its items again. The chooser's list holds b's files at this
  // moment, so the window must not take its names from there.
  sozai->resize(sozai->width() + 40, sozai->height());
  QCoreApplication::processEvents();
  EXPECT_EQ(VisibleNames(sozai), QStringList({"x.bmp", "Y.WAV"}));
  chooser->cmdCancel->click();
  sozai->resize(sozai->width() - 40, sozai->height());
  QCoreApplication::processEvents();
  EXPECT_EQ(VisibleNames(sozai), QStringList({"x.bmp", "Y.WAV"}));
  QTest::mousePress(sozai->ImgObject[0], Qt::LeftButton);
  EXPECT_EQ(dragged, (MaterialDrag{a, "x.bmp", KIND_BITMAP}));
  // A folder and a name from different lists would fail here: a/b holds no x.bmp.
  EXPECT_TRUE(QFileInfo::exists(JoinNative(dragged.folder, dragged.name)));
}

TEST_F(FolderChooser, OkAfterCancelBringsTheBrowsedFolderWithItsOwnFiles) {
  DoubleClickFolder(b);
  // After this the chooser stands on b but lists the files of a, so the later OK has to bring b's
  // own files and not the list as it stands.
  chooser->cmdCancel->click();
  chooser->show();
  chooser->cmdOk->click();
  EXPECT_EQ(sozai->lblFolder->text(), b);
  EXPECT_EQ(VisibleNames(sozai), QStringList({"one.mid"}));
  EXPECT_EQ(Entries(), QStringList({"one.mid"}));
}

TEST_F(FolderChooser, AFolderWithoutMaterialsGivesAnEmptyWindow) {
  ASSERT_TRUE(chooser->dirFolder->setPath(empty));
  EXPECT_EQ(chooser->filFolder->count(), 0);
  chooser->cmdOk->click();
  EXPECT_EQ(sozai->lblFolder->text(), empty);
  EXPECT_TRUE(VisibleNames(sozai).isEmpty());
  EXPECT_FALSE(sozai->hscWork->isVisible());
}

TEST_F(FolderChooser, ADriveOpensAtItsCurrentFolderAndARootKeepsItsSeparator) {
  // The root is all separator: stripping a trailing one, as for other folders, would leave an
  // empty path.
  ASSERT_TRUE(chooser->dirFolder->setPath("/"));
  EXPECT_EQ(chooser->lblFolderName->text(), "/");
  chooser->cmdOk->click();
  EXPECT_EQ(sozai->lblFolder->text(), "/");

  chooser->show();
  const QString root = chooser->drvFolder->drive();
  // Choosing an index in code does not send activated, so the signal of a user's choice is sent by
  // hand.
  emit chooser->drvFolder->activated(chooser->drvFolder->currentIndex());
  WaitForTheFolder();
  EXPECT_EQ(chooser->dirFolder->path(), CurrentFolderOfDrive(root));
  EXPECT_EQ(chooser->lblFolderName->text(), chooser->dirFolder->path());
}

TEST_F(FolderChooser, ADriveThatCannotBeReadLeavesTheListsAndSaysWhy) {
  const QString gone = Q(dir.File("unplugged"));
  chooser->drvFolder->setDrives({DriveOf(a), gone});
  // A user's choice moves the box before activated is sent, so the box already stands on the
  // missing drive when the reading fails.
  chooser->drvFolder->setCurrentIndex(1);
  emit chooser->drvFolder->activated(1);
  WaitForTheFolder();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].text.find(gone.toStdString()), std::string::npos);
  EXPECT_TRUE(prompts.messages[0].text.ends_with("\nファイルまたはフォルダが見つかりません"))
      << prompts.messages[0].text;
  EXPECT_EQ(prompts.messages[0].icon, Icon::Exclamation);
  // The box must return to the drive of the folder still shown, or it would disagree with the
  // lists.
  EXPECT_EQ(chooser->drvFolder->drive(), DriveOf(a));
  EXPECT_EQ(chooser->dirFolder->path(), a);
  EXPECT_EQ(chooser->lblFolderName->text(), a);
  EXPECT_EQ(Entries(), QStringList({"x.bmp", "Y.WAV"}));
}

using FolderChooserStart = WindowTest;

// Where a new run's chooser starts, from the open project and the folder kept from the last run.
TEST_F(FolderChooserStart, OnTheProjectsFolderOrTheFolderShownLast) {
  const QString project = MakeFolder(dir.File("project"), {"p.bmp"});
  const QString inside = MakeFolder(dir.File("project/materials"), {"m.bmp"});
  const QString other = MakeFolder(dir.File("other"), {"o.bmp"});
  // The fallback of the last case, where there is neither a project nor a folder left from the
  // last run.
  const QString here = CurrentFolder();
  struct Case {
    const char* what;
    QString project, last, start;
  };
  const Case cases[] = {
      {"a project and a folder shown last inside it", project, inside, inside},
      {"a project and a folder shown last elsewhere", project, other, project},
      {"no project: the folder shown last", {}, other, other},
      {"no project, the folder shown last is gone", {}, Q(dir.File("gone")), here},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The chooser is a single shared instance that keeps its folder, so it is destroyed to make
    // each case begin like a new run.
    frmFolder::DestroyInstance();
    std::string cp932;
    ASSERT_TRUE(ModelName(c.project, &cp932));
    // Only the folder of the project matters here: a.vem is never created. ModelName first turns
    // the folder's name into the encoding that the model's paths use.
    gCurFile = c.project.isEmpty() ? FilePath{} : FilePath{cp932, "a.vem"};
    RememberMaterialsFolder(NativeName(c.last));
    frmSozai* w = frmSozai::ShowWindow();
    EXPECT_EQ(w->lblFolder->text(), c.start);
    EXPECT_EQ(frmFolder::Instance()->dirFolder->path(), c.start);
    // Shown, the folder is kept for the next run.
    WaitForRecentWrites();
    // In the last case the remembered folder is gone, so the current folder is shown and replaces
    // it in the record.
    EXPECT_EQ(LastMaterialsFolder(), NativeName(c.start));
    delete w;
  }
}

}  // namespace
}  // namespace vemo::testing
