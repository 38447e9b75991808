#include "forms/frmprob.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>

#include "edit/edit.h"
#include "forms/frmmain.h"
#include "model/scenario.h"

namespace vemo {

namespace {

frmProblems* gProblems = nullptr;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The workers that look at the files: a file on a disk that hangs holds up one of them, never the
// window or the program's end.
QThreadPool* Probers() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);
    p->setExpiryTimeout(5000);
    return p;
  }();
  return pool;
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

}  // namespace

frmProblems* frmProblems::ShowWindow() {
  if (!gProblems) gProblems = new frmProblems;
  gProblems->show();
  gProblems->raise();
  gProblems->activateWindow();
  return gProblems;
}

frmProblems* frmProblems::Current() { return gProblems; }

frmProblems::frmProblems() : QWidget(nullptr, Qt::Window) {
  gProblems = this;
  {
    std::lock_guard lock(Link()->mutex);
    Link()->window = this;
  }
  setObjectName("frmProblems");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(620, 240);
  lstProblems = new QListWidget(this);
  lstProblems->setObjectName("lstProblems");
  lstProblems->setUniformItemSizes(true);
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
  // A double click, or Enter on the line chosen.
  connect(lstProblems, &QListWidget::itemActivated, this, &frmProblems::ShowProblem);
  // A hidden window catches up when it is shown.
  listener_ = AddModelListener([this](const ModelChange&) {
    if (isVisible()) Refresh();
  });
  Refresh();
}

frmProblems::~frmProblems() {
  RemoveModelListener(listener_);
  {
    std::lock_guard lock(Link()->mutex);
    Link()->window = nullptr;
  }
  if (gProblems == this) gProblems = nullptr;
}

FileState frmProblems::Probe(const std::string& cp932_path) {
  auto known = files_.find(cp932_path);
  if (known != files_.end() && !recheck_) return known->second;
  if (recheck_) seen_.insert(cp932_path);
  asked_.insert(cp932_path);
  return known != files_.end() ? known->second : FileState::Unknown;
}

void frmProblems::Refresh() {
  std::vector<Problem> found =
      FindProblems(gScenes, gSettings, [this](const std::string& path) { return Probe(path); });
  if (recheck_) {
    // What the model no longer names is forgotten.
    std::erase_if(files_, [this](const auto& entry) { return !seen_.contains(entry.first); });
    seen_.clear();
    recheck_ = false;
  }
  StartProbes();
  // Most edits change a line or two, or none: only the lines between the unchanged head and
  // tail of the list are written again.
  const std::size_t was = problems_.size(), now = found.size();
  std::size_t head = 0, tail = 0;
  while (head < was && head < now && problems_[head].Text == found[head].Text) ++head;
  while (tail < was - head && tail < now - head &&
         problems_[was - 1 - tail].Text == found[now - 1 - tail].Text)
    ++tail;
  problems_ = std::move(found);
  if (head + tail == was && was == now && shown_once_) return;
  shown_once_ = true;
  const int first = static_cast<int>(head);
  const int old_rows = static_cast<int>(was - head - tail);
  const int new_rows = static_cast<int>(now - head - tail);
  for (int r = 0; r < std::min(old_rows, new_rows); ++r) {
    QListWidgetItem* item = lstProblems->item(first + r);
    item->setText(Text(problems_[head + r].Text));
    item->setToolTip(item->text());
  }
  for (int r = new_rows; r < old_rows; ++r) delete lstProblems->takeItem(first + new_rows);
  for (int r = old_rows; r < new_rows; ++r) {
    auto* item = new QListWidgetItem(Text(problems_[head + r].Text));
    item->setToolTip(item->text());
    lstProblems->insertItem(first + r, item);
  }
  lblNone->setVisible(problems_.empty());
  lstProblems->setVisible(!problems_.empty());
  setWindowTitle(Text("問題の一覧 (") + QString::number(problems_.size()) + ")");
}

void frmProblems::Recheck() {
  recheck_ = true;
  Refresh();
}

void frmProblems::StartProbes() {
  if (probing_ || asked_.empty()) return;
  std::vector<std::string> batch(asked_.begin(), asked_.end());
  asked_.clear();
  probing_ = true;
  Probers()->start([link = Link(), batch = std::move(batch)] {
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
  for (const auto& [path, state] : *found) files_[path] = state;
  probing_ = false;
  Refresh();
}

void frmProblems::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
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
  if (main == nullptr || row < 0 || row >= static_cast<int>(problems_.size())) return;
  const Problem& p = problems_[row];
  if (p.Scene == 0)
    main->ShowSettings();
  else
    main->ShowSlot(p.Scene, p.Zone);
}

}  // namespace vemo
