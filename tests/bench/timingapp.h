// An application that times every event of its loop: how long the editor stays frozen at worst.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace vemo {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Times every event at the top of its delivery; events sent from inside it count as part of it.
class TimingApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_ > 0) return QApplication::notify(receiver, event);
    ++depth_;
    ++delivered_;
    const Clock::time_point start = Clock::now();
    const QEvent::Type type = event->type();
    const char* name = receiver->metaObject()->className();
    const bool result = QApplication::notify(receiver, event);
    const Clock::duration took = Clock::now() - start;
    if (took > longest_) {
      longest_ = took;
      longest_what_ = QString("%1 to %2").arg(static_cast<int>(type)).arg(name);
    }
    --depth_;
    return result;
  }
  void Reset() { longest_ = {}; }
  // Events delivered from the loop so far.
  long Delivered() const { return delivered_; }
  double LongestMs() const {
    if (qEnvironmentVariableIsSet("VEMO_BENCH_WHICH"))
      std::printf("  (longest: event %s)\n", longest_what_.toUtf8().constData());
    return Ms(longest_);
  }

 private:
  int depth_ = 0;
  long delivered_ = 0;
  Clock::duration longest_{};
  QString longest_what_;
};

// Runs the loop, ticking every 5 ms, until busy() is false, then lets the last paint through.
// False when that took more than a minute.
inline bool SettleWhile(const std::function<bool()>& busy) {
  QTimer tick;
  tick.start(5);
  QElapsedTimer timer;
  timer.start();
  while (busy()) {
    if (timer.elapsed() > 60000) {
      QCoreApplication::processEvents();
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  QCoreApplication::processEvents();
  return true;
}

// The longest event from posting action to the loop until settle() returns.
inline double LongestEvent(const std::function<void()>& action,
                           const std::function<void()>& settle) {
  auto* app = static_cast<TimingApplication*>(qApp);
  app->Reset();
  QMetaObject::invokeMethod(qApp, action, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  settle();
  return app->LongestMs();
}

// The middle figure of several runs: one preemption on a shared machine does not make it.
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One line of the report: the figure, its target and whether it is met.
inline void Target(const char* what, double value, double limit, const char* unit = "x") {
  std::printf("%-72s %8.3f %s (target %g) %s\n", what, value, unit, limit,
              value <= limit ? "met" : "NOT met");
}

}  // namespace vemo
