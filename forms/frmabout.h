// The about box: the program's name, version and description, then the release, the licence
// and the project's address. Its close box destroys it.
#pragma once

#include <QWidget>
#include <array>

#include "platform/controls.h"

class QLabel;

namespace vemo {

class frmAbout : public QWidget {
  Q_OBJECT
 public:
  // Shows the box 1200 twips right of and below the top-left corner of main_window. A box
  // already open only comes to the front, where it is.
  static frmAbout* ShowBox(QWidget* main_window);
  // The box while it exists, else nullptr.
  static frmAbout* Current();

  explicit frmAbout(QWidget* main_window);

  ImageControl* Image1;
  QLabel* Label1;
  QLabel* Label4;
  // Added under the box's own texts: the release and the licence, and the project's address as
  // a link.
  QLabel* lblRelease;
  QLabel* lblHomepage;
  std::array<ShapeControl*, 5> Shape1;
  // Element 7 does not exist.
  std::array<LineControl*, 9> Line2{};
};

}  // namespace vemo
