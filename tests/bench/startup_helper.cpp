// Start-up figures: `startup_helper minimal` shows one empty Qt window and ends once it is
// painted, the baseline of the editor's start-up, and `startup_helper label` the same window
// showing one Japanese label; `startup_helper project DIR` writes DIR/full.vem, the full
// scenario, with a 640 x 480 picture for every scene.
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "model/project.h"
#include "model/scenario.h"
#include "platform/startup.h"
#include "tests/bench/full_scenario.h"

namespace {

// Ends the program once the window's first paint is done, as the editor's start-up timing ends
// once its windows are painted: a window that ends before its first paint never lays out its
// text nor loads its font.
class QuitAfterPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      QTimer::singleShot(0, qApp, [] {
        vemo::TellReady();
        QCoreApplication::quit();
      });
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "minimal") == 0) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(281, 420);
    QuitAfterPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
  }
  // The same window showing one Japanese label: the font is the user's cost, not the editor's.
  if (argc == 2 && std::strcmp(argv[1], "label") == 0) {
    QApplication app(argc, argv);
    QLabel window(QString::fromUtf8("シーン 1"));
    window.resize(281, 420);
    QuitAfterPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
  }
  if (argc == 3 && std::strcmp(argv[1], "project") == 0) {
    std::string dir = argv[2];
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    if (!picture.save(QString::fromStdString(dir + "/scene.bmp"), "BMP")) return 1;
    vemo::BuildFullScenario(dir, "scene.bmp");
    vemo::gCurFile = {dir, "full.vem"};
    return vemo::Show(vemo::SaveProject()) ? 0 : 1;
  }
  std::fprintf(stderr, "usage: startup_helper minimal | label | project DIR\n");
  return 2;
}
