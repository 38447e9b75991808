// The materials window: the bitmaps, MIDI and WAVE files of one folder as a strip of cells, to be
// dragged onto the windows that use them.
#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <vector>

#include "platform/controls.h"
#include "platform/thumbnails.h"

class QLabel;
class QPushButton;
class QScrollBar;

namespace vemo {

class FolderWatch;

class frmSozai : public QWidget {
  Q_OBJECT
 public:
  static constexpr int CELL_WIDTH = 2115;
  static constexpr int CELL_HEIGHT = 1965;

  // Shows the window, creating it at the first show and again after its close box destroyed it.
  static frmSozai* ShowWindow();
  // The window while it exists, else nullptr.
  static frmSozai* Current();

  frmSozai();
  ~frmSozai() override;

  // Sets the caption of lblFolder, which lays the window out again, and keeps the files that the
  // chooser's file list holds for it now: the chooser's list shows other folders while it is
  // open, and a resize then must not lay out their files under this folder's label.
  void SetFolder(const QString& folder);
  // The folder shown, whose materials the window lists (lblFolder's caption).
  QString Folder() const;
  // The materials of the folder, in the order of the list.
  const QStringList& Files() const { return mFiles; }
  void LayoutItems();
  void ShowPage(int first);
  void ShowItem(int c, int r, int k, int first);
  // Cells still showing the plain loading picture while their thumbnail is being made.
  int ThumbnailsPending() const;
  // The folder is being read again (after a change, a new choice of it or an activation).
  bool Rereading() const;
  // The list index of the chosen cell, which the keys move and Enter gives away.
  int CurrentIndex() const { return mCurrent; }

  ShapeControl* shpBack;
  QPushButton* cmdReference;
  QLabel* lblFolder;
  QScrollBar* hscWork;
  std::vector<ImageControl*> ImgObject;
  std::vector<QLabel*> lblObject;
  ImageControl* ImgMidi;
  ImageControl* ImgWave;
  ImageControl* imgDrop;
  ImageControl* imgSabo;
  std::array<LineControl*, 5> LinBorder;

  bool mLayoutReady = false;
  int mItemTop = 0;
  int mAreaWidth = 0;
  int mAreaHeight = 0;
  int mColumns = 0;
  int mRows = 0;
  int mCapacity = 0;
  int mLoaded = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateItem(int k);
  void OnItemPressed(int k, Qt::MouseButton button);
  void OnItemDoubleClicked(int k);
  int ClientWidth() const;
  int ClientHeight() const;
  void OnThumbnailReady(const QString& file, QSize size, const QPixmap& picture);
  void CancelThumbnails(const std::vector<QString>& files);
  // LayoutItems, but with the strip at value (clamped) instead of its start.
  void Layout(int value);
  QSize CellPictureSize(int k) const;
  void OnListed(const QStringList& files);
  // A shown thumbnail is of an older state of its file.
  bool PageIsStale();
  // The keyboard's cell: made visible, given the focus and framed.
  void ChooseCell(int index);
  void FrameCurrent();
  // The chosen cell is the one Tab stops at; with focus it takes the keyboard.
  void MarkCurrent(bool focus);
  bool CellHasFocus() const;
  bool OnCellKey(int key);
  // Gives the chosen material to the main window as a drop on its frame would.
  void GiveChosen();

  QPixmap mNoPicture;
  QPixmap mLoading;
  // The bitmap whose thumbnail each cell waits for, empty when it waits for none.
  std::vector<QString> mWaitingFor;
  QSize mThumbnailSize;
  QStringList mFiles;
  int mFirst = 0;
  int mShown = 0;
  int mCurrent = 0;
  FolderWatch* mWatch;
  QWidget* mFocusFrame;
};

}  // namespace vemo
