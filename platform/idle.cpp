/*
 * Runs a callback once after a stretch without input or queued calls. WhenIdle creates a child of
 * the context that filters the whole application's events, and each one that counts restarts its
 * timer. On timeout it unhooks itself, schedules its deletion and then makes the call.
 */
#include "platform/idle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace vemo {

namespace {

bool PostponesIdle(int event_type) {
  switch (event_type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::MetaCall:
      return true;
    default:
      return false;
  }
}

// One wait: a single-shot timer restarted by every event that counts, seen through an application
// event filter that goes with it.
class IdleWait : public QObject {
 public:
  IdleWait(int ms, QObject* context, std::function<void()> done)
      : QObject(context), done_(std::move(done)) {
    timer_.setSingleShot(true);
    timer_.setInterval(ms);
    connect(&timer_, &QTimer::timeout, this, [this] {
      qApp->removeEventFilter(this);
      // Moved to a local because the callback may destroy the context and, with it, this object
      // and its members.
      const std::function<void()> done = std::move(done_);
      deleteLater();
      done();
    });
    qApp->installEventFilter(this);
    timer_.start();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Starting an active timer begins the whole wait again: with ms at 500, a key at 400 moves the
    // timeout to 900.
    if (timer_.isActive() && PostponesIdle(event->type())) timer_.start();
    return QObject::eventFilter(watched, event);
  }

 private:
  QTimer timer_;
  std::function<void()> done_;
};

}  // namespace

void WhenIdle(int ms, QObject* context, std::function<void()> done) {
  new IdleWait(ms, context, std::move(done));
}

}  // namespace vemo
