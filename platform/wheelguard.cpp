#include "platform/wheelguard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace vemo {

namespace {

// The controls whose wheel chooses or changes a value.
bool TurnsAValue(const QWidget* w) {
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w);
}

}  // namespace

WheelGuard::WheelGuard(QObject* parent) : QObject(parent) {}

bool WheelGuard::Holds(const QWidget* w) {
  return w && TurnsAValue(w) && w->focusPolicy() != Qt::NoFocus && !w->hasFocus();
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::Polish:
      // Qt gives the keyboard to a list under a turned wheel before anyone sees the wheel: such
      // a list would always have it. Clicks and Tab still give it.
      if (TurnsAValue(w) && w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
      break;
    case QEvent::Wheel:
      if (Holds(w)) {
        // Ignored and taken: the application hands a wheel nobody accepted on to the parent.
        event->ignore();
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace vemo
