#include "forms/frmprob.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <mutex>
#include <tuple>
#include <utility>

#include "forms/frmmain.h"
#include "model/scenario.h"
#include "platform/singlewindow.h"
#include "platform/texts.h"
#include "workers/worker.h"

namespace vemo {

namespace {

SingleWindow<frmProblems> gProblems;

QString Utf8Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The workers that look at the files: a file on a disk that hangs holds up one of them, never the
// window or the program's end (never destroyed, nobody waits for it).
Worker* Probers() {
  static auto* worker = new Worker("vemo-probes");
  return worker;
}

// What a worker reaches the window through: the window may be closed while it works.
struct ProbeLink {
  std::mutex mutex;
  frmProblems* window = nullptr;
};

std::shared_ptr<ProbeLink>& Link() {
  static auto* link = new std::shared_ptr<ProbeLink>(std::make_shared<ProbeLink>());
  return *link;
}

// The worker that checks the model, for every window of the run. It goes with the application,
// after the check it runs then; the results on their way go with it.
class CheckerHost : public QObject {
 public:
  using QObject::QObject;
  Worker worker{"vemo-problems"};
};

CheckerHost* Host() {
  static QPointer<CheckerHost> host;
  if (!host) host = new CheckerHost(QCoreApplication::instance());
  return host;
}

Worker& Checker() { return Host()->worker; }

// Draws each line from a layout kept for its text, for every list of the run (a finding that
// comes and goes, or a list opened again, is laid out once). The standard delegate lays out the
// whole of every line it paints anew, and a long line of Japanese and folders costs it most of a
// millisecond: the list is painted again whenever a window is activated or a line changes.
class LineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = std::exchange(item.text, QString());
    const QWidget* widget = item.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The background, the selection and the focus as the style draws them, without the text.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                          .adjusted(margin, 0, -margin, 0);
    const QStaticText& line = Laid(text, item.font);
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled)  ? QPalette::Disabled
                                       : !(item.state & QStyle::State_Active) ? QPalette::Inactive
                                                                              : QPalette::Normal;
    painter->save();
    painter->setClipRect(box);
    painter->setFont(item.font);
    painter->setPen(item.palette.color(
        group, item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const double top = box.top() + (box.height() - line.size().height()) / 2;
    painter->drawStaticText(QPointF(box.left(), top), line);
    painter->restore();
  }

 private:
  // A line of some 250 characters keeps some 6 KB: a thousand of them are a few MB.
  static const QStaticText& Laid(const QString& text, const QFont& font) {
    static QHash<QString, QStaticText> laid;
    static QFont laid_font;
    if (font != laid_font || laid.size() >= 1024) {
      laid.clear();
      laid_font = font;
    }
    auto it = laid.find(text);
    if (it == laid.end()) {
      it = laid.insert(text, QStaticText(text));
      it->setTextFormat(Qt::PlainText);
      it->prepare(QTransform(), font);
    }
    return *it;
  }
};

}  // namespace

void ModelCopy::Mark(const ModelChange& change) {
  if (change.replaced || change.scope.IsWhole())
    stale_.set();
  else if (change.scope.IsScene())
    stale_.set(change.scope.SceneNumber());
  if (change.settings || change.replaced) stale_settings_ = true;
}

void ModelCopy::MarkAll() {
  stale_.set();
  stale_settings_ = true;
}

void ModelCopy::Update() {
  if (stale_.any())
    for (int16_t n = 1; n <= MAX_SCENE; ++n)
      if (stale_[n]) Scenes[n] = std::make_shared<const Scene>(gScenes[n]);
  if (stale_settings_) Settings = std::make_shared<const ScenarioSettings>(gSettings);
  stale_.reset();
  stale_settings_ = false;
}

namespace {

// Where `now` differs from `was`: the lines between an unchanged head and tail.
std::pair<std::size_t, std::size_t> Changed(const std::vector<Problem>& was,
                                            const std::vector<Problem>& now) {
  std::size_t head = 0, tail = 0;
  while (head < was.size() && head < now.size() && was[head].Text == now[head].Text) ++head;
  while (tail < was.size() - head && tail < now.size() - head &&
         was[was.size() - 1 - tail].Text == now[now.size() - 1 - tail].Text)
    ++tail;
  return {head, tail};
}

}  // namespace

// What a check found, and what it wants looked at.
struct frmProblems::Checked {
  std::shared_ptr<const Lines> problems;
  // The lines shown when it was asked for, and how it differs from them.
  std::shared_ptr<const Lines> base;
  std::size_t head = 0, tail = 0;
  bool recheck = false;
  // The files named that the check did not know; every file named, for a recheck.
  std::vector<std::string> ask;
  // For a recheck: the files known to it (`known`), and those of them the model names (`kept`).
  std::shared_ptr<const FileMap> known, kept;
};

frmProblems* frmProblems::ShowWindow() {
  return gProblems.Show([] { return new frmProblems; });
}

frmProblems* frmProblems::Current() { return gProblems.Get(); }

Worker& frmProblems::CheckerForTesting() { return Checker(); }

frmProblems::frmProblems() : QWidget(nullptr, Qt::Window) {
  gProblems.Adopt(this);
  {
    std::lock_guard lock(Link()->mutex);
    Link()->window = this;
  }
  setObjectName("frmProblems");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(620, 240);
  setWindowTitle(Text("問題の一覧"));
  lstProblems = new QListWidget(this);
  lstProblems->setObjectName("lstProblems");
  lstProblems->setUniformItemSizes(true);
  lstProblems->setItemDelegate(new LineDelegate(lstProblems));
  lblNone = new QLabel(Text("問題は見つかりません。"), this);
  lblNone->setObjectName("lblNone");
  lblNone->setContentsMargins(10, 8, 10, 8);
  // In the list's place, looking like it.
  lblNone->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblNone->setBackgroundRole(QPalette::Base);
  lblNone->setAutoFillBackground(true);
  lblNone->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  lblNone->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(lblNone);
  layout->addWidget(lstProblems);
  check_timer_.setSingleShot(true);
  check_timer_.setInterval(0);
  connect(&check_timer_, &QTimer::timeout, this, &frmProblems::Check);
  // A double click, or Enter on the line chosen.
  connect(lstProblems, &QListWidget::itemActivated, this, &frmProblems::ShowProblem);
  // Every edit is checked in an event of its own, after the edit's; a hidden window catches up
  // when it is shown.
  listener_ = AddModelListener([this](const ModelChange& change) {
    if (!isVisible()) return;
    model_.Mark(change);
    CheckSoon();
  });
}

frmProblems::~frmProblems() {
  RemoveModelListener(listener_);
  {
    std::lock_guard lock(Link()->mutex);
    Link()->window = nullptr;
  }
  gProblems.Forget(this);
}

bool frmProblems::Pending() const {
  return check_timer_.isActive() || shown_ != asked_for_ || !asked_.empty() || probing_;
}

void frmProblems::Refresh() {
  model_.MarkAll();
  Check();
}

void frmProblems::CheckSoon() {
  if (check_timer_.isActive()) return;
  // A timer of the window's own thread: posting an event would wake the event loop through the
  // kernel, which costs the edit's event more than the copy of the scene.
  check_timer_.start();
}

void frmProblems::Check() {
  check_timer_.stop();
  model_.Update();
  // A recheck still to be shown may have been dropped for this newer check: this one does it.
  const bool recheck = std::exchange(recheck_, false) || recheck_asked_ > shown_;
  asked_for_ = Checker().Request([model = model_, files = files_, recheck, host = Host(),
                                  shown = problems_, window = QPointer<frmProblems>(this)](
                                     std::uint64_t number) -> Worker::Deliver {
    // The check reads a whole model: it is put together here, on the worker.
    auto scenes = std::make_unique<SceneArray>();
    for (int16_t n = 1; n <= MAX_SCENE; ++n) (*scenes)[n] = *model.Scenes[n];
    auto result = std::make_shared<Checked>();
    result->recheck = recheck;
    std::unordered_set<std::string> ask;
    auto found = std::make_shared<Lines>(FindProblems(
        *scenes, *model.Settings,
        [&](const std::string& path) {
          auto known = files->find(path);
          if (recheck || known == files->end()) ask.insert(path);
          return known != files->end() ? known->second : FileState::Unknown;
        },
        // Beside the main window, its slots are named as it names them.
        SlotNames::Conditions));
    // Most edits change a line or two, or none: told here, so that only those lines are
    // written again and the long comparison is not the user-interface thread's.
    std::tie(result->head, result->tail) = Changed(*shown, *found);
    result->problems = std::move(found);
    result->base = std::move(shown);
    if (recheck) {
      auto kept = std::make_shared<FileMap>();
      for (const std::string& path : ask)
        if (auto known = files->find(path); known != files->end()) kept->insert(*known);
      result->known = files;
      result->kept = std::move(kept);
    }
    result->ask.assign(std::make_move_iterator(ask.begin()), std::make_move_iterator(ask.end()));
    return [host, window, number, result] {
      QMetaObject::invokeMethod(
          host,
          [window, number, result] {
            if (window) window->ShowChecked(number, result);
          },
          Qt::QueuedConnection);
    };
  });
  if (recheck) recheck_asked_ = asked_for_;
}

void frmProblems::ShowChecked(std::uint64_t number, const std::shared_ptr<Checked>& result) {
  // Checks end in the order they were asked for; an older one never replaces a newer one.
  if (number <= shown_) return;
  shown_ = number;
  if (result->recheck) {
    // What the model no longer names is forgotten.
    if (files_ == result->known) {
      files_ = std::move(result->kept);
    } else {
      // Files were looked at meanwhile: what they found is kept as well.
      auto kept = std::make_shared<FileMap>(*result->kept);
      for (const auto& entry : *files_)
        if (!result->known->contains(entry.first)) kept->insert(entry);
      files_ = std::move(kept);
    }
    asked_.insert(result->ask.begin(), result->ask.end());
  } else {
    // A worker may have looked at some of them since the check began.
    for (std::string& path : result->ask)
      if (!files_->contains(path)) asked_.insert(std::move(path));
  }
  StartProbes();
  auto [head, tail] = result->base == problems_ ? std::pair(result->head, result->tail)
                                                : Changed(*problems_, *result->problems);
  const std::size_t was = problems_->size(), now = result->problems->size();
  // The lines of a long list are many small blocks: the old ones are freed on the worker, when
  // it next wakes.
  Checker().Post([old = std::exchange(problems_, std::move(result->problems)),
                  base = std::move(result->base)] {},
                 false);
  if (head + tail == was && was == now && shown_once_) return;
  shown_once_ = true;
  const int first = static_cast<int>(head);
  const int old_rows = static_cast<int>(was - head - tail);
  const int new_rows = static_cast<int>(now - head - tail);
  for (int r = 0; r < std::min(old_rows, new_rows); ++r) {
    QListWidgetItem* item = lstProblems->item(first + r);
    item->setText(Utf8Text((*problems_)[head + r].Text));
    item->setToolTip(item->text());
  }
  for (int r = new_rows; r < old_rows; ++r) delete lstProblems->takeItem(first + new_rows);
  for (int r = old_rows; r < new_rows; ++r) {
    auto* item = new QListWidgetItem(Utf8Text((*problems_)[head + r].Text));
    item->setToolTip(item->text());
    lstProblems->insertItem(first + r, item);
  }
  lblNone->setVisible(problems_->empty());
  lstProblems->setVisible(!problems_->empty());
  setWindowTitle(Text("問題の一覧 (%1)", {QString::number(problems_->size())}));
}

void frmProblems::Recheck() {
  recheck_ = true;
  Check();
}

void frmProblems::StartProbes() {
  if (probing_ || asked_.empty()) return;
  std::vector<std::string> batch(asked_.begin(), asked_.end());
  asked_.clear();
  probing_ = true;
  Probers()->Post([link = Link(), batch = std::move(batch)] {
    auto found = std::make_shared<std::vector<std::pair<std::string, FileState>>>();
    found->reserve(batch.size());
    for (const std::string& path : batch) found->emplace_back(path, ProbeMaterialFile(path));
    std::lock_guard lock(link->mutex);
    if (frmProblems* window = link->window)
      QMetaObject::invokeMethod(
          window, [window, found] { window->ProbesDone(found); }, Qt::QueuedConnection);
  });
}

void frmProblems::ProbesDone(
    std::shared_ptr<const std::vector<std::pair<std::string, FileState>>> found) {
  auto files = std::make_shared<FileMap>(*files_);
  for (const auto& [path, state] : *found) (*files)[path] = state;
  files_ = std::move(files);
  probing_ = false;
  // The model is as last copied: only the files are new.
  Check();
}

void frmProblems::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A hidden window heard no edit.
  model_.MarkAll();
  Recheck();
}

bool frmProblems::event(QEvent* event) {
  // The files may have changed while the author was in another program or window.
  if (event->type() == QEvent::WindowActivate) Recheck();
  return QWidget::event(event);
}

void frmProblems::ShowProblem(QListWidgetItem* item) {
  const int row = lstProblems->row(item);
  frmMain* main = MainWindow();
  if (main == nullptr || row < 0 || row >= static_cast<int>(problems_->size())) return;
  const Problem& p = (*problems_)[row];
  if (p.Scene == 0)
    main->ShowSettings();
  else
    main->ShowSlot(p.Scene, p.Zone);
}

}  // namespace vemo
