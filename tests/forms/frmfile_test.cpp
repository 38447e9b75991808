/*
 * Works the file dialog as a user would, by typing, clicking and pressing keys, and then compares
 * what it leaves in gCurFile and gFileCancelled. The fixture builds a small folder tree, makes it
 * the current folder and presets the globals so that an unwanted write shows. A test picks opening
 * or saving through gFileMode before the dialog is built, and reads the messages raised from
 * prompts. The current folder and the globals belong to the process, so TearDown has to reset
 * them.
 */
#include "forms/frmfile.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "base/cp932.h"
#include "tests/forms/formtest.h"

namespace vemo::testing {
namespace {

// The dialog opens at the process's current folder: work, with two project files, another file
// and the folder sub.
class FileDialog : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    old_current = QDir::currentPath();
    work = MakeFolder(dir.File("work"), {"a.vem", "b.VEM", "notes.txt"});
    sub = MakeFolder(dir.File("work/sub"), {"c.vem"});
    // The dialog lists the current folder, so without this step the tests would look at some other
    // place. A fatal failure here makes the test body be skipped.
    ASSERT_TRUE(QDir::setCurrent(work));
    gFileMode = FILE_MODE_OPEN;
    // Cancelled, with a path that is not in the tree: a test can tell an untouched result from a
    // chosen one.
    gFileCancelled = true;
    gCurFile = {"/old", "old.vem"};
  }
  void TearDown() override {
    // An empty runner replaces one a test has installed, whose lambda refers to locals of that
    // test.
    frmFile::SetRunnerForTesting({});
    QDir::setCurrent(old_current);
    gCurFile = {};
    WindowTest::TearDown();
  }

  // The mode is set before the dialog is built, since its title and what OK does depend on it. The
  // dialog is shown without ShowModal, so control returns at once, and the caller owns it.
  std::unique_ptr<frmFile> Open(int16_t mode) {
    gFileMode = mode;
    auto d = std::make_unique<frmFile>();
    d->show();
    return d;
  }
  // Names come in the order of the list, so comparing them checks the order too.
  static QStringList Entries(const frmFile& d) {
    QStringList names;
    for (int i = 0; i < d.filFile->count(); ++i) names << d.filFile->entry(i);
    return names;
  }
  // The point is in viewport coordinates, which is why the clicks are sent to list->viewport(). An
  // unknown text fails the test and gives (0, 0).
  static QPoint EntryCentre(const QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == text) return list->visualItemRect(list->item(i)).center();
    ADD_FAILURE() << "no entry " << text.toStdString();
    return {};
  }
  static QPoint EntryCentre(const FileList* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
      if (list->entry(i) == text) return list->entryRect(i).center();
    ADD_FAILURE() << "no entry " << text.toStdString();
    return {};
  }
  // The name goes in key by key, so the box's handling of typed characters runs as well. Clearing
  // first matters, because keyClicks adds to the text already there.
  static void TypeName(frmFile& d, const QString& name) {
    d.txtFile->clear();
    QTest::keyClicks(d.txtFile, name);
  }
  // Still open, the focus back in the name box, nothing chosen.
  void ExpectStillChoosing(const frmFile& d) {
    EXPECT_TRUE(d.isVisible());
    // focusWidget() is the child that last took the focus inside the dialog, so this holds even
    // when the window is not the active one.
    EXPECT_EQ(d.focusWidget(), d.txtFile);
    EXPECT_EQ(gCurFile, (FilePath{"/old", "old.vem"}));
    EXPECT_TRUE(gFileCancelled);
  }
  // gCurFile keeps its folder as CP932 bytes while the tests hold a QString. A text that cannot be
  // converted fails the test.
  std::string Cp932(const QString& s) {
    std::string bytes;
    EXPECT_TRUE(Utf8ToCp932(s.toStdString(), &bytes));
    return bytes;
  }

  QString old_current, work, sub;
};

TEST_F(FileDialog, OpensOnProjectFilesOfTheCurrentFolder) {
  // Only the title depends on the mode here; the layout, list, pattern and tab order must be the
  // same for both.
  for (int16_t mode : {FILE_MODE_OPEN, FILE_MODE_SAVE}) {
    SCOPED_TRACE(mode);
    auto d = Open(mode);
    EXPECT_EQ(d->windowTitle(), mode == FILE_MODE_OPEN ? "ファイルを開く" : "ファイルの保存");
    EXPECT_EQ(d->size(), QSize(529, 301));
    EXPECT_EQ(d->pos(), QPoint(35, 104));
    EXPECT_EQ(d->filFile->geometry(), QRect(20, 68, 173, 146));
    EXPECT_EQ(d->cmdCancel->geometry(), QRect(408, 52, 109, 33));
    EXPECT_EQ(d->cmdCancel->text(), "ｷｬﾝｾﾙ");
    EXPECT_TRUE(d->cmdOk->isDefault());
    ASSERT_EQ(d->cmbType->count(), 2);
    EXPECT_EQ(d->cmbType->itemText(0), "Vemoﾌｧｲﾙ (*.vem)");
    EXPECT_EQ(d->cmbType->itemText(1), "すべてのﾌｧｲﾙ(*.*)");
    EXPECT_EQ(d->cmbType->currentIndex(), 0);
    EXPECT_EQ(d->txtFile->text(), "*.vem");
    // The pattern *.vem also lists b.VEM, so the list ignores case, unlike the existence test at
    // OK.
    EXPECT_EQ(Entries(*d), QStringList({"a.vem", "b.VEM"}));
    EXPECT_EQ(d->lblDir->text(), work);
    EXPECT_EQ(d->dirDir->path(), work);
    EXPECT_EQ(d->focusWidget(), d->txtFile);
    const std::vector<QWidget*> order = {d->txtFile,  d->filFile, d->cmbType,  d->dirDir,
                                         d->drvDrive, d->cmdOk,   d->cmdCancel};
    EXPECT_EQ(TabChain(d->txtFile), order);
  }
}

TEST_F(FileDialog, OkOnAPatternOrNoNameOnlyGoesBackToTheName) {
  for (int16_t mode : {FILE_MODE_OPEN, FILE_MODE_SAVE}) {
    // A wildcard, two names joined by a semicolon, a name with >, and nothing at all. They are
    // sent back without a message, even when saving.
    for (const char* name : {"*.vem", "a.vem;b.vem", ">x", ""}) {
      SCOPED_TRACE(std::string(name) + (mode == FILE_MODE_OPEN ? " open" : " save"));
      auto d = Open(mode);
      if (*name)
        TypeName(*d, name);
      else
        d->txtFile->clear();
      d->cmdOk->click();
      ExpectStillChoosing(*d);
      EXPECT_TRUE(prompts.messages.empty());
    }
  }
}

TEST_F(FileDialog, OpenTakesAnExistingFileAndNamesAMissingOne) {
  auto d = Open(FILE_MODE_OPEN);
  TypeName(*d, "missing.vem");
  // Return in the name box has to act as OK, which is the default button.
  QTest::keyClick(d->txtFile, Qt::Key_Return);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(
      prompts.messages[0],
      (Message{"ファイルmissing.vemが見つかりません。\nファイル名およびパス名を確認してください。",
               "ファイルを開く", Icon::Exclamation, Buttons::Ok}));
  ExpectStillChoosing(*d);
  // The mistyped name stays, so that the user can correct it.
  EXPECT_EQ(d->txtFile->text(), "missing.vem");

  // A single click only copies the name into the box; the dialog waits for OK.
  QTest::mouseClick(d->filFile->viewport(), Qt::LeftButton, {}, EntryCentre(d->filFile, "a.vem"));
  EXPECT_EQ(d->txtFile->text(), "a.vem");
  EXPECT_TRUE(d->isVisible());
  d->cmdOk->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_FALSE(gFileCancelled);
  EXPECT_EQ(gCurFile, (FilePath{Cp932(work), "a.vem"}));
  EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(FileDialog, TheExistenceTestIsTheFileSystems) {
  // Here the question mark is a real character of a file name. So "x?.vem" is found, while "?.vem"
  // is not, though as a pattern it would match a.vem.
  MakeFolder(dir.File("work"), {"x?.vem"});
  struct Case {
    const char* name;
    bool found;
  };
  // Names match exactly, as they are opened: no pattern, no other case, no folder.
  const Case cases[] = {
      {"a.vem", true},  {"A.VEM", false}, {"?.vem", false},
      {"x?.vem", true}, {"sub", false},   {"sub/c.vem", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = Open(FILE_MODE_OPEN);
    TypeName(*d, c.name);
    // FileExists is asked directly first, then OK must come to the same answer.
    EXPECT_EQ(d->FileExists(), c.found);
    d->cmdOk->click();
    EXPECT_EQ(d->isVisible(), !c.found);
    EXPECT_EQ(gFileCancelled, !c.found);
    // A found file changes both globals, so they are put back before the next name is tried.
    gFileCancelled = true;
    gCurFile = {"/old", "old.vem"};
  }
}

TEST_F(FileDialog, ADoubleClickTakesTheFileAtOnce) {
  auto d = Open(FILE_MODE_OPEN);
  const QPoint at = EntryCentre(d->filFile, "b.VEM");
  // The first click selects the file and the double click then takes it, without OK.
  QTest::mouseClick(d->filFile->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(d->filFile->viewport(), Qt::LeftButton, {}, at);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(gCurFile, (FilePath{Cp932(work), "b.VEM"}));
}

TEST_F(FileDialog, SaveAsksBeforeReplacingAndNoKeepsTheDialog) {
  struct Case {
    const char* what;
    const char* name;
    // The replies handed to the question in turn; a new name needs none, as nothing is asked.
    std::vector<Answer> answers;
    bool asked, chosen;
  };
  const Case cases[] = {
      {"a new name closes at once", "new.vem", {}, false, true},
      {"an existing name, No", "a.vem", {Answer::No}, true, false},
      {"an existing name, Yes", "a.vem", {Answer::Yes}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.messages.clear();
    prompts.answers.assign(c.answers.begin(), c.answers.end());
    auto d = Open(FILE_MODE_SAVE);
    TypeName(*d, c.name);
    d->cmdOk->click();
    if (c.asked) {
      ASSERT_EQ(prompts.messages.size(), 1u);
      EXPECT_EQ(prompts.messages[0], (Message{"上書きしてもいいですか？", "ファイルを保存する",
                                              Icon::Question, Buttons::YesNo}));
    } else {
      EXPECT_TRUE(prompts.messages.empty());
    }
    if (c.chosen) {
      EXPECT_FALSE(d->isVisible());
      EXPECT_FALSE(gFileCancelled);
      EXPECT_EQ(gCurFile, (FilePath{Cp932(work), c.name}));
    } else {
      ExpectStillChoosing(*d);
      EXPECT_EQ(d->txtFile->text(), c.name);
    }
    gFileCancelled = true;
    gCurFile = {"/old", "old.vem"};
  }
}

TEST_F(FileDialog, CancelEscAndTheCloseBoxChangeNothing) {
  for (const char* how : {"cancel", "esc", "close box"}) {
    SCOPED_TRACE(how);
    // False here, unlike in SetUp, so the true expected below must come from the dialog.
    gFileCancelled = false;
    auto d = Open(FILE_MODE_SAVE);
    // A name that OK would accept, so that only the way of leaving keeps it out of gCurFile.
    TypeName(*d, "new.vem");
    if (std::string(how) == "cancel")
      d->cmdCancel->click();
    else if (std::string(how) == "esc")
      QTest::keyClick(d->txtFile, Qt::Key_Escape);
    else
      d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(gFileCancelled);
    EXPECT_EQ(gCurFile, (FilePath{"/old", "old.vem"}));
  }
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FileDialog, TheTypeListSetsThePatternAndTheName) {
  auto d = Open(FILE_MODE_OPEN);
  d->cmbType->setCurrentIndex(1);
  // Setting the index from code does not emit activated, which Qt sends only for a user's choice,
  // so the test emits it.
  emit d->cmbType->activated(1);
  EXPECT_EQ(d->txtFile->text(), "*.*");
  EXPECT_EQ(Entries(*d), QStringList({"a.vem", "b.VEM", "notes.txt"}));
  // The name box now holds "*.*", a pattern, so OK must not take it as a file.
  d->cmdOk->click();
  ExpectStillChoosing(*d);
  d->cmbType->setCurrentIndex(0);
  emit d->cmbType->activated(0);
  EXPECT_EQ(d->txtFile->text(), "*.vem");
  EXPECT_EQ(Entries(*d), QStringList({"a.vem", "b.VEM"}));
}

TEST_F(FileDialog, ReopensInTheFolderItWasLeftIn) {
  {
    // This dialog is destroyed at the end of the block, before the second one is built.
    auto d = Open(FILE_MODE_OPEN);
    QPoint at = EntryCentre(d->dirDir, "sub");
    QTest::mouseClick(d->dirDir->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(d->dirDir->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(d->lblDir->text(), sub);
    EXPECT_EQ(Entries(*d), QStringList({"c.vem"}));
    d->cmdCancel->click();
  }
  // Browsing moves the process's current folder and Cancel does not move it back. That is how the
  // next dialog finds sub.
  EXPECT_EQ(QDir::currentPath(), sub);
  auto d = Open(FILE_MODE_SAVE);
  EXPECT_EQ(d->dirDir->path(), sub);
  EXPECT_EQ(d->lblDir->text(), sub);
  TypeName(*d, "new.vem");
  d->cmdOk->click();
  EXPECT_EQ(gCurFile, (FilePath{Cp932(sub), "new.vem"}));
}

TEST_F(FileDialog, RefusesANameThatTheFilesCannotHold) {
  // The file system accepts this character but CP932 has no code for it.
  MakeFolder(dir.File("work"), {"\U0001F600.vem"});
  auto d = Open(FILE_MODE_OPEN);
  TypeName(*d, "x\"y");
  // The quote is dropped as it is typed, with a message, and the characters around it stay.
  EXPECT_EQ(d->txtFile->text(), "xy");
  ASSERT_EQ(prompts.messages.size(), 1u);
  // A backward search from position 0 can match only at the start, so this tests the beginning of
  // the message.
  EXPECT_EQ(prompts.messages[0].text.rfind("ファイル名に", 0), 0u);

  // A name taken from the list is checked at OK.
  QTest::mouseClick(d->filFile->viewport(), Qt::LeftButton, {},
                    EntryCentre(d->filFile, "\U0001F600.vem"));
  d->cmdOk->click();
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1].text.rfind("ファイル名に", 0), 0u);
  ExpectStillChoosing(*d);
}

TEST_F(FileDialog, ShowModalAnswersThroughTheGlobals) {
  struct Case {
    const char* what;
    std::function<void(frmFile&)> user;
    bool cancelled;
  };
  const Case cases[] = {
      {"chooses a file",
       [](frmFile& d) {
         TypeName(d, "b.VEM");
         d.cmdOk->click();
       },
       false},
      {"cancels", [](frmFile& d) { d.cmdCancel->click(); }, true},
      {"leaves it open", [](frmFile&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Preset to the opposite of what is expected, so ShowModal or the dialog must write it in each
    // case.
    gFileCancelled = !c.cancelled;
    gCurFile = {"/old", "old.vem"};
    gFileMode = FILE_MODE_OPEN;
    bool modal = false;
    // The runner takes the place of the modal loop: it gets the dialog already shown, acts for the
    // user and returns. Returning without a choice counts as cancelling.
    frmFile::SetRunnerForTesting([&](frmFile& d) {
      // Recorded inside the runner, the only point where the test can see the dialog while it is
      // up.
      modal = d.isModal() && d.isVisible();
      c.user(d);
    });
    frmFile::ShowModal();
    EXPECT_TRUE(modal);
    EXPECT_EQ(gFileCancelled, c.cancelled);
    const FilePath expected =
        c.cancelled ? FilePath{"/old", "old.vem"} : FilePath{Cp932(work), "b.VEM"};
    EXPECT_EQ(gCurFile, expected);
  }
}

}  // namespace
}  // namespace vemo::testing
