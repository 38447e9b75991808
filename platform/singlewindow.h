// The one window of a kind that the editor keeps at a time (the about box, the materials window,
// the scene map, ...): who it is, making it when there is none, and bringing it to the front.
#pragma once

#include <QPointer>
#include <QWidget>

namespace vemo {

// Shows w and brings it to the front with the keyboard.
inline void ShowInFront(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

template <typename Window>
class SingleWindow {
 public:
  // The window while it exists, else nullptr. A QPointer: a window destroyed by its close box
  // is gone here too.
  Window* Get() const { return window_.data(); }

  // The window, made by make() when there is none.
  template <typename Make>
  Window* GetOrMake(Make make) {
    if (!window_) window_ = make();
    return window_.data();
  }

  // GetOrMake, then shown in front.
  template <typename Make>
  Window* Show(Make make) {
    Window* w = GetOrMake(make);
    ShowInFront(w);
    return w;
  }

  // Brings the window to the front when it is on the screen; false when it is not.
  bool BringToFrontIfShown() const {
    if (!window_ || !window_->isVisible()) return false;
    window_->raise();
    window_->activateWindow();
    return true;
  }

  // A window made without Show (the main window makes the materials window itself) takes the
  // place from its constructor.
  void Adopt(Window* w) { window_ = w; }
  // From the window's destructor: the QPointer forgets it only once QObject's destructor runs,
  // and nothing must reach a window that is half destroyed.
  void Forget(const Window* w) {
    if (window_.data() == w) window_ = nullptr;
  }

 private:
  QPointer<Window> window_;
};

}  // namespace vemo
