/*
 * Builds the about box: a white fixed-size dialog with bars and edge lines as decoration, an icon,
 * and labels for the title, release and homepage. ShowBox passes a factory to the shared
 * SingleWindow, and Current returns what that holds. The constructor does all the layout, in
 * twips, and makes the controls children of the dialog, which deletes itself and them on closing.
 */
#include "forms/frmabout.h"

#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <string>

#include "platform/application.h"
#include "platform/singlewindow.h"
#include "platform/texts.h"
#include "platform/twips.h"
#include "sound/soundfile.h"

namespace vemo {

namespace {

SingleWindow<frmAbout> gAbout;

QLabel* CentredLabel(QWidget* parent, const char* name, const QString& text) {
  QLabel* label = MakeLabel(parent, name, text);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return label;
}

}  // namespace

frmAbout* frmAbout::ShowBox(QWidget* main_window) {
  return gAbout.Show([main_window] { return new frmAbout(main_window); });
}

frmAbout* frmAbout::Current() { return gAbout.Get(); }

// The dialog has no parent widget; main_window may be null and serves only for the position and
// the icon.
frmAbout::frmAbout(QWidget* main_window) : QWidget(nullptr, Qt::Dialog) {
  setAttribute(Qt::WA_DeleteOnClose);
  SetUpFixedDialog(this, "frmAbout", Text("Vemo について"), 0, 0, 5055, 2295, Qt::white);
  if (main_window) move(main_window->pos() + QPoint(TwipsToPixelsX(1200), TwipsToPixelsY(1200)));

  // Left, top, width and height in twips. The bars reach the dialog's edges: 4680 + 375 = 5055,
  // its width, and 2040 + 255 = 2295, its height.
  const int bars[5][4] = {
      {0, 0, 375, 2295},      {4680, 0, 375, 2295},   {240, 0, 4575, 255},
      {240, 2040, 4575, 255}, {240, 1080, 4575, 135},
  };
  for (int i = 0; i < 5; ++i) {
    Shape1[i] = new ShapeControl(this, LightGrey());
    Shape1[i]->setObjectName(QString("Shape1(%1)").arg(i));
    PlaceTwips(Shape1[i], bars[i][0], bars[i][1], bars[i][2], bars[i][3]);
  }

  // Element 7 of the array does not exist.
  const struct {
    // The position in the table cannot stand in for this: the eighth entry goes to Line2[8].
    int index;
    EdgeLine edge;
  } lines[8] = {
      {0, {0, 2280, 5040, 2280, EdgeGrey(), 3}},   {1, {0, 0, 5040, 0, Qt::white, 3}},
      {2, {360, 240, 4680, 240, EdgeGrey(), 2}},   {3, {360, 1200, 360, 2040, EdgeGrey(), 2}},
      {4, {5040, 0, 5040, 2280, EdgeGrey(), 3}},   {5, {0, 0, 0, 2280, Qt::white, 3}},
      {6, {360, 1200, 4680, 1200, EdgeGrey(), 2}}, {8, {360, 240, 360, 1080, EdgeGrey(), 2}},
  };
  for (const auto& l : lines)
    Line2[l.index] = MakeLine(this, QString("Line2(%1)").arg(l.index), l.edge);

  Image1 = Place(new ImageControl(this), "Image1", 600, 480, 480, 480);
  const QIcon icon = main_window ? main_window->windowIcon() : QApplication::windowIcon();
  // The pixmap is asked for at the control's size, so Image1 must be placed first.
  Image1->setPicture(icon.pixmap(Image1->size()));
  Label1 = CentredLabel(this, "Label1", "Vemo 1995.9");
  PlaceTwips(Label1, 1860, 360, 1275, 270);
  Label4 = CentredLabel(this, "Label4", Text("かんたんMiralシナリオ作成ツール"));
  PlaceTwips(Label4, 645, 1320, 3645, 270);
  lblRelease = CentredLabel(this, "lblRelease",
                            Text("リリース %1 ・ MIT ライセンス", {QString(VEMO_VERSION)}));
  // The General MIDI font the test play and publishing use: its own name (a link such as
  // default-GM.sf2 stands for it), its path in the tip.
  if (const std::string font = FindSoundFont(); !font.empty()) {
    // With an error code, canonical reports a failure instead of throwing, and the name and tip
    // then come from the path as found. The stem drops folder and extension, so a link to
    // piano.sf2 shows "piano".
    std::error_code failed;
    const std::filesystem::path real = std::filesystem::canonical(font, failed);
    const QString name =
        QString::fromStdString((failed ? std::filesystem::path(font) : real).stem());
    lblRelease->setText(lblRelease->text() + Text(" ・ 音色 %1", {name}));
    lblRelease->setToolTip(QString::fromStdString(failed ? font : real.string()));
  }
  QFont small = lblRelease->font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  lblRelease->setFont(small);
  lblRelease->setForegroundRole(QPalette::PlaceholderText);
  PlaceTwips(lblRelease, 645, 1590, 3645, 225);
  // The project's address, set when the program is built; a click opens it in the browser.
  const QString address = QStringLiteral(VEMO_HOMEPAGE);
  // The address is both link target and visible text, escaped so that a quote cannot end the
  // attribute. One arg call fills both places, so a %20 in the address is not taken for a place
  // marker.
  lblHomepage = CentredLabel(
      this, "lblHomepage",
      QString("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), address.toHtmlEscaped()));
  lblHomepage->setFont(small);
  lblHomepage->setTextFormat(Qt::RichText);
  lblHomepage->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // Makes the label open the link itself instead of emitting linkActivated.
  lblHomepage->setOpenExternalLinks(true);
  PlaceTwips(lblHomepage, 645, 1815, 3645, 225);
}

}  // namespace vemo
