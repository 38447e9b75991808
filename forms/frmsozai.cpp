/*
 * Shows a folder's files as a strip of picture cells that can be dragged, opened by a double click
 * or handed to the main window with Enter. SetFolder and OnListed supply mFiles, Layout works out
 * columns, rows and the scroll range, and ShowPage fills the cells through ShowItem. Files run
 * down each column and then to the right, so the scroll bar counts columns and cell k shows file
 * mFirst + k. Cell widgets are created on demand and reused from page to page. Bitmap thumbnails
 * arrive later through OnThumbnailReady, which finds their cells in mWaitingFor. mCurrent is the
 * keyboard's file as an index into mFiles, not a cell number.
 */
#include "forms/frmsozai.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "forms/frmfold.h"
#include "forms/frmmain.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "model/scenario.h"
#include "platform/application.h"
#include "platform/dragdata.h"
#include "platform/filelists.h"
#include "platform/folders.h"
#include "platform/launcher.h"
#include "platform/recentfiles.h"
#include "platform/singlewindow.h"
#include "platform/texts.h"
#include "platform/twips.h"

namespace vemo {

namespace {

SingleWindow<frmSozai> gSozai;

int16_t KindOf(const QString& name) { return MaterialKind(name.toStdString()); }

// The image starts hidden. Cell 0 is shown later by ShowItem, while the icons serve as a store of
// pictures for the cells and the drag pointers.
ImageControl* MakeImage(QWidget* parent, const char* name, const char* picture, int left, int top,
                        int width, int height) {
  auto* image = new ImageControl(parent);
  image->setObjectName(name);
  PlaceTwips(image, left, top, width, height);
  if (picture) image->setPicture(QPixmap(picture));
  image->hide();
  return image;
}

// The frame of the cell that has the keyboard, drawn around it in a dark and a light line so that
// it shows on any background.
class CellFrame : public QWidget {
 public:
  explicit CellFrame(QWidget* parent) : QWidget(parent) {
    // The frame lies on top of its cell, so without this attribute it would take the clicks meant
    // for the cell.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // A one-pixel pen draws the right and bottom edges one pixel outside the given rectangle,
    // hence the extra pixel taken off to stay within the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
  }
};

constexpr int kFrameMargin = 3;

}  // namespace

frmSozai* frmSozai::ShowWindow() {
  return gSozai.Show([] { return new frmSozai; });
}

frmSozai* frmSozai::Current() { return gSozai.Get(); }

frmSozai::frmSozai() : QWidget(nullptr, Qt::Window) {
  setObjectName("frmSozai");
  // The close box destroys the window; the next show makes a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Text("そざい"));
  PlaceTwips(this, 120, 7140, 8610, 2805);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ApplicationWorkspaceColour());
  setPalette(palette);
  setAutoFillBackground(true);

  shpBack = Place(new ShapeControl(this, LightGrey()), "shpBack", 0, 0, 9075, 615);

  const EdgeLine borders[5] = {
      {0, 600, 0, 0, Qt::white, 2},        {0, 0, 9060, 0, Qt::white, 2},
      {9060, 0, 9060, 600, EdgeGrey(), 2}, {0, 600, 9060, 600, EdgeGrey(), 1},
      {0, 600, 7560, 600, Qt::black, 1},
  };
  LinBorder = MakeLines(this, "LinBorder", borders);

  cmdReference =
      Place(new QPushButton(Text("フォルダ指定"), this), "cmdReference", 240, 120, 2175, 375);
  lblFolder = Place(new PathLabel(this), "lblFolder", 2640, 180, 4695, 270);
  lblFolder->setTextFormat(Qt::PlainText);
  lblFolder->setFont(SystemFont());

  hscWork = Place(new QScrollBar(Qt::Horizontal, this), "hscWork", 0, 4680, 6468, 276);
  hscWork->hide();

  // Cell 0 is the pattern for the others: CreateItem copies its look and size, and ShowItem
  // measures each cell's position from its geometry.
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
  // The cells take the keyboard: a click gives it to one, and Tab stops at the chosen one only.
  picture->setFocusPolicy(Qt::StrongFocus);
  picture->installEventFilter(this);
  setTabOrder(cmdReference, picture);
  setTabOrder(picture, hscWork);
  mFocusFrame = new CellFrame(this);
  mFocusFrame->setObjectName("cellFocus");
  // Files made, removed or rewritten in the folder while the window is open.
  mWatch = new FolderWatch(this);
  connect(mWatch, &FolderWatch::listed, this,
          [this](const QString&, const QStringList& files) { OnListed(files); });

  connect(picture, &ImageControl::mousePressed, this,
          [this](Qt::MouseButton button, QPoint) { OnItemPressed(0, button); });
  connect(picture, &ImageControl::doubleClicked, this, [this] { OnItemDoubleClicked(0); });
  connect(cmdReference, &QPushButton::clicked, this, [] { frmFolder::Instance()->exec(); });
  // The signal comes before the bar's value changes, so sliderPosition() has the new column while
  // value() still has the old one. Setting the value from code does not raise it, which is why
  // Layout and ChooseCell call ShowPage themselves.
  connect(hscWork, &QScrollBar::actionTriggered, this,
          [this](int) { ShowPage(hscWork->sliderPosition() * mRows); });
  connect(ThumbnailLoader::Instance(), &ThumbnailLoader::ready, this, &frmSozai::OnThumbnailReady);

  frmFolder* chooser = frmFolder::Instance();
  chooser->setMaterialsWindow(this);
  // The window starts on the folder last browsed; the file list must hold its files.
  SetFolder(chooser->TakeBrowsedFolder());
  gSozai.Adopt(this);
}

// The loader is shared and not owned by this window, so the requests still waiting are withdrawn
// here.
frmSozai::~frmSozai() {
  CancelThumbnails(mWaitingFor);
  gSozai.Forget(this);
}

int frmSozai::ClientWidth() const { return PixelsToTwipsX(width()); }
int frmSozai::ClientHeight() const { return PixelsToTwipsY(height()); }

QString frmSozai::Folder() const { return lblFolder->text(); }

// The chooser must already have listed this folder, since the files are taken from its list. The
// label is set before the layout because ShowItem builds the file paths from its text.
void frmSozai::SetFolder(const QString& folder) {
  const frmFolder* chooser = frmFolder::Instance();
  mFiles = chooser->ListedFiles();
  mCurrent = 0;
  lblFolder->setText(folder);
  mWatch->setFolder(folder, chooser->ListPattern());
  LayoutItems();
  // What the list holds was read when the folder was browsed; it may have changed since.
  mWatch->refresh();
  RememberMaterialsFolder(NativeName(folder));
}

bool frmSozai::Rereading() const { return mWatch->busy(); }

bool frmSozai::event(QEvent* event) {
  // Back from another program, which may have saved into the folder.
  if (event->type() == QEvent::WindowActivate) mWatch->refresh();
  return QWidget::event(event);
}

void frmSozai::OnListed(const QStringList& files) {
  frmFolder::Instance()->TakeListing(lblFolder->text(), files);
  if (files != mFiles) {
    // Focus and current name are noted before Layout, which hides the cells and rebuilds the page.
    const bool focused = CellHasFocus();
    const QString current = mFiles.value(mCurrent);
    mFiles = files;
    const int at = static_cast<int>(mFiles.indexOf(current));
    // The choice follows its file by name. If that file is gone, the index stays but is held
    // within the list: with the last of 6 files chosen and removed, index 5 becomes 4. An empty
    // folder gives 0.
    mCurrent = at >= 0 ? at : std::max(0, std::min(mCurrent, static_cast<int>(mFiles.size()) - 1));
    // ShowPage may move mCurrent to the first cell of the page it shows, so the wanted index is
    // kept for ChooseCell.
    const int keep = mCurrent;
    // The author's place in the strip stays where the folder allows.
    Layout(hscWork->value());
    if (focused && !mFiles.isEmpty()) ChooseCell(keep);
    return;
  }
  // The names are the same, but a bitmap may have been rewritten under its old name.
  if (PageIsStale()) ShowPage(mFirst);
}

// Looks for a shown bitmap whose thumbnail the loader does not hold at the cell's size. Cells
// still waiting are passed over, as their picture has already been asked for.
bool frmSozai::PageIsStale() {
  for (int k = 0; k < mShown; ++k) {
    if (k < static_cast<int>(mWaitingFor.size()) && !mWaitingFor[k].isEmpty()) continue;
    const QString name = lblObject[k]->text();
    if (KindOf(name) != KIND_BITMAP) continue;
    QPixmap picture;
    if (!ThumbnailLoader::Instance()->Cached(JoinNative(lblFolder->text(), name),
                                             CellPictureSize(k), &picture))
      return true;
  }
  return false;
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
  // The bar expects positions in its own coordinates, so a new event is built with the position
  // mapped from the screen.
  const QPointF at = hscWork->mapFromGlobal(event->globalPosition());
  QWheelEvent wheel(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                    event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                    event->source());
  QCoreApplication::sendEvent(hscWork, &wheel);
  event->setAccepted(wheel.isAccepted());
}

// A new folder or a new window size starts again at the first column, whereas OnListed passes the
// bar's present value to Layout.
void frmSozai::LayoutItems() { Layout(0); }

void frmSozai::Layout(int value) {
  // Before the first resizeEvent the call does nothing; that event then lays out whatever files
  // have been stored by then.
  if (!mLayoutReady) return;
  const int files = static_cast<int>(mFiles.size());
  mItemTop = PixelsToTwipsY(shpBack->height()) + 2 * gTwipsPerPixelY;
  mAreaWidth = ClientWidth();
  mAreaHeight = ClientHeight() - mItemTop;
  // Columns are rounded, not cut down: a width of 3.6 cells gives 4 columns with the last partly
  // hidden, 3.4 gives 3. Rows are cut down, so a row that does not fit in full is left out.
  mColumns = static_cast<int>(RoundHalfEven(static_cast<double>(mAreaWidth) / CELL_WIDTH));
  mRows = mAreaHeight / CELL_HEIGHT;
  mCapacity = mColumns * mRows;
  if (files > mCapacity) {
    const int bar_height = PixelsToTwipsY(hscWork->height());
    PlaceTwips(hscWork, 0, ClientHeight() - bar_height, ClientWidth(), bar_height);
    hscWork->setMinimum(0);
    // The bar takes its height from the cells, so the rows are counted again. At least one row and
    // one column remain, which also keeps the division below from dividing by zero.
    mAreaHeight = ClientHeight() - mItemTop - bar_height;
    mRows = mAreaHeight / CELL_HEIGHT;
    if (mRows <= 0) mRows = 1;
    if (mColumns <= 0) mColumns = 1;
    mCapacity = mColumns * mRows;
    // The last page must reach the last file. With 11 files, 2 rows and 3 columns the maximum is 5
    // - 3 + 1 = 3, so that page starts at file 6 and has room up to file 11, one more than the
    // last index, 10.
    hscWork->setMaximum(files / mRows - mColumns + 1);
    hscWork->setSingleStep(1);
    hscWork->setPageStep(mColumns);
    hscWork->raise();
    hscWork->show();
  } else {
    hscWork->hide();
    value = 0;
  }
  hscWork->setValue(std::clamp(value, 0, std::max(0, hscWork->maximum())));
  ShowPage(hscWork->value() * mRows);
}

// k must equal the present size of both vectors, because the new widgets are appended and have to
// land at index k. ShowPage ensures this by going through the cells in rising order. The handlers
// keep the cell number, not a file, so they stay right when the cell is reused.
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
  picture->setFocusPolicy(Qt::ClickFocus);
  picture->installEventFilter(this);
  ImgObject.push_back(picture);
  lblObject.push_back(name);
  // Cells never cover the scroll bar.
  hscWork->raise();
}

void frmSozai::ShowPage(int first) {
  const int files = static_cast<int>(mFiles.size());
  // This is the number of files from first to the end, limited to what the page can hold.
  int n = files - first;
  if (n > mCapacity) n = mCapacity;
  // mLoaded is the largest number of cells filled so far, so this hides what any earlier page may
  // have left showing.
  for (int k = 0; k < mLoaded; ++k) {
    ImgObject[k]->hide();
    lblObject[k]->hide();
  }
  // Withdrawn after the new page has asked for its own, so that work for a bitmap that stays in
  // sight goes on.
  std::vector<QString> waited = std::move(mWaitingFor);
  mWaitingFor.assign(ImgObject.size(), QString());
  int k = 0;
  // Columns form the outer loop, so k runs down each column. With 2 rows and first 4, column 1,
  // row 1 is cell 3 and shows file 7.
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
  mFirst = first;
  mShown = std::max(n, 0);
  // The keyboard's cell stays on the page: a page scrolled to by the bar starts at its first.
  if (mShown > 0 && (mCurrent < first || mCurrent >= first + mShown)) mCurrent = first;
  MarkCurrent(CellHasFocus());
  // A page's bitmaps are watched too: a program that writes a file in place tells no folder.
  QStringList bitmaps;
  for (int k = 0; k < mShown; ++k)
    if (KindOf(mFiles.value(first + k)) == KIND_BITMAP) bitmaps << mFiles.value(first + k);
  mWatch->watchFiles(bitmaps);
}

// The size is in device pixels, so that thumbnails stay sharp on a scaled screen. ShowItem and
// PageIsStale must both use it, since the loader is asked by file and size.
QSize frmSozai::CellPictureSize(int k) const {
  const ImageControl* picture = ImgObject[k];
  return picture->contentsRect().size() * picture->devicePixelRatioF();
}

// Gives the current cell alone the Tab stop and links it between the folder button and the bar.
// The links are renewed on each call because the current cell changes. On an empty page the focus
// goes to the folder button instead.
void frmSozai::MarkCurrent(bool focus) {
  for (int i = 0; i < static_cast<int>(ImgObject.size()); ++i)
    ImgObject[i]->setFocusPolicy(i == mCurrent - mFirst ? Qt::StrongFocus : Qt::ClickFocus);
  if (mShown > 0) {
    ImageControl* cell = ImgObject[mCurrent - mFirst];
    setTabOrder(cmdReference, cell);
    setTabOrder(cell, hscWork);
    if (focus) cell->setFocus(Qt::OtherFocusReason);
  } else if (focus) {
    cmdReference->setFocus(Qt::OtherFocusReason);
  }
  FrameCurrent();
}

bool frmSozai::CellHasFocus() const {
  // The window's own focus, also while another window is active.
  const QWidget* focus = focusWidget();
  return focus && std::find(ImgObject.begin(), ImgObject.end(), focus) != ImgObject.end();
}

void frmSozai::FrameCurrent() {
  const int k = mCurrent - mFirst;
  if (!CellHasFocus() || k < 0 || k >= mShown) {
    mFocusFrame->hide();
    return;
  }
  mFocusFrame->setGeometry(
      ImgObject[k]->geometry().adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin));
  // The order of the two calls puts the frame above the cells and the bar above the frame.
  mFocusFrame->raise();
  hscWork->raise();
  mFocusFrame->show();
}

// Moves the keyboard to a file, scrolling no further than needed. With 3 whole columns in view
// from column 0, a file in column 4 sets the bar to 4 - 3 + 1 = 2, so columns 2 to 4 show.
void frmSozai::ChooseCell(int index) {
  const int files = static_cast<int>(mFiles.size());
  if (files == 0 || mRows <= 0 || mShown == 0) return;
  mCurrent = std::clamp(index, 0, files - 1);
  const int column = mCurrent / mRows;
  int value = hscWork->value();
  if (hscWork->isVisible()) {
    // Whole columns only: the one cut off at the right edge is scrolled into view.
    const int whole = std::max(1, mAreaWidth / CELL_WIDTH);
    if (column < value)
      value = column;
    else if (column >= value + whole)
      value = column - whole + 1;
    value = std::clamp(value, 0, hscWork->maximum());
  }
  if (value != hscWork->value() || mCurrent < mFirst || mCurrent >= mFirst + mShown) {
    // ShowPage may reset mCurrent to the page's first file, so the choice is saved and put back,
    // held within the page because MarkCurrent uses it to index the cells.
    const int chosen = mCurrent;
    hscWork->setValue(value);
    ShowPage(value * mRows);
    mCurrent = std::clamp(chosen, mFirst, mFirst + mShown - 1);
  }
  MarkCurrent(true);
}

bool frmSozai::eventFilter(QObject* watched, QEvent* event) {
  const auto cell = std::find(ImgObject.begin(), ImgObject.end(), watched);
  if (cell == ImgObject.end()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      // A click chooses the cell it lands on.
      if (const int k = static_cast<int>(cell - ImgObject.begin()); k < mShown)
        mCurrent = mFirst + k;
      FrameCurrent();
      break;
    case QEvent::FocusOut:
      FrameCurrent();
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Keys with Shift, Ctrl or Alt are left to others. The keypad flag is let through so that
      // the arrows and Enter of the number pad work too.
      if (key->modifiers() & ~Qt::KeypadModifier) break;
      if (OnCellKey(key->key())) return true;
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// Returns true for each key it knows, even when there is nowhere to go, so that an arrow at the
// edge of the strip does not move the focus elsewhere.
bool frmSozai::OnCellKey(int key) {
  const int files = static_cast<int>(mFiles.size());
  if (files == 0 || mRows <= 0) return false;
  int to = mCurrent;
  switch (key) {
    case Qt::Key_Up:
      to = mCurrent - 1;
      break;
    case Qt::Key_Down:
      to = mCurrent + 1;
      break;
    case Qt::Key_Left:
      to = mCurrent - mRows;
      break;
    case Qt::Key_Right:
      // One column to the right is mRows files on. With 5 files in 2 rows, Right from file 3 would
      // give 5, past the end; file 3 is in column 1 and the last in column 2, so it goes to file
      // 4.
      to = mCurrent + mRows;
      // Into a shorter last column: its last cell.
      if (to >= files && mCurrent / mRows < (files - 1) / mRows) to = files - 1;
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = files - 1;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      GiveChosen();
      return true;
    default:
      return false;
  }
  // A target outside the list is dropped, not clamped: Left in the first column stays where it is.
  if (to >= 0 && to < files && to != mCurrent) ChooseCell(to);
  return true;
}

void frmSozai::GiveChosen() {
  const QString name = mFiles.value(mCurrent);
  const int16_t kind = KindOf(name);
  frmMain* main = MainWindow();
  // The kind is left in this tag before the main window is asked, just as OnItemPressed does
  // before a drag.
  if (main) imgSabo->setTag(QString::fromStdString(NumberText(kind)));
  // What a frame that is not shown cannot take by the mouse it does not take by the keys.
  const bool taken = main && main->TakeMaterial(MaterialDrag{lblFolder->text(), name, kind});
  if (taken) return;
  // The mouse would have shown the no-drop pointer; the keys are told at the main window's foot.
  QApplication::beep();
  if (main)
    main->ShowNotice(kind == KIND_BITMAP ? Text("この素材はシーンの絵に使えません。")
                                         : Text("この素材はいまのコマンドでは使えません。"),
                     4000);
}

void frmSozai::ShowItem(int c, int r, int k, int first) {
  // The offset is multiplied in twips and converted to pixels once, so rounding does not add up
  // from cell to cell. Cell 0 gets offset 0 and therefore keeps its place as the origin.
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
      const QSize cell = CellPictureSize(k);
      const QString file = JoinNative(lblFolder->text(), name);
      QPixmap thumbnail;
      if (ThumbnailLoader::Instance()->Cached(file, cell, &thumbnail)) {
        // A cached result can be a null pixmap, which stands for a file that could not be read.
        picture->setPicture(thumbnail.isNull() ? mNoPicture : thumbnail);
        break;
      }
      // One white picture serves all waiting cells and is made anew only when the cell size
      // changes.
      if (mLoading.size() != cell) {
        mLoading = QPixmap(cell);
        mLoading.fill(Qt::white);
      }
      picture->setPicture(mLoading);
      // OnThumbnailReady ignores results of any other size, and CancelThumbnails withdraws
      // requests by this one.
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
  // OnItemPressed reads the file name back from this tag.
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
  if (size != mThumbnailSize) return;
  // A cell that shows another file by now has withdrawn its request; nothing is drawn there.
  for (std::size_t k = 0; k < mWaitingFor.size(); ++k) {
    // The loop does not stop at the first match, so each cell waiting for this file is filled.
    // Clearing the entry marks the request as answered, and it is then no longer cancelled with
    // the page.
    if (mWaitingFor[k] != file) continue;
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
  // The bar's value is the first column shown: at value 2 with 2 rows, cell 1 is file 5.
  const QString name = mFiles.value(k + hscWork->value() * mRows);
  const Program program = KindOf(name) == KIND_BITMAP ? Program::Paint : Program::MediaPlayer;
  OpenInProgram(program, JoinNative(lblFolder->text(), name));
}

}  // namespace vemo
