/*
 * Shows the materials of one folder as cells filled column by column, each dragged with the left
 * button or opened by a double click. SetFolder and resizeEvent lead to LayoutItems, which works
 * out the grid in twips and calls ShowPage; that fills the cells through ShowItem, as do moves of
 * the scroll bar. Cell widgets are reused: the constructor makes cell 0, and CreateItem copies it
 * when a page needs more. Thumbnails come later through OnThumbnailReady, which finds their cells
 * in mWaitingFor.
 */
#include "forms/frmsozai.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "forms/frmfold.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "model/scenario.h"
#include "platform/application.h"
#include "platform/dragdata.h"
#include "platform/folders.h"
#include "platform/launcher.h"
#include "platform/twips.h"

namespace vemo {

namespace {

// Turns null by itself when the window is destroyed, so ShowWindow then makes a new one and
// Current gives nullptr.
QPointer<frmSozai> gSozai;

int16_t KindOf(const QString& name) { return MaterialKind(name.toStdString()); }

// A null `picture` leaves the image empty, as for cell 0. The image starts hidden; those that
// never become cells only hold a picture for others to read.
ImageControl* MakeImage(QWidget* parent, const char* name, const char* picture, int left, int top,
                        int width, int height) {
  auto* image = new ImageControl(parent);
  image->setObjectName(name);
  PlaceTwips(image, left, top, width, height);
  if (picture) image->setPicture(QPixmap(picture));
  image->hide();
  return image;
}

}  // namespace

frmSozai* frmSozai::ShowWindow() {
  if (!gSozai) gSozai = new frmSozai;
  gSozai->show();
  gSozai->raise();
  gSozai->activateWindow();
  return gSozai;
}

frmSozai* frmSozai::Current() { return gSozai; }

frmSozai::frmSozai() : QWidget(nullptr, Qt::Window) {
  setObjectName("frmSozai");
  // The close box destroys the window; the next show makes a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("そざい");
  PlaceTwips(this, 120, 7140, 8610, 2805);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ApplicationWorkspaceColour());
  setPalette(palette);
  setAutoFillBackground(true);

  // Made before the other controls of the header strip, so that it lies beneath them.
  shpBack = Place(new ShapeControl(this, LightGrey()), "shpBack", 0, 0, 9075, 615);

  // resizeEvent addresses these lines by index: 1 to 4 follow the window's width, 0 is the left
  // edge and stays.
  const LineSpec borders[5] = {
      {0, 600, 0, 0, Qt::white, 2},        {0, 0, 9060, 0, Qt::white, 2},
      {9060, 0, 9060, 600, EdgeGrey(), 2}, {0, 600, 9060, 600, EdgeGrey(), 1},
      {0, 600, 7560, 600, Qt::black, 1},
  };
  LinBorder = MakeLines(this, "LinBorder", borders);

  cmdReference = Place(new QPushButton("フォルダ指定", this), "cmdReference", 240, 120, 2175, 375);
  lblFolder = Place(new PathLabel(this), "lblFolder", 2640, 180, 4695, 270);
  lblFolder->setTextFormat(Qt::PlainText);
  lblFolder->setFont(SystemFont());

  hscWork = Place(new QScrollBar(Qt::Horizontal, this), "hscWork", 0, 4680, 6468, 276);
  hscWork->hide();

  // Cell 0 is the pattern for the others: CreateItem copies its look, and ShowItem measures every
  // cell's place from its geometry. It stays put itself, being at column 0 and row 0.
  auto* picture = MakeImage(this, "ImgObject(0)", nullptr, 180, 780, 1815, 1380);
  picture->setStretch(true);
  picture->setBorder(true);
  ImgObject.push_back(picture);
  auto* name = new QLabel("sample.bmp", this);
  name->setObjectName("lblObject(0)");
  name->setTextFormat(Qt::PlainText);
  name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QPalette name_palette = name->palette();
  name_palette.setColor(QPalette::WindowText, Qt::black);
  name->setPalette(name_palette);
  PlaceTwips(name, 180, 2160, 1815, 300);
  name->hide();
  lblObject.push_back(name);

  ImgMidi = MakeImage(this, "ImgMidi", ":/vemo/midi.png", 2100, 1320, 480, 480);
  ImgWave = MakeImage(this, "ImgWave", ":/vemo/wave.png", 2640, 1320, 480, 480);
  imgDrop = MakeImage(this, "imgDrop", ":/vemo/drop.png", 2640, 780, 480, 480);
  imgSabo = MakeImage(this, "imgSabo", ":/vemo/nodrop.png", 2100, 780, 480, 480);
  mNoPicture = QPixmap(":/vemo/nopicture.png");

  setTabOrder(cmdReference, hscWork);
  cmdReference->setFocus();

  connect(picture, &ImageControl::mousePressed, this,
          [this](Qt::MouseButton button, QPoint) { OnItemPressed(0, button); });
  connect(picture, &ImageControl::doubleClicked, this, [this] { OnItemDoubleClicked(0); });
  connect(cmdReference, &QPushButton::clicked, this, [] { frmFolder::Instance()->exec(); });
  // actionTriggered comes before the bar's value changes, so the new place is read from
  // sliderPosition. It counts columns: at position 3 with 2 rows the page starts with file 6.
  connect(hscWork, &QScrollBar::actionTriggered, this,
          [this](int) { ShowPage(hscWork->sliderPosition() * mRows); });
  connect(ThumbnailLoader::Instance(), &ThumbnailLoader::ready, this, &frmSozai::OnThumbnailReady);

  frmFolder* chooser = frmFolder::Instance();
  chooser->setMaterialsWindow(this);
  // The window starts on the folder last browsed; the file list must hold its files.
  SetFolder(chooser->TakeBrowsedFolder());
  // Set last, so that Current does not give out this window half built; it also covers a window
  // made without ShowWindow.
  gSozai = this;
}

// Withdraws the requests still open, since no cell is left to show their thumbnails.
frmSozai::~frmSozai() { CancelThumbnails(mWaitingFor); }

int frmSozai::ClientWidth() const { return PixelsToTwipsX(width()); }
int frmSozai::ClientHeight() const { return PixelsToTwipsY(height()); }

// The label's text is also the folder that thumbnails, drags and double clicks join to a file
// name, so it and mFiles must change together, before the layout. During the constructor
// LayoutItems returns at once and leaves the cells to the first resize.
void frmSozai::SetFolder(const QString& folder) {
  mFiles = frmFolder::Instance()->filFolder->entries();
  lblFolder->setText(folder);
  LayoutItems();
}

void frmSozai::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  mLayoutReady = true;
  const int w = ClientWidth();
  shpBack->setGeometry(0, shpBack->y(), width(), shpBack->height());
  LineControl* const* b = LinBorder.data();
  b[1]->setEnds(b[1]->x1(), b[1]->y1(), w, b[1]->y2());
  b[2]->setEnds(w, b[2]->y1(), w, b[2]->y2());
  b[3]->setEnds(b[3]->x1(), b[3]->y1(), w, b[3]->y2());
  b[4]->setEnds(b[4]->x1(), b[3]->y1() + gTwipsPerPixelY, w, b[3]->y2() + gTwipsPerPixelY);
  LayoutItems();
}

void frmSozai::wheelEvent(QWheelEvent* event) {
  // Over the cells the wheel scrolls the strip, as it does over the scroll bar itself.
  if (!hscWork->isVisible()) return QWidget::wheelEvent(event);
  // The bar needs the position in its own coordinates; the rest of the event is passed on as it
  // came.
  const QPointF at = hscWork->mapFromGlobal(event->globalPosition());
  QWheelEvent wheel(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                    event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                    event->source());
  QCoreApplication::sendEvent(hscWork, &wheel);
  // Carries the bar's answer back, so that a wheel turn it did not take can go on to the parent.
  event->setAccepted(wheel.isAccepted());
}

void frmSozai::LayoutItems() {
  if (!mLayoutReady) return;
  const int files = static_cast<int>(mFiles.size());
  // The cells' area begins two pixels below the header strip.
  mItemTop = PixelsToTwipsY(shpBack->height()) + 2 * gTwipsPerPixelY;
  mAreaWidth = ClientWidth();
  mAreaHeight = ClientHeight() - mItemTop;
  // Rounded, so a last column that is more than half in sight counts and is cut off at the edge: a
  // width of 9600 gives 4.54, thus 5 columns. Rows are rounded down.
  mColumns = static_cast<int>(RoundHalfEven(static_cast<double>(mAreaWidth) / CELL_WIDTH));
  mRows = mAreaHeight / CELL_HEIGHT;
  mCapacity = mColumns * mRows;
  if (files > mCapacity) {
    const int bar_height = PixelsToTwipsY(hscWork->height());
    PlaceTwips(hscWork, 0, ClientHeight() - bar_height, ClientWidth(), bar_height);
    hscWork->setMinimum(0);
    // The bar takes height from the cells, so the rows are counted again. From 2160 twips, one
    // row, a bar of 276 leaves 1884, which holds none; the minimum of one row keeps the division
    // below from being by zero.
    mAreaHeight = ClientHeight() - mItemTop - bar_height;
    mRows = mAreaHeight / CELL_HEIGHT;
    if (mRows <= 0) mRows = 1;
    if (mColumns <= 0) mColumns = 1;
    mCapacity = mColumns * mRows;
    // The bar moves by whole columns. With 7 files in 2 rows and 3 columns the maximum is 7 / 2 -
    // 3 + 1 = 1, where the page shows files 2 to 6.
    hscWork->setMaximum(files / mRows - mColumns + 1);
    hscWork->setSingleStep(1);
    hscWork->setPageStep(mColumns);
    hscWork->raise();
    hscWork->show();
  } else {
    hscWork->hide();
  }
  // Setting the value in code sends no actionTriggered, so the page is drawn explicitly. Every new
  // layout goes back to the first file.
  hscWork->setValue(0);
  ShowPage(0);
}

// `k` must be the current size of ImgObject: the new cell is appended there, and its handlers keep
// `k` as their index. ShowPage ensures this by counting up one cell at a time.
void frmSozai::CreateItem(int k) {
  const ImageControl* picture0 = ImgObject[0];
  auto* picture = new ImageControl(this);
  picture->setObjectName(QString("ImgObject(%1)").arg(k));
  picture->setStretch(picture0->stretch());
  picture->setBorder(true);
  picture->setGeometry(picture0->geometry());
  picture->hide();
  const QLabel* name0 = lblObject[0];
  auto* name = new QLabel(name0->text(), this);
  name->setObjectName(QString("lblObject(%1)").arg(k));
  name->setTextFormat(Qt::PlainText);
  name->setAlignment(name0->alignment());
  name->setPalette(name0->palette());
  name->setFont(name0->font());
  name->setGeometry(name0->geometry());
  name->hide();
  connect(picture, &ImageControl::mousePressed, this,
          [this, k](Qt::MouseButton button, QPoint) { OnItemPressed(k, button); });
  connect(picture, &ImageControl::doubleClicked, this, [this, k] { OnItemDoubleClicked(k); });
  ImgObject.push_back(picture);
  lblObject.push_back(name);
  // Cells never cover the scroll bar.
  hscWork->raise();
}

// `first` is the index in mFiles of the file in the top left cell. Files run down each column
// before the next: with 2 rows, cell 3 is the second of column 1.
void frmSozai::ShowPage(int first) {
  const int files = static_cast<int>(mFiles.size());
  int n = files - first;
  if (n > mCapacity) n = mCapacity;
  // mLoaded is the largest number of cells a page has used so far, so cells beyond it are still
  // hidden.
  for (int k = 0; k < mLoaded; ++k) {
    ImgObject[k]->hide();
    lblObject[k]->hide();
  }
  // Withdrawn after the new page has asked for its own, so that work for a bitmap that stays in
  // sight goes on.
  std::vector<QString> waited = std::move(mWaitingFor);
  // One empty entry per existing cell; for cells created during this page ShowItem extends the
  // list.
  mWaitingFor.assign(ImgObject.size(), QString());
  int k = 0;
  for (int c = 0; c < mColumns; ++c) {
    for (int r = 0; r < mRows; ++r) {
      if (k < n) {
        if (k >= static_cast<int>(ImgObject.size())) CreateItem(k);
        ShowItem(c, r, k, first);
      }
      ++k;
    }
  }
  if (mLoaded < n) mLoaded = n;
  CancelThumbnails(waited);
}

void frmSozai::ShowItem(int c, int r, int k, int first) {
  const int x = c * CELL_WIDTH;
  const int y = r * CELL_HEIGHT;
  const QString name = mFiles.value(first + k);
  const QRect name0 = lblObject[0]->geometry();
  QLabel* label = lblObject[k];
  label->move(name0.x() + TwipsToPixelsX(x), name0.y() + TwipsToPixelsY(y));
  label->setText(name);
  label->show();

  const QRect picture0 = ImgObject[0]->geometry();
  ImageControl* picture = ImgObject[k];
  picture->move(picture0.x() + TwipsToPixelsX(x), picture0.y() + TwipsToPixelsY(y));
  switch (KindOf(name)) {
    case KIND_BITMAP: {
      // Scaled once to the cell, off this thread, so that no page waits for a file. Until it
      // comes the cell shows a plain picture. A bitmap that cannot be read shows a stand-in.
      const QSize cell = picture->contentsRect().size() * picture->devicePixelRatioF();
      const QString file = JoinNative(lblFolder->text(), name);
      QPixmap thumbnail;
      // A hit may hold a null picture: the file was tried and could not be read.
      if (ThumbnailLoader::Instance()->Cached(file, cell, &thumbnail)) {
        picture->setPicture(thumbnail.isNull() ? mNoPicture : thumbnail);
        break;
      }
      // One white picture serves all waiting cells and is made again only when the cell size
      // changes.
      if (mLoading.size() != cell) {
        mLoading = QPixmap(cell);
        mLoading.fill(Qt::white);
      }
      picture->setPicture(mLoading);
      mThumbnailSize = cell;
      if (k >= static_cast<int>(mWaitingFor.size())) mWaitingFor.resize(k + 1);
      // Noted before the request, so that the answer finds its cell however soon it comes.
      mWaitingFor[k] = file;
      ThumbnailLoader::Instance()->Request(file, cell);
      break;
    }
    case KIND_MIDI:
      picture->setPicture(ImgMidi->picture());
      break;
    case KIND_WAVE:
      picture->setPicture(ImgWave->picture());
      break;
    default:
      break;
  }
  // OnItemPressed takes the file name from this tag, so it must change with the picture.
  picture->setTag(name);
  picture->show();
}

int frmSozai::ThumbnailsPending() const {
  return static_cast<int>(std::count_if(mWaitingFor.begin(), mWaitingFor.end(),
                                        [](const QString& f) { return !f.isEmpty(); }));
}

void frmSozai::CancelThumbnails(const std::vector<QString>& files) {
  for (const QString& file : files)
    if (!file.isEmpty()) ThumbnailLoader::Instance()->Cancel(file, mThumbnailSize);
}

void frmSozai::OnThumbnailReady(const QString& file, QSize size, const QPixmap& picture) {
  // Drops thumbnails made for another cell size, such as one asked for at an earlier pixel ratio.
  if (size != mThumbnailSize) return;
  // A cell that shows another file by now has withdrawn its request; nothing is drawn there.
  for (std::size_t k = 0; k < mWaitingFor.size(); ++k) {
    if (mWaitingFor[k] != file) continue;
    // Emptied on arrival, also for an unreadable bitmap, so ThumbnailsPending no longer counts the
    // cell and no later cancel names it.
    mWaitingFor[k].clear();
    ImgObject[k]->setPicture(picture.isNull() ? mNoPicture : picture);
  }
}

void frmSozai::OnItemPressed(int k, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  ImageControl* picture = ImgObject[k];
  const int16_t kind = KindOf(picture->tag());
  // Set before the drag runs, so targets find it during the drag.
  imgSabo->setTag(QString::fromStdString(NumberText(kind)));
  StartMaterialDrag(picture, MaterialDrag{lblFolder->text(), picture->tag(), kind},
                    imgDrop->picture(), imgSabo->picture());
}

void frmSozai::OnItemDoubleClicked(int k) {
  // The same count as in ShowPage: cell 1 at bar value 3 with 2 rows is file 1 + 3 * 2 = 7. An
  // index outside the list gives an empty name.
  const QString name = mFiles.value(k + hscWork->value() * mRows);
  const Program program = KindOf(name) == KIND_BITMAP ? Program::Paint : Program::MediaPlayer;
  OpenInProgram(program, JoinNative(lblFolder->text(), name));
}

}  // namespace vemo
