#include "platform/application.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <cmath>

#include "base/textfile.h"
#include "base/tr.h"
#include "model/scenario.h"
#include "platform/catalogue.h"
#include "platform/picture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Outside the namespace: the resource initialiser is a global function.
static void InitResources() { Q_INIT_RESOURCE(vemo); }

namespace vemo {

const char kMessageTitle[] = VEMO_TR_NOOP("VEMOより");

namespace {

const char kJapaneseFamily[] = "Noto Sans CJK JP";

QPalette ClassicPalette() {
  QPalette p;
  const QColor face = LightGrey();
  p.setColor(QPalette::Window, face);
  p.setColor(QPalette::WindowText, Qt::black);
  p.setColor(QPalette::Button, face);
  p.setColor(QPalette::ButtonText, Qt::black);
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::AlternateBase, face);
  p.setColor(QPalette::Text, Qt::black);
  p.setColor(QPalette::Light, Qt::white);
  p.setColor(QPalette::Midlight, QColor(223, 223, 223));
  p.setColor(QPalette::Mid, QColor(160, 160, 160));
  p.setColor(QPalette::Dark, EdgeGrey());
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Highlight, QColor(0, 0, 128));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  p.setColor(QPalette::ToolTipText, Qt::black);
  // Disabled lists and labels keep readable grey text on their usual ground.
  p.setColor(QPalette::Disabled, QPalette::Text, EdgeGrey());
  p.setColor(QPalette::Disabled, QPalette::WindowText, EdgeGrey());
  p.setColor(QPalette::Disabled, QPalette::ButtonText, EdgeGrey());
  return p;
}

// The menu bar's button for the menus that do not fit: a chevron drawn when it is first shown.
// The style's own icon is a file that Qt reads at the menu bar's construction, loading every image
// format plug-in to learn its format.
class ChevronIcon : public QIconEngine {
 public:
  explicit ChevronIcon(bool vertical) : vertical_(vertical) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(mode == QIcon::Disabled ? EdgeGrey() : QColor(Qt::black), 1.5));
    const QRectF r = QRectF(rect).adjusted(rect.width() * 0.25, rect.height() * 0.25,
                                           -rect.width() * 0.25, -rect.height() * 0.25);
    for (qreal at : {0.0, 0.5}) {
      if (vertical_) {
        const qreal y = r.top() + at * r.height();
        painter->drawPolyline(
            QPolygonF{{r.left(), y}, {r.center().x(), y + r.height() / 2}, {r.right(), y}});
      } else {
        const qreal x = r.left() + at * r.width();
        painter->drawPolyline(
            QPolygonF{{x, r.top()}, {x + r.width() / 2, r.center().y()}, {x, r.bottom()}});
      }
    }
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
  }
  QIconEngine* clone() const override { return new ChevronIcon(vertical_); }

 private:
  bool vertical_;
};

// Qt fills a patterned area of more than 95 rows on a pool of threads of its own, which it starts
// at the first such fill and wakes at every one after: more than the fill itself costs. The
// dithered grooves of tall scroll bars are such areas, so they are drawn in bands below that.
class ClassicStyle : public QProxyStyle {
 public:
  explicit ClassicStyle(QStyle* base) : QProxyStyle(base) {}
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
      return QIcon(new ChevronIcon(icon == SP_ToolBarVerticalExtensionButton));
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const QRect area = option->rect;
    if ((element != CE_ScrollBarAddPage && element != CE_ScrollBarSubPage) ||
        area.height() <= kBandRows) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
      painter->save();
      painter->setClipRect(QRect(area.left(), top, area.width(), kBandRows), Qt::IntersectClip);
      QProxyStyle::drawControl(element, option, painter, widget);
      painter->restore();
    }
  }

 private:
  static constexpr int kBandRows = 64;
};

}  // namespace

QStyle* MakeClassicStyle() {
  QStyle* base = QStyleFactory::create("Windows");
  return base ? new ClassicStyle(base) : nullptr;
}

QFont SystemFont() {
  QFont font(kJapaneseFamily);
  font.setPointSizeF(13.5);
  return font;
}

void ReadScreenTwips() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  auto twips = [](qreal dpi) {
    return static_cast<int16_t>(dpi > 0 ? std::lround(1440.0 / dpi) : 15);
  };
  gTwipsPerPixelX = twips(screen->logicalDotsPerInchX());
  gTwipsPerPixelY = twips(screen->logicalDotsPerInchY());
}

void SetUpApplication(QApplication& app) {
#if defined(__SANITIZE_ADDRESS__)
  {
    // On an X display the accessibility bridge starts Qt's D-Bus thread, whose data the leak
    // checker now and then reports while that thread ends with the process. It is made here,
    // with the checker looking away, rather than at the first control's text.
    __lsan::ScopedDisabler not_ours;
    QAccessible::isActive();
  }
#endif
  InitResources();
  app.setApplicationName("vemo");
  app.setApplicationVersion(VEMO_VERSION);
  SetUpPictureDecoding();
  // Read as the PNG it is: a reader left to guess loads every image format plug-in first, at
  // start-up on the user-interface thread.
  QImageReader icon(":/vemo/vemo.png", "png");
  icon.setAutoDetectImageFormat(false);
  app.setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
  // The classic style draws the raised and sunken 3-D edges that the windows are laid out for.
  if (QStyle* style = MakeClassicStyle()) app.setStyle(style);
  app.setPalette(ClassicPalette());
  QFont font(kJapaneseFamily);
  font.setPointSizeF(9);
  app.setFont(font);

  // The program's texts, the reasons inside them and Qt's own (context menus and the like) in
  // the user's language.
  LoadCatalogue(true);

  ReadScreenTwips();
}

}  // namespace vemo
