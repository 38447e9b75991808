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
#include "model/project.h"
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

// The picture window on one bitmap of the scene, with zone 1 selected.
class PictureShown : public ::testing::Test {
 protected:
  void SetUp() override {
    NewProject();
    gCurScene = 1;
    gCurZone = 1;
    gScenes[1].Zones[1] = {CMD_NONE, {}, 300, 300, 1500, 1200, 0};
  }
  void TearDown() override {
    delete form;
    NewProject();
  }
  void Show(const QImage& bitmap) {
    ASSERT_TRUE(bitmap.save(QString::fromStdString(dir.File("p.bmp")), "BMP"));
    gScenes[1].Picture = {dir.path(), "p.bmp"};
    form = new frmPicture;
    form->show();
    form->RefreshPicture();
    Arrived(form);
    form->RedrawZones();
  }
  // The screen pixels of the picture, one for each bitmap pixel.
  QImage Screen() const {
    QPixmap shot = form->imgPicture->grab();
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
  }

  TempDir dir;
  frmPicture* form = nullptr;
};

// A 32-bit bitmap whose fourth byte is alpha (a version 4 header with an alpha mask): the left
// half opaque blue, the right half clear.
std::string ClearRightHalf(int width, int height) {
  auto put = [](std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  const uint32_t pixels = static_cast<uint32_t>(width * height * 4), offset = 14 + 108;
  std::string bmp = "BM";
  put(bmp, offset + pixels, 4);
  put(bmp, 0, 4);
  put(bmp, offset, 4);
  put(bmp, 108, 4);
  put(bmp, static_cast<uint32_t>(width), 4);
  put(bmp, static_cast<uint32_t>(height), 4);
  put(bmp, 1, 2);
  put(bmp, 32, 2);
  put(bmp, 3, 4);  // bit fields
  put(bmp, pixels, 4);
  put(bmp, 2835, 4);
  put(bmp, 2835, 4);
  put(bmp, 0, 4);
  put(bmp, 0, 4);
  for (uint32_t mask : {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u}) put(bmp, mask, 4);
  put(bmp, 0x73524742, 4);  // sRGB
  bmp += std::string(36 + 12, '\0');
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) put(bmp, x < width / 2 ? 0xff0000ffu : 0x00000000u, 4);
  return bmp;
}

TEST_F(PictureShown, AClearPartOfA32BitBitmapShowsOnWhite) {
  WriteBytes(dir.File("clear.bmp"), ClearRightHalf(60, 40));
  ASSERT_TRUE(QImage(QString::fromStdString(dir.File("clear.bmp"))).hasAlphaChannel());
  gScenes[1].Picture = {dir.path(), "clear.bmp"};
  form = new frmPicture;
  form->show();
  form->RefreshPicture();
  Arrived(form);
  gCurZone = 0;  // no frame over the picture
  form->RedrawZones();
  ASSERT_TRUE(form->unreadableFile().isEmpty());
  EXPECT_FALSE(form->picture().hasAlphaChannel()) << "handles invert opaque pixels only";
  const QImage screen = Screen();
  EXPECT_EQ(screen.pixelColor(10, 10), QColor(0, 0, 255));
  EXPECT_EQ(screen.pixelColor(50, 10), QColor(Qt::white));
}

TEST_F(PictureShown, AHandleTakesPressesExactlyWhereItIsDrawn) {
  QImage bitmap(120, 100, QImage::Format_RGB32);
  bitmap.fill(QColor(0x80, 0x80, 0x80));
  Show(bitmap);
  const QImage screen = Screen();
  for (Shape* h : form->Handles()) h->Visible = false;
  const QImage without_handles = Screen();
  form->RedrawZones();
  // Around the top-left handle (zone edge at 20 px, the handle 68 twips up and left of it).
  int drawn = 0;
  for (int y = 10; y < 30; ++y) {
    for (int x = 10; x < 30; ++x) {
      const bool inverted = screen.pixelColor(x, y) != without_handles.pixelColor(x, y);
      drawn += inverted;
      QTest::mousePress(form->imgPicture, Qt::LeftButton, {}, QPoint(x, y));
      const int code = form->mPressCode;
      QTest::mouseRelease(form->imgPicture, Qt::LeftButton, {}, QPoint(x, y));
      EXPECT_EQ(code == 2, inverted) << "pixel " << x << ", " << y << " code " << code;
    }
  }
  EXPECT_EQ(drawn, 81) << "a handle of 135 twips is 9 by 9 pixels";
}

// Run by ctest with QT_SCALE_FACTOR=1.25: the desktop scales windows, and a bitmap must still
// show one pixel for each of its pixels, with zones in its pixels.
TEST_F(PictureShown, UnderDesktopScalingTheBitmapKeepsItsNaturalSize) {
  const qreal ratio = qApp->devicePixelRatio();
  if (ratio == 1) GTEST_SKIP() << "needs a scaled desktop (QT_SCALE_FACTOR=1.25)";
  QImage bitmap(100, 80, QImage::Format_RGB32);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) bitmap.setPixelColor(x, y, (x + y) % 2 ? Qt::black : Qt::white);
  gScenes[1].Zones[1] = {CMD_NONE,
                         {},
                         static_cast<int16_t>(20 * gTwipsPerPixelX),
                         static_cast<int16_t>(10 * gTwipsPerPixelY),
                         static_cast<int16_t>(60 * gTwipsPerPixelX),
                         static_cast<int16_t>(50 * gTwipsPerPixelY),
                         0};
  Show(bitmap);
  QPixmap shot = form->imgPicture->grab();
  EXPECT_EQ(shot.devicePixelRatio(), ratio);
  const QImage screen = shot.toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_GE(screen.width(), 100);
  ASSERT_GE(screen.height(), 80);
  EXPECT_LE(screen.width(), 101);
  // Pixel for pixel the bitmap, outside the zone's frame.
  int differ = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool frame = x >= 16 && x <= 64 && y >= 6 && y <= 54;  // with its handles
      if (!frame && screen.pixelColor(x, y) != bitmap.pixelColor(x, y)) ++differ;
    }
  EXPECT_EQ(differ, 0);
  // The frame's border, two pixels wide, lies on the zone's edge pixels 20 and 59: dark outside,
  // light inside, so that it shows on any picture.
  for (int x : {20, 59}) EXPECT_EQ(screen.pixelColor(x, 20), QColor(Qt::black)) << x;
  for (int x : {21, 58}) EXPECT_EQ(screen.pixelColor(x, 20), QColor(Qt::white)) << x;
  EXPECT_EQ(screen.pixelColor(22, 20), bitmap.pixelColor(22, 20));
  // A drag of 10 screen pixels moves the zone by 10 bitmap pixels.
  const auto at = [ratio](int px, int py) {
    return QPoint(qRound(px / ratio), qRound(py / ratio));
  };
  QTest::mousePress(form->imgPicture, Qt::LeftButton, {}, at(20, 20));
  ASSERT_EQ(form->mPressCode, 1) << "the border band";
  QTest::mouseMove(form->imgPicture, at(30, 20));
  QTest::mouseRelease(form->imgPicture, Qt::LeftButton, {}, at(30, 20));
  const Zone& z = gScenes[1].Zones[1];
  EXPECT_EQ(z.X1, 30 * gTwipsPerPixelX);
  EXPECT_EQ(z.X2, 70 * gTwipsPerPixelX);
}

}  // namespace
}  // namespace vemo::testing
