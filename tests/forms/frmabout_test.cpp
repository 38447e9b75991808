/*
 * Checks the about box: its fixed layout and texts, the sound font it names, its homepage link,
 * and the rule that showing it again reuses the open box. Each test calls ShowBox with a plain
 * QWidget as the main window, so no project is loaded. The sound font follows the environment
 * variable SDL_SOUNDFONTS, which the whole process shares, so the test that sets it also clears
 * it. The fixture deletes a box left open before the shared window cleanup runs.
 */
#include "forms/frmabout.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "tests/forms/formtest.h"
#include "tests/forms/openedurls.h"
#include "tests/support/tempdir.h"

namespace vemo::testing {
namespace {

class AboutBox : public WindowTest {
 protected:
  void TearDown() override {
    // Current() is null once a closed box has been destroyed, and deleting null does nothing, so a
    // test may end with or without a box.
    delete frmAbout::Current();
    WindowTest::TearDown();
  }
};

TEST_F(AboutBox, ShowsNameVersionAndDescriptionOnItsBars) {
  QWidget main;
  main.setWindowIcon(QIcon(":/vemo/vemo.png"));
  frmAbout* box = frmAbout::ShowBox(&main);
  EXPECT_EQ(box->windowTitle(), "Vemo について");
  EXPECT_EQ(box->size(), QSize(337, 153));
  EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(box->Label1->text(), "Vemo 1995.9");
  EXPECT_EQ(box->Label4->text(), "かんたんMiralシナリオ作成ツール");
  // The mask drops the vertical flags, so only the horizontal alignment is fixed here.
  EXPECT_EQ(box->Label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(box->Label4->geometry(), QRect(43, 88, 243, 18));
  EXPECT_EQ(box->Image1->geometry(), QRect(40, 32, 32, 32));
  EXPECT_EQ(box->Image1->picture().size(), QSize(32, 32));
  EXPECT_EQ(box->Shape1[4]->geometry(), QRect(16, 72, 305, 9));
  EXPECT_EQ(box->Shape1[4]->fill(), QColor(192, 192, 192));
  // Line2 has a gap at index 7, so code that walks the array must allow for null.
  EXPECT_EQ(box->Line2[7], nullptr);
  // The edges lie over the bars.
  EXPECT_GT(box->children().indexOf(box->Line2[2]), box->children().indexOf(box->Shape1[2]));
  // The bottom and right edges stay inside the box, 3 pixels wide.
  EXPECT_EQ(box->Line2[0]->geometry(), QRect(0, 150, 337, 3));
  // The box is 337 by 153, so an edge of 3 pixels starts at 337 - 3 = 334 here and at 153 - 3 =
  // 150 above.
  EXPECT_EQ(box->Line2[4]->geometry(), QRect(334, 0, 3, 153));
  // Under the box's own texts, within its lower bars: the release and the licence.
  EXPECT_TRUE(box->lblRelease->text().startsWith(
      QString("リリース %1 ・ MIT ライセンス").arg(VEMO_VERSION)))
      << box->lblRelease->text().toStdString();
  // QRect::bottom() is top + height - 1: Label4 ends at 88 + 18 - 1 = 105, so the release may
  // start at 105 or lower.
  EXPECT_GE(box->lblRelease->geometry().top(), box->Label4->geometry().bottom());
  EXPECT_LE(box->lblRelease->geometry().bottom(), box->Shape1[3]->geometry().top());
}

TEST_F(AboutBox, NamesTheSoundFontInUseByItsOwnNameAfterTheRelease) {
  TempDir fonts;
  // Four bytes will do, because the expected text comes from the file's name without its suffix,
  // not from its contents.
  WriteBytes(fonts.File("Piano Set.sf2"), "RIFF");
  std::filesystem::create_symlink(fonts.File("Piano Set.sf2"), fonts.File("default.sf2"));
  const std::string release =
      QString("リリース %1 ・ MIT ライセンス").arg(VEMO_VERSION).toStdString();
  struct Case {
    std::string fonts;  // SDL_SOUNDFONTS
    std::string shown, tip;
  } cases[] = {
      {fonts.File("Piano Set.sf2"), release + " ・ 音色 Piano Set", fonts.File("Piano Set.sf2")},
      // A link stands for the font it leads to.
      {fonts.File("default.sf2"), release + " ・ 音色 Piano Set", fonts.File("Piano Set.sf2")},
      {fonts.File("none.sf2"), release, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fonts);
    setenv("SDL_SOUNDFONTS", c.fonts.c_str(), 1);
    QWidget main;
    frmAbout* box = frmAbout::ShowBox(&main);
    EXPECT_EQ(box->lblRelease->text().toStdString(), c.shown);
    EXPECT_EQ(box->lblRelease->toolTip().toStdString(), c.tip);
    // ShowBox hands back a box that is still open, so this one must go before the next font is
    // tried.
    delete box;
  }
  unsetenv("SDL_SOUNDFONTS");
}

TEST_F(AboutBox, ShowsTheProjectsAddressAsALinkUnderItsTextsThatOpensInTheBrowser) {
  QWidget main;
  frmAbout* box = frmAbout::ShowBox(&main);
  QLabel* address = box->lblHomepage;
  // The build's setting, shown as it is and as the link's target.
  EXPECT_EQ(address->text(), QString("<a href=\"%1\">%1</a>").arg(VEMO_HOMEPAGE));
  EXPECT_EQ(address->textFormat(), Qt::RichText);
  EXPECT_EQ(address->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  // Below the release, within the lower bar, across the same width.
  EXPECT_GE(address->geometry().top(), box->lblRelease->geometry().bottom());
  EXPECT_LE(address->geometry().bottom(), box->Shape1[3]->geometry().top());
  EXPECT_EQ(address->geometry().left(), box->lblRelease->geometry().left());
  EXPECT_EQ(address->geometry().width(), box->lblRelease->geometry().width());
  EXPECT_GE(address->height(), address->fontMetrics().height()) << "the text is cut";
  EXPECT_GE(box->lblRelease->height(), box->lblRelease->fontMetrics().height());

  const QUrl homepage(VEMO_HOMEPAGE);
  OpenedUrls opened({homepage.scheme()});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  // The text is centred, so half the width lies on it; half a line height aims at the first line,
  // whatever the label's height.
  const QPoint middle(address->width() / 2, address->fontMetrics().height() / 2);
  QTest::mouseClick(address, Qt::LeftButton, {}, middle);
  EXPECT_EQ(opened.urls, std::vector<QUrl>{homepage});
}

TEST_F(AboutBox, OneBoxPlacedFromTheMainWindowAndPlacedAgainAfterClosing) {
  QWidget main;
  main.move(100, 50);
  // QPointer turns null when the box is destroyed, which the checks after close() rely on.
  QPointer<frmAbout> box = frmAbout::ShowBox(&main);
  // The box opens 80 pixels right of and below the main window: (100, 50) gives (180, 130), and
  // (0, 0) gives (80, 80) at the end.
  EXPECT_EQ(box->pos(), QPoint(180, 130));
  EXPECT_TRUE(box->isVisible());

  // Showing it again only brings the open box forward, where the user left it.
  box->move(300, 300);
  main.move(0, 0);
  EXPECT_EQ(frmAbout::ShowBox(&main), box.data());
  EXPECT_EQ(box->pos(), QPoint(300, 300));

  box->close();
  // Destruction is deferred after close(), so the pending deletions are sent by hand before the
  // pointer is checked.
  DeletePendingWindows();
  EXPECT_TRUE(box.isNull());
  EXPECT_EQ(frmAbout::Current(), nullptr);
  frmAbout* again = frmAbout::ShowBox(&main);
  EXPECT_EQ(again->pos(), QPoint(80, 80));
}

}  // namespace
}  // namespace vemo::testing
