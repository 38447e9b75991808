// The wheel turns only a control that has the keyboard: a notch over a list, a box or a bar
// that the author did not put the keyboard into changes nothing of the scenario.
#pragma once

#include <QObject>

class QWidget;

namespace vemo {

// One for the application (qApp->installEventFilter). A list, a spin box or a scroll bar that can
// take the keyboard and does not have it hands the wheel on to its parents, as a control that
// does not take the wheel does, so that a view around it still scrolls. A scroll bar that never
// takes the keyboard scrolls a view and keeps the wheel.
class WheelGuard : public QObject {
  Q_OBJECT
 public:
  explicit WheelGuard(QObject* parent = nullptr);
  // Whether the wheel over w is handed on rather than turning w.
  static bool Holds(const QWidget* w);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vemo
