// The main window under test: started as the editor starts it, driven as the user drives it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QWindow>
#include <memory>

#include "forms/frmabout.h"
#include "forms/frmfile.h"
#include "forms/frmmain.h"
#include "forms/frmmap.h"
#include "forms/frmprob.h"
#include "forms/frmsetti.h"
#include "forms/frmsozai.h"
#include "model/scenario.h"
#include "platform/dragdata.h"
#include "tests/support/recordingprompts.h"
#include "tests/support/tempdir.h"

namespace vemo::testing {

// Lets activations and focus changes arrive, then presses a key where the keyboard focus is, as
// the keyboard does: shortcuts first, then the focused control of the focused window (or the
// open menu).
inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QCoreApplication::processEvents();
  QWindow* focused = QGuiApplication::focusWindow();
  ASSERT_NE(focused, nullptr) << "no window has the focus";
  QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
  QCoreApplication::processEvents();
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    for (const char* name : {"a.bmp", "b.bmp"})
      image.save(QString::fromStdString(dir.File(name)), "BMP");
    for (const char* name : {"song.mid", "door.wav", "click.wav"}) WriteBytes(dir.File(name), "");
    old_current = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir.path()));
  }
  void TearDown() override {
    frmFile::SetRunnerForTesting({});
    window.reset();
    delete frmAbout::Current();
    frmSetting::DestroyInstance();
    delete frmSozai::Current();
    delete frmMap::Current();
    delete frmProblems::Current();
    QDir::setCurrent(old_current);
  }

  void Start(const std::string& argument = "") {
    gCurFile = {};
    window = std::make_unique<frmMain>();
    window->Load(argument);
    window->show();
    // The picture window comes after the first paint, its picture after that.
    if (!QTest::qWaitFor([this] { return window->StartupDone(); }, 20000))
      ADD_FAILURE() << "the picture window never started";
  }
  // The user picks entry i of a list: the list shows it and reports the pick.
  static void Pick(QComboBox* list, int i) {
    list->setCurrentIndex(i);
    emit list->activated(i);
  }
  // A material dragged from the materials window and dropped on target.
  void Drop(QWidget* target, const QString& name, int16_t kind, const QString& folder = {}) {
    std::unique_ptr<QMimeData> mime(BuildMaterialMime(
        {folder.isEmpty() ? QString::fromStdString(dir.path()) : folder, name, kind}));
    QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
  }
  bool Shown(QWidget* w) const { return w->isVisibleTo(window.get()); }
  static Zone& Slot(int scene, int slot) { return gScenes[scene].Zones[slot]; }

  TempDir dir;
  RecordingPrompts prompts;
  std::unique_ptr<frmMain> window;
  QString old_current;
};

}  // namespace vemo::testing
