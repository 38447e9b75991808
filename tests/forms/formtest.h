// What the window tests share: a folder of material files and clean windows for every test.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "forms/frmfold.h"
#include "forms/frmpictu.h"
#include "forms/frmsozai.h"
#include "model/scenario.h"
#include "platform/dragdata.h"
#include "platform/launcher.h"
#include "tests/support/recordingprompts.h"
#include "tests/support/tempdir.h"

// Readable failure output for Qt's strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{' << list.join(", ").toStdString() << '}';
}

namespace vemo::testing {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// Makes the folder (and its parents) with empty files of the given names.
inline QString MakeFolder(const std::string& folder, const std::vector<std::string>& names) {
  std::filesystem::create_directories(folder);
  for (const std::string& name : names) WriteBytes(folder + "/" + name, "");
  return Q(folder);
}

// n sound files named m00.mid, m01.mid, ... so that their order is their number.
inline std::vector<std::string> Sounds(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back((i < 10 ? "m0" : "m") + std::to_string(i) + ".mid");
  return names;
}

// Thumbnails are made off the user-interface thread: waits, bounded, until every cell shows its
// own.
inline bool WaitForThumbnails(const frmSozai* window) {
  return QTest::qWaitFor([window] { return window->ThumbnailsPending() == 0; }, 20000);
}

// Scene pictures are decoded off the user-interface thread: waits, bounded, until the picture
// window shows the picture it asked for.
inline frmPicture* Arrived(frmPicture* window) {
  if (!QTest::qWaitFor([window] { return !window->PicturePending(); }, 20000))
    ADD_FAILURE() << "the picture never arrived";
  return window;
}

inline void DeletePendingWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(gTwipsPerPixelX, 15) << "the layouts assume 96 dpi"; }
  void TearDown() override {
    delete frmSozai::Current();
    // No thumbnail of this test is made or delivered during the next one.
    ThumbnailLoader* thumbnails = ThumbnailLoader::Instance();
    thumbnails->SetPaused(false);
    EXPECT_TRUE(QTest::qWaitFor([thumbnails] { return thumbnails->idle(); }, 20000));
    thumbnails->ClearMemory();
    frmFolder::DestroyInstance();
    SetDragRunnerForTesting({});
    SetLauncherForTesting({});
  }

  // The materials window on a folder, chosen through the chooser as the user would, with the
  // given client size in pixels; it waits for the thumbnails unless told not to.
  frmSozai* OpenOn(const QString& folder, int width = 574, int height = 187, bool wait = true) {
    frmFolder* chooser = frmFolder::Instance();
    EXPECT_TRUE(chooser->dirFolder->setPath(folder));
    frmSozai* window = frmSozai::ShowWindow();
    window->resize(width, height);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(width, height));
    EXPECT_EQ(window->lblFolder->text(), QDir::cleanPath(folder));
    if (wait) {
      EXPECT_TRUE(WaitForThumbnails(window));
    }
    return window;
  }

  RecordingPrompts prompts;
  TempDir dir;
};

inline bool SameImage(const QImage& a, const QImage& b) {
  return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Names shown by the visible items of the window, in item order.
inline QStringList VisibleNames(const frmSozai* window) {
  QStringList names;
  for (std::size_t k = 0; k < window->lblObject.size(); ++k)
    if (window->lblObject[k]->isVisible()) names << window->lblObject[k]->text();
  return names;
}

// The widgets that Tab visits from start on, in order, until it comes back to start.
inline std::vector<QWidget*> TabChain(QWidget* start) {
  std::vector<QWidget*> chain{start};
  for (QWidget* w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
  return chain;
}

}  // namespace vemo::testing
