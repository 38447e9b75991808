// What the windows show: paths too long for their labels, and the picture window's bitmap.
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "forms/frmfold.h"
#include "forms/frmpictu.h"
#include "platform/controls.h"
#include "tests/forms/formtest.h"
#include "tests/forms/maintest.h"

namespace vemo::testing {
namespace {

using PathLabels = MainWindowTest;

// The tool tip that resting the pointer on label brings up, empty when none.
QString ToolTipOf(QLabel* label) {
  QToolTip::hideText();
  for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) QTest::qWait(20);
  QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(label, &help);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(PathLabels, ALongPathIsCutInTheMiddleAndShownWholeAsItsToolTip) {
  std::string deep = dir.path();
  for (int i = 0; i < 14; ++i) deep += "/folder_" + std::to_string(i);
  const QString folder = MakeFolder(deep, {"ring.wav"});
  QImage(20, 10, QImage::Format_RGB32).save(folder + "/picture.bmp", "BMP");
  ASSERT_TRUE(QDir::setCurrent(folder));
  Start();
  Drop(window->fraPicture, "picture.bmp", KIND_BITMAP, folder);
  frmSetting* setting = frmSetting::ShowDialog();
  Drop(setting->Frame1, "ring.wav", KIND_WAVE, folder);
  frmFolder::Instance()->dirFolder->setPath(folder);
  frmSozai* sozai = frmSozai::ShowWindow();
  gFileMode = FILE_MODE_OPEN;
  frmFile file_dialog;
  file_dialog.show();

  const struct {
    const char* what;
    QLabel* label;
    QString whole;
  } labels[] = {
      {"the picture of the scene", window->lblPicture, folder + "/picture.bmp"},
      {"a click sound", setting->lblZone, folder + "/ring.wav"},
      {"the materials folder", sozai->lblFolder, folder},
      {"the folder of the folder chooser", frmFolder::Instance()->lblFolderName, folder},
      {"the folder of the open dialog", file_dialog.lblDir, folder},
  };
  for (const auto& l : labels) {
    SCOPED_TRACE(l.what);
    auto* label = qobject_cast<PathLabel*>(l.label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), l.whole) << "the control keeps the whole path";
    const QString shown = label->shownText();
    const QString end = l.whole.mid(l.whole.lastIndexOf('/'));
    EXPECT_TRUE(shown.endsWith(end)) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(l.whole.left(4))) << shown.toStdString();
    EXPECT_LT(shown.size(), l.whole.size());
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    EXPECT_EQ(ToolTipOf(label), l.whole);
  }

  // A path that fits is drawn whole and needs no tool tip.
  window->lblObject->setText("/a/b.wav");
  auto* fits = qobject_cast<PathLabel*>(window->lblObject);
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(fits->shownText(), "/a/b.wav");
  EXPECT_EQ(ToolTipOf(fits), "");
  frmFolder::DestroyInstance();
}

}  // namespace
}  // namespace vemo::testing
