/*
 * Drives the scenario settings dialog with keys, clicks and made-up drags, and checks what ends up
 * in gSettings. The dialog edits working copies of the texts, the check box and the two sounds: Ok
 * writes them back as one undoable edit, while Cancel, Esc and the close box drop them.
 * ShowDialog() hands out one instance that is hidden and shown again, so the tests go on using the
 * same pointer after closing it. Text or file names that cannot be stored are refused with a
 * message, which the tests read from prompts. An open dialog also follows changes made to the
 * settings from outside, through undo, redo, another edit or a replaced model.
 */
#include "forms/frmsetti.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <memory>

#include "base/cp932.h"
#include "edit/edit.h"
#include "model/paths.h"
#include "platform/messagebox.h"
#include "script/generator.h"
#include "tests/forms/formtest.h"

namespace vemo::testing {
namespace {

// The dialog instance and the project are global, so both are reset around a test; otherwise typed
// text or sounds would carry over into the next one.
class SettingsDialog : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    NewProject();
  }
  void TearDown() override {
    // Destroyed before the project is reset, so that no dialog is left to follow the reset and the
    // next test builds a new one.
    frmSetting::DestroyInstance();
    NewProject();
    WindowTest::TearDown();
  }

  // Sends a drag entering target and then the drop; tells whether each was accepted.
  static std::pair<bool, bool> DragOnto(QWidget* target, const QMimeData* mime) {
    // The three events follow the order of a real drag. sendEvent delivers directly, so the
    // accepted flags are final when it returns. The events do not own mime: the caller must keep
    // it alive until this function has returned.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(6, 6), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
  }
  // Builds the data of a drag from the material list; the kind is worked out from the file name,
  // so "c.bmp" and "a.wav" give different kinds.
  static std::unique_ptr<QMimeData> Material(const QString& folder, const QString& name) {
    return std::unique_ptr<QMimeData>(
        BuildMaterialMime({folder, name, MaterialKind(name.toStdString())}));
  }
  // Builds the data of a drag from a file manager, which carries only URLs and no material kind.
  static std::unique_ptr<QMimeData> Files(const QList<QUrl>& urls) {
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(urls);
    return mime;
  }
};

TEST_F(SettingsDialog, ANewScenarioOpensEmptyWithTheLayoutAndTabOrder) {
  frmSetting* d = frmSetting::ShowDialog();
  EXPECT_EQ(d->windowTitle(), "シナリオの設定");
  EXPECT_EQ(d->size(), QSize(485, 341));
  EXPECT_EQ(d->pos(), QPoint(145, 112));
  EXPECT_EQ(d->Frame1->geometry(), QRect(12, 196, 333, 61));
  EXPECT_EQ(d->lblZone->geometry(), QRect(44, 28, 265, 25));
  EXPECT_EQ(d->cmdDelete2->geometry(), QRect(360, 292, 53, 25));
  EXPECT_EQ(d->Label2->text(), "作  者");
  EXPECT_EQ(d->cmdOk->text(), "Ok");
  EXPECT_EQ(d->cmdCancel->text(), "Cancel");
  EXPECT_TRUE(d->cmdOk->isDefault());

  EXPECT_EQ(d->txtTitle->text(), "");
  EXPECT_EQ(d->txtCreator->text(), "");
  EXPECT_EQ(d->txtComment->text(), "");
  EXPECT_TRUE(d->chkPath->isChecked());
  // The hint asking to drag a material here doubles as the sign that no sound is set; the delete
  // buttons are disabled along with it.
  EXPECT_EQ(d->lblZone->text(), "(素材からドラッグして下さい)");
  EXPECT_EQ(d->lblOutOfZone->text(), "(素材からドラッグして下さい)");
  EXPECT_FALSE(d->cmdDelete1->isEnabled());
  EXPECT_FALSE(d->cmdDelete2->isEnabled());

  const std::vector<QWidget*> order = {d->txtTitle, d->txtCreator, d->txtComment, d->chkPath,
                                       d->cmdOk,    d->cmdCancel,  d->cmdDelete1, d->cmdDelete2};
  // Follows the focus chain from the title box, which must pass through exactly these widgets in
  // this order.
  EXPECT_EQ(TabChain(d->txtTitle), order);
}

TEST_F(SettingsDialog, OkWritesWhatWasEditedAndLeavesUntouchedTextsByteForByte) {
  // "\x87\x90" comes back from Unicode as "\x81\xe0"; an untouched box must not change it.
  gSettings = {"\x87\x90", "\x8d\xec\x8e\xd2", "a,b", 0, {"/s", "in.wav"}, {"/s", "out.wav"}};
  frmSetting* d = frmSetting::ShowDialog();
  // The four bytes of Creator are these two characters in CP932, so the box shows decoded text and
  // not the raw bytes.
  EXPECT_EQ(d->txtCreator->text(), "作者");
  EXPECT_FALSE(d->chkPath->isChecked());
  EXPECT_EQ(d->lblZone->text(), "/s/in.wav");
  EXPECT_TRUE(d->cmdDelete1->isEnabled());

  // Only the comment, the check box and the second sound are changed. The expected value below
  // differs from the start in just these: "a,b" becomes "a,b,c", 0 becomes 1 and the out.wav path
  // becomes empty.
  QTest::keyClicks(d->txtComment, ",c");
  d->chkPath->click();
  d->cmdDelete2->click();
  EXPECT_EQ(d->lblOutOfZone->text(), "(素材からドラッグして下さい)");
  EXPECT_FALSE(d->cmdDelete2->isEnabled());
  d->cmdOk->click();

  EXPECT_FALSE(d->isVisible());
  const ScenarioSettings expected{"\x87\x90", "\x8d\xec\x8e\xd2", "a,b,c", 1, {"/s", "in.wav"}, {}};
  EXPECT_EQ(gSettings, expected);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(SettingsDialog, ATextThatIsNotCp932IsKeptUntouchedAndRefusedOnceEdited) {
  gSettings.Title = "earlier";
  // Leaves the reused dialog with another scenario's title in its box, so that text kept from an
  // earlier showing would be noticed below.
  frmSetting::ShowDialog()->cmdCancel->click();
  gSettings.Title = "a\xff";
  frmSetting* d = frmSetting::ShowDialog();
  // The byte 0xFF is no CP932 character, but as the box was not edited Ok closes without complaint
  // and keeps the original bytes.
  d->cmdOk->click();
  EXPECT_EQ(gSettings.Title, "a\xff");

  // Shows the same instance again, which is why d still points to the dialog.
  frmSetting::ShowDialog();
  QTest::keyClick(d->txtTitle, Qt::Key_End);
  QTest::keyClicks(d->txtTitle, "b");
  // Editing goes on from the text shown, never from another scenario's.
  EXPECT_EQ(d->txtTitle->text(), "a\uFFFDb");
  EXPECT_TRUE(prompts.messages.empty());
  // Once edited, the title has to be converted from the text shown, and U+FFFD has no CP932 form.
  // Ok then leaves the dialog open, names the field at the start of the message and writes
  // nothing.
  d->cmdOk->click();
  EXPECT_TRUE(d->isVisible());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text.rfind("タイトル", 0), 0u);
  EXPECT_EQ(gSettings.Title, "a\xff");
}

TEST_F(SettingsDialog, CancelEscAndTheCloseBoxKeepTheSettings) {
  const ScenarioSettings before{"t", "c", "x", 1, {"/s", "in.wav"}, {"/s", "out.wav"}};
  for (const char* how : {"cancel", "esc", "close box"}) {
    SCOPED_TRACE(how);
    // Set directly, before the dialog is shown, because showing a closed dialog fills it from
    // gSettings.
    gSettings = before;
    frmSetting* d = frmSetting::ShowDialog();
    // One change of each sort, a text, the check box and a sound, so that a value written too
    // early would show up in the comparison.
    QTest::keyClicks(d->txtTitle, "new");
    d->chkPath->click();
    d->cmdDelete1->click();
    if (std::string(how) == "cancel")
      d->cmdCancel->click();
    else if (std::string(how) == "esc")
      QTest::keyClick(d->txtTitle, Qt::Key_Escape);
    else
      d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(gSettings, before);
    // The working copies were discarded with the dialog.
    frmSetting::ShowDialog();
    EXPECT_EQ(d->txtTitle->text(), "t");
    EXPECT_EQ(d->lblZone->text(), "/s/in.wav");
    d->cmdCancel->click();
  }
}

TEST_F(SettingsDialog, EnterInATextBoxIsOk) {
  frmSetting* d = frmSetting::ShowDialog();
  QTest::keyClicks(d->txtTitle, "T");
  // Return in a text box reaches the default button, which is cmdOk.
  QTest::keyClick(d->txtTitle, Qt::Key_Return);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(gSettings.Title, "T");
}

TEST_F(SettingsDialog, TakesWaveMaterialsOnFrameAndLabelAndNothingElse) {
  frmSetting* d = frmSetting::ShowDialog();
  // "B.WAV" is there to check that the ending is recognised in capitals as well.
  const QString folder = MakeFolder(dir.File("s"), {"a.wav", "B.WAV", "c.bmp", "d.mid"});
  // The field which picks the side to inspect: 0 for the zone sound with lblZone and cmdDelete1, 1
  // for the out-of-zone sound with lblOutOfZone and cmdDelete2.
  struct Case {
    const char* what;
    QWidget* target;
    QString name;
    bool taken;
    int which;
  };
  const Case cases[] = {
      {"WAVE on the zone frame", d->Frame1, "a.wav", true, 0},
      {"WAVE on the zone label", d->lblZone, "B.WAV", true, 0},
      {"WAVE on the other frame", d->Frame2, "a.wav", true, 1},
      {"WAVE on the other label", d->lblOutOfZone, "B.WAV", true, 1},
      {"bitmap", d->Frame1, "c.bmp", false, 0},
      {"MIDI", d->lblOutOfZone, "d.mid", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Closing and showing again drops the sound taken in the pass before, so a refused drop is
    // checked against an empty path.
    d->cmdCancel->click();
    frmSetting::ShowDialog();
    auto mime = Material(folder, c.name);
    // Accepting the drag is what shows the drop-allowed picture.
    EXPECT_EQ(DragOnto(c.target, mime.get()), std::make_pair(c.taken, c.taken));
    const FilePath& sound = c.which == 0 ? d->mZoneSound : d->mOutOfZoneSound;
    QLabel* label = c.which == 0 ? d->lblZone : d->lblOutOfZone;
    QPushButton* button = c.which == 0 ? d->cmdDelete1 : d->cmdDelete2;
    if (c.taken) {
      // Paths are held as CP932 bytes while Qt gives Unicode, so the folder is converted before
      // comparing. The names in the table are plain ASCII and need no conversion.
      std::string dir_bytes;
      ASSERT_TRUE(Utf8ToCp932(folder.toStdString(), &dir_bytes));
      EXPECT_EQ(sound, (FilePath{dir_bytes, c.name.toStdString()}));
      EXPECT_EQ(label->text(), folder + "/" + c.name);
      EXPECT_TRUE(button->isEnabled());
    } else {
      EXPECT_EQ(sound, FilePath{});
      EXPECT_EQ(label->text(), "(素材からドラッグして下さい)");
      EXPECT_FALSE(button->isEnabled());
    }
    // Only OK writes.
    EXPECT_EQ(gSettings.ZoneSound, FilePath{});
    EXPECT_EQ(gSettings.OutOfZoneSound, FilePath{});
  }
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(SettingsDialog, TakesOneWaveFileFromTheFileManager) {
  frmSetting* d = frmSetting::ShowDialog();
  const QString folder = MakeFolder(dir.File("desk"), {"door.wav", "pic.bmp", "x.wav"});
  struct Case {
    const char* what;
    QList<QUrl> urls;
    bool taken;
  };
  // The dialog stays open through all the cases, so the one that is taken comes last and its sound
  // is what the checks after the loop find.
  const Case cases[] = {
      {"a bitmap", {QUrl::fromLocalFile(folder + "/pic.bmp")}, false},
      {"two files",
       {QUrl::fromLocalFile(folder + "/door.wav"), QUrl::fromLocalFile(folder + "/x.wav")},
       false},
      {"not a local file", {QUrl("https://example.com/door.wav")}, false},
      {"one WAVE file", {QUrl::fromLocalFile(folder + "/door.wav")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto mime = Files(c.urls);
    EXPECT_EQ(DragOnto(d->lblOutOfZone, mime.get()), std::make_pair(c.taken, c.taken));
  }
  EXPECT_EQ(d->mOutOfZoneSound, (FilePath{folder.toStdString(), "door.wav"}));
  EXPECT_EQ(d->lblOutOfZone->text(), folder + "/door.wav");
  EXPECT_TRUE(d->cmdDelete2->isEnabled());
  d->cmdOk->click();
  EXPECT_EQ(gSettings.OutOfZoneSound, (FilePath{folder.toStdString(), "door.wav"}));
}

TEST_F(SettingsDialog, TakesAFileWhoseNameOnDiskIsCp932Bytes) {
  // 音.wav in CP932, as archives of old systems hold it; the file manager gives it %-encoded.
  const std::string oto = "\x89\xb9.wav";
  WriteBytes(dir.File(oto), "");
  frmSetting* d = frmSetting::ShowDialog();
  // The name is not valid UTF-8, so the URL is built from raw bytes: 0x89 0xB9 becomes %89%B9, and
  // "/" is exempted so that the path keeps its separators.
  auto file = Files({QUrl::fromEncoded(
      "file://" + QByteArray::fromStdString(dir.File(oto)).toPercentEncoding("/"))});
  EXPECT_EQ(DragOnto(d->lblZone, file.get()), std::make_pair(true, true));
  EXPECT_TRUE(prompts.messages.empty());
  // The name is stored with the bytes it has on disk, while the label shows it decoded.
  EXPECT_EQ(d->mZoneSound, (FilePath{dir.path(), oto}));
  EXPECT_EQ(d->lblZone->text(), Q(dir.path()) + QString::fromUtf8("/音.wav"));
}

TEST_F(SettingsDialog, RefusesADroppedSoundThatTheFilesCannotHold) {
  frmSetting* d = frmSetting::ShowDialog();
  // The wave dash would come back from CP932 as a fullwidth tilde, another file's name.
  for (const QString& name :
       {QString("say \"hi\".wav"), QString("\U0001F600.wav"), QString::fromUtf8("音〜.wav")}) {
    SCOPED_TRACE(name.toStdString());
    prompts.messages.clear();
    // The name is tried both as a material and as a file URL, one on each frame, which makes the
    // two messages expected below.
    auto material = Material("/s", name);
    DragOnto(d->Frame1, material.get());
    auto file = Files({QUrl::fromLocalFile(Q(dir.File("")) + name)});
    DragOnto(d->Frame2, file.get());
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].title, "VEMOより");
    // The message explains the rule on double quotes, and the same text is expected for all three
    // names, whichever reason applies.
    EXPECT_NE(prompts.messages[0].text.find("二重引用符"), std::string::npos);
    EXPECT_EQ(d->mZoneSound, FilePath{});
    EXPECT_EQ(d->mOutOfZoneSound, FilePath{});
    EXPECT_EQ(d->lblZone->text(), "(素材からドラッグして下さい)");
  }
}

TEST_F(SettingsDialog, RefusesTypedTextThatTheFilesCannotHold) {
  frmSetting* d = frmSetting::ShowDialog();
  struct Case {
    const char* what;
    QLineEdit* box;
    QString typed;
    const char* field;
  };
  const Case cases[] = {
      {"a double quote", d->txtTitle, "\"", "タイトル"},
      {"a character outside CP932", d->txtCreator, "\U0001F600", "作者"},
      {"a line break", d->txtComment, "x\ny", "コメント"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.messages.clear();
    // The cursor is put between the two letters so that a refusal has to restore both the text and
    // the position; an insertion that got through would leave, for example, a quote between a and
    // b.
    c.box->setText("ab");
    c.box->setCursorPosition(1);
    // insert() puts the whole text in at once, as pasting does, rather than key by key.
    c.box->insert(c.typed);
    EXPECT_EQ(c.box->text(), "ab");
    EXPECT_EQ(c.box->cursorPosition(), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text.rfind(c.field, 0), 0u) << prompts.messages[0].text;
    EXPECT_EQ(prompts.messages[0].icon, Icon::Exclamation);
  }
  // A quote typed key by key is refused the same way; what may be held is taken.
  prompts.messages.clear();
  // The title still holds "ab" with the cursor at 1. Typing a gives "aab" with the cursor at 2,
  // the quote is refused and leaves it there, and b gives "aabb".
  QTest::keyClicks(d->txtTitle, "a\"b");
  EXPECT_EQ(d->txtTitle->text(), "aabb");
  EXPECT_EQ(prompts.messages.size(), 1u);
  d->cmdOk->click();
  EXPECT_EQ(gSettings.Title, "aabb");
  // Left from the loop above, where the line break was refused and "ab" stayed in the comment box.
  EXPECT_EQ(gSettings.Comment, "ab");
}

TEST_F(SettingsDialog, ShowingItAgainOnlyBringsItForwardReloadFollowsANewScenario) {
  gSettings.Title = "old";
  frmSetting* d = frmSetting::ShowDialog();
  QTest::keyClick(d->txtTitle, Qt::Key_End);
  QTest::keyClicks(d->txtTitle, "!");
  // A second call while the dialog is open must not fill it again, or the "!" just typed would be
  // lost.
  EXPECT_EQ(frmSetting::ShowDialog(), d);
  EXPECT_EQ(d->txtTitle->text(), "old!");

  NewProject();
  gSettings.Title = "other";
  // The title was assigned directly, so this call is what tells the open dialog to reload; it
  // replaces the typed "old!" too.
  ModelReplaced();
  EXPECT_EQ(d->txtTitle->text(), "other");
  d->cmdOk->click();
  EXPECT_EQ(gSettings.Title, "other");

  // A closed dialog is filled when it is shown.
  gSettings.Title = "third";
  // For a closed dialog the call must not make it appear; the new title is read at the next
  // showing.
  ModelReplaced();
  EXPECT_FALSE(d->isVisible());
  frmSetting::ShowDialog();
  EXPECT_EQ(d->txtTitle->text(), "third");
}

TEST_F(SettingsDialog, AnOpenDialogFollowsTheSettingsChangedElsewhereAndOnlyThem) {
  frmSetting* d = frmSetting::ShowDialog();
  QTest::keyClicks(d->txtTitle, "typed");
  // The scope names what an edit touches. One limited to scene 1 must not refill the dialog, as
  // that would wipe out text not yet confirmed.
  Edit("scene", EditScope::Scene(1), [] { gScenes[1].Picture = {"d", "p.bmp"}; });
  EXPECT_EQ(d->txtTitle->text(), "typed") << "an edit of a scene leaves what is typed";
  d->cmdOk->click();
  ASSERT_EQ(gSettings.Title, "typed");
  EXPECT_EQ(UndoDescription(), "シナリオの設定");

  frmSetting::ShowDialog();
  EXPECT_EQ(d->txtTitle->text(), "typed");
  // Undo takes the title back to the empty one from before Ok, and the open box has to follow. If
  // it kept "typed", the next Ok would silently undo the Undo.
  ASSERT_TRUE(Undo());
  EXPECT_EQ(d->txtTitle->text(), "") << "Ok must not give back what Undo took back";
  ASSERT_TRUE(Redo());
  EXPECT_EQ(d->txtTitle->text(), "typed");
  // This edit has the settings as its scope, so the open dialog picks up the new creator.
  Edit("elsewhere", EditScope::Settings(), [] { gSettings.Creator = std::string("c"); });
  EXPECT_EQ(d->txtCreator->text(), "c");
}

TEST_F(SettingsDialog, AnOpenDialogIsBroughtToTheFrontWhenAskedFor) {
  // Reports false when no dialog has been made yet, and again at the end when one exists but is
  // closed; it must not open one.
  EXPECT_FALSE(frmSetting::BringToFrontIfOpen());
  frmSetting* d = frmSetting::ShowDialog();
  QWidget other;
  other.show();
  other.activateWindow();
  // Activation goes through the window system and may take effect later, so the state is polled
  // instead of read once.
  QTRY_VERIFY(other.isActiveWindow());
  EXPECT_TRUE(frmSetting::BringToFrontIfOpen());
  QTRY_VERIFY(d->isActiveWindow());
  d->cmdCancel->click();
  EXPECT_FALSE(frmSetting::BringToFrontIfOpen());
}

}  // namespace
}  // namespace vemo::testing
