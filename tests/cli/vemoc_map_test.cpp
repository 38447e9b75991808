// vemoc map through the real executable: the DOT text, SVG and PNG of the scene map.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "map/layout.h"
#include "map/scenemap.h"
#include "support/tempdir.h"
#include "support/vemocrun.h"
#include "tests/support/golden.h"

namespace {

using vemo::testing::Golden;
using vemo::testing::ReadBytes;
using vemo::testing::TempDir;
using vemo::testing::WriteBytes;

const std::string kSample = VEMO_SOURCE_DIR "/examples/sample.vem";

using vemo::testing::Outcome;

// GoogleTest builds a new fixture object for each test, so a file that one test writes into dir is
// not there for the next.
class VemocMap : public ::testing::Test {
 protected:
  // Names without a path in args, such as sample.DOT, are looked up and written in dir, where the
  // tests read them back.
  Outcome vemoc(const std::string& args) { return vemo::testing::RunVemoc(dir, args); }
  TempDir dir;
};

TEST_F(VemocMap, TheSamplesDotTextIsAsCheckedIn) {
  Outcome run = vemoc("map '" + kSample + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Golden(VEMO_FIXTURES "/sample-map.dot", run.out));
  run = vemoc("map '" + kSample + "' -o sample.DOT");
  EXPECT_EQ(run.status, 0) << run.err;
  // The extension picks the format whatever its case: .DOT must give the same bytes as the text
  // printed without -o.
  EXPECT_EQ(ReadBytes(dir.File("sample.DOT")), ReadBytes(VEMO_FIXTURES "/sample-map.dot"));
}

// Where the SVG writes each "シーン n", in the SVG's own coordinates after its translation.
std::map<int, QPointF> SceneLabels(const std::string& svg, QSizeF* size) {
  std::map<int, QPointF> labels;
  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  // Stays at (0, 0) until the group of class "graph" has been read, so labels come out right
  // because that group opens before the texts inside it.
  QPointF shift;
  // Expects two numbers parted by one space, as in "translate(4 256)". A label at y -18 then ends
  // up at -18 + 256 = 238, measured down from the top of the drawing.
  static const QRegularExpression translate(R"(translate\(([-\d.]+) ([-\d.]+)\))");
  static const QRegularExpression scene(QString::fromUtf8("^シーン (\\d+)$"));
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    auto attr = [&xml](const char* name) { return xml.attributes().value(name).toString(); };
    // Width and height carry a two-letter unit, which is cut off before the conversion: "281pt"
    // becomes 281.
    if (xml.name() == u"svg") {
      *size = {attr("width").chopped(2).toDouble(), attr("height").chopped(2).toDouble()};
    } else if (xml.name() == u"g" && attr("class") == "graph") {
      auto m = translate.match(attr("transform"));
      shift = {m.captured(1).toDouble(), m.captured(2).toDouble()};
    } else if (xml.name() == u"text") {
      // The position has to be taken before readElementText, which moves the reader on to the
      // closing tag, where the attributes of the text are gone.
      QPointF at(attr("x").toDouble(), attr("y").toDouble());
      auto m = scene.match(xml.readElementText());
      // Texts that are no scene name are passed over. A scene named twice keeps its last position,
      // so the size of the map counts different scenes.
      if (m.hasMatch()) labels[m.captured(1).toInt()] = at + shift;
    }
  }
  // A parse error also ends the loop, and the labels found up to then would look like a complete
  // result without this check.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return labels;
}

TEST_F(VemocMap, SvgAndPngAreWellFormedAndShowEveryScene) {
  Outcome run = vemoc("map '" + kSample + "' -o map.svg");
  ASSERT_EQ(run.status, 0) << run.err;
  run = vemoc("map -o map.png '" + kSample + "'");
  ASSERT_EQ(run.status, 0) << run.err;

  QSizeF size;
  std::map<int, QPointF> labels = SceneLabels(ReadBytes(dir.File("map.svg")), &size);
  // Five entries together with one for each number from 1 to 5 leave no room for a scene that is
  // not in the sample.
  ASSERT_EQ(labels.size(), 5u);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(labels.count(n), 1u) << n;

  QImage png;
  ASSERT_TRUE(png.load(QString::fromStdString(dir.File("map.png")), "PNG"));
  // The PNG is the same drawing at 96 pixels to the SVG's 72 points an inch.
  const double scale = 96.0 / 72.0;
  // Both sides may be off by two pixels, since the SVG's size times 4/3 need not be a whole
  // number.
  EXPECT_NEAR(png.width(), size.width() * scale, 2);
  EXPECT_NEAR(png.height(), size.height() * scale, 2);
  // Each scene's name is drawn where the SVG puts it: dark glyphs just above its baseline.
  for (const auto& [n, at] : labels) {
    // Samples a box of 51 by 13 points, 663 places, reaching 25 points to either side of the
    // label's x and 12 points up from its baseline.
    int dark = 0;
    for (int dy = -12; dy <= 0; ++dy)
      for (int dx = -25; dx <= 25; ++dx) {
        // Points become pixels and the fraction is dropped: x 60 with dx -25 gives 35 * 4/3 =
        // 46.67, so pixel 46. One step is more than a pixel, so no pixel is counted twice.
        QPoint p((at.x() + dx) * scale, (at.y() + dy) * scale);
        // The box of a label near the edge may reach outside the picture, where pixel() has no
        // valid colour to give.
        if (png.rect().contains(p) && qGray(png.pixel(p)) < 100) ++dark;
      }
    // An empty background gives 0; more than 20 dark samples of the 663 mean that something is
    // written there.
    EXPECT_GT(dark, 20) << "scene " << n;
  }
}

TEST_F(VemocMap, FailsWithTwoOnAFileItCannotReadOrAnOutputItCannotName) {
  WriteBytes(dir.File("other.txt"), "hello\r\n");
  struct Case {
    const char* args;
    const char* said;
  } cases[] = {
      {"map missing.vem", "missing.vem"},
      {"map other.txt", "Vemo: Not a file for Vemo."},
      {"map", "usage: vemoc map"},
      {"map other.txt -o", "usage: vemoc map"},
  };
  for (const Case& c : cases) {
    Outcome run = vemoc(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.args << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.args;
  }
  // An extension that names no map format is refused, and no file of that name is left behind.
  Outcome run = vemoc("map '" + kSample + "' -o map.jpg");
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("map.jpg")));
  run = vemoc("map '" + kSample + "' -o nofolder/map.svg");
  EXPECT_EQ(run.status, 2);
  // When the output's folder does not exist, the message has to name the path as it was given.
  EXPECT_NE(run.err.find("nofolder/map.svg"), std::string::npos) << run.err;
  EXPECT_EQ(vemoc("map --help").status, 0);
}

TEST_F(VemocMap, AFaultyJumpIsARedStubWithTheGeneratorsMessage) {
  std::filesystem::copy_file(VEMO_FIXTURES "/faulty.vem", dir.File("faulty.vem"));
  Outcome run = vemoc("map faulty.vem -o faulty.svg");
  // A faulty jump does not make the command fail: the map is still drawn, with the fault shown in
  // it.
  ASSERT_EQ(run.status, 0) << run.err;
  std::string svg = ReadBytes(dir.File("faulty.svg"));
  EXPECT_NE(svg.find("シーン 1のゾーン 2のジャンプ先がありません。"), std::string::npos);
  EXPECT_NE(svg.find("#d01010"), std::string::npos);
}

// A project of one scene with a picture named `picture` and the title `title`.
std::string OneSceneProject(const std::string& title, const std::string& picture) {
  // Title and picture go between the quotes unescaped, so neither may hold a double quote or a
  // line break. The text also lists b.bmp for scene 2, the target of the zone in scene 1.
  return "(Vemo)*\r\n\"" + title +
         "\"\r\n\"\"\r\n\"\"\r\n 0 \r\n\"\",\"\"\r\n\"\",\"\"\r\n 1 ,\".\",\"" + picture +
         "\"\r\n 2 ,\".\",\"b.bmp\"\r\n 0 , 1 ,\"\",\"\", 0 , 0 , 0 , 0 , 2 \r\n 9999 \r\n";
}

TEST_F(VemocMap, NeverReplacesTheProjectItReads) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    // Runs after g.vem is written and before vemoc starts, since the links and the copy are made
    // from that file.
    std::function<void(const TempDir&)> setup;
    const char* args;
  } cases[] = {
      {"a symbolic link to the project",
       [](const TempDir& d) { fs::create_symlink("g.vem", d.File("g.dot")); },
       "map g.vem -o g.dot"},
      {"a hard link to the project",
       [](const TempDir& d) { fs::create_hard_link(d.File("g.vem"), d.File("g.svg")); },
       "map g.vem -o g.svg"},
      {"the project itself, named like a map",
       [](const TempDir& d) { fs::copy_file(d.File("g.vem"), d.File("p.png")); },
       "map p.png -o p.png"},
  };
  for (const Case& c : cases) {
    // Each case has a folder of its own instead of the fixture's, so the check of the files below
    // sees nothing from another case.
    TempDir d;
    const std::string project = OneSceneProject("T", "a.bmp");
    WriteBytes(d.File("g.vem"), project);
    c.setup(d);
    Outcome run = vemo::testing::RunVemoc(d, c.args);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_NE(run.err.find("is the project file itself"), std::string::npos) << c.what << run.err;
    for (const auto& file : fs::directory_iterator(d.path())) {
      // A link that still is one leads to g.vem, which is compared itself. Had vemoc put a drawing
      // in its place, it would be a regular file and fail the comparison below.
      if (fs::is_symlink(file.path())) continue;
      EXPECT_EQ(ReadBytes(file.path().string()), project) << c.what << ": " << file.path();
    }
  }
}

// Every text of an SVG file: element text and attribute values, as an XML parser reads them.
std::vector<QString> SvgTexts(const std::string& svg, std::string* error) {
  // The parser has already resolved entities: &amp;lt; in the file arrives here as &lt;, so the
  // texts can be compared with the names as the project holds them.
  std::vector<QString> texts;
  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement)
      for (const auto& a : xml.attributes()) texts.push_back(a.value().toString());
    else if (token == QXmlStreamReader::Characters)
      texts.push_back(xml.text().toString());
  }
  // Left untouched when the file is well-formed, so the caller has to pass a string that is empty
  // to tell success by it.
  if (xml.hasError()) *error = xml.errorString().toStdString();
  return texts;
}

bool Holds(const std::vector<QString>& texts, const QString& wanted) {
  // Compares whole texts, so a name that is cut short, escaped twice or joined to other text does
  // not count.
  return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

TEST_F(VemocMap, TheSvgIsWellFormedAndShowsEveryNameAsItIs) {
  // Markup, entities and Graphviz's own escapes in the title and in picture names.
  const std::string title =
      "</text><script>x</script>&amp;&#x3C;&#1;&#xD800;]]>--><!--\\N\\G\\L\\l\\ &";
  const std::string picture = "<img>&#34; a&lt;b>\\N\\G\\E\\T\\H\\L\\.bmp";
  WriteBytes(dir.File("h.vem"), OneSceneProject(title, picture));
  Outcome run = vemoc("map h.vem -o h.svg");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string error;
  std::vector<QString> texts = SvgTexts(ReadBytes(dir.File("h.svg")), &error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(Holds(texts, QString::fromStdString(title))) << "the title, literally";
  EXPECT_TRUE(Holds(texts, QString::fromStdString(picture))) << "the tool tip, literally";

  // What no project file holds but a title may: control characters, a lone surrogate (as
  // UTF-8 would write it) and bytes that are no UTF-8 at all.
  vemo::SceneArray scenes{};
  scenes[1].Picture = {"d", "a.bmp"};
  const vemo::SceneMap map = vemo::BuildSceneMap(scenes, {});
  // Drawn through the library, not the executable, because the title below cannot come from a
  // project file.
  std::string svg;
  ASSERT_TRUE(vemo::RenderSceneMap(map, "a\x01\x1f\x7f\xC2\x85\xED\xA0\x80\xFF\xC3z",
                                   vemo::MapFormat::Svg, &svg, &error))
      << error;
  texts = SvgTexts(svg, &error);
  EXPECT_EQ(error, "");
  // Nine marks stand between a and z: three for the single control bytes, one for C2 85, which is
  // valid UTF-8 for one control character, three for the bytes of the surrogate, and one each for
  // FF and for C3, which lacks its second byte.
  EXPECT_TRUE(
      Holds(texts, QString::fromUtf8("a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDz")));
}

// The class that a drawing gives each scene (s1, s2, ...) and each jump (e0, e1, ...): "played"
// or "unplayed" (none: ""), read from the SVG's elements or from the DOT text's statements.
std::map<std::string, std::string> SvgClasses(const std::string& svg) {
  std::map<std::string, std::string> classes;
  // The space and the word after node or edge are optional: class="node played" gives "played" and
  // class="node" gives "". The id must come directly before the class, or the element is missing
  // from the result.
  static const QRegularExpression element(R"re(<g id="([se]\d+)" class="(?:node|edge) ?(\w*)")re");
  auto it = element.globalMatch(QString::fromStdString(svg));
  while (it.hasNext()) {
    auto m = it.next();
    classes[m.captured(1).toStdString()] = m.captured(2).toStdString();
  }
  return classes;
}
std::map<std::string, std::string> DotClasses(const std::string& dot) {
  std::map<std::string, std::string> classes;
  // Works line by line, as the dot does not match a line break: a statement must end in ";" on the
  // line where its bracket opens. The id may come first or after other attributes.
  static const QRegularExpression statement(R"re(\[(?:.*, )?id=([se]\d+)[,\]].*;$)re",
                                            QRegularExpression::MultilineOption);
  static const QRegularExpression given(R"re(class="(\w+)")re");
  auto it = statement.globalMatch(QString::fromStdString(dot));
  while (it.hasNext()) {
    auto m = it.next();
    // The class is searched for within the matched statement alone. Without one the capture is
    // empty, which gives the "" that stands for unmarked.
    classes[m.captured(1).toStdString()] = given.match(m.captured(0)).captured(1).toStdString();
  }
  return classes;
}

// The sample's jumps: e0 1 to 2 and e1 1 to 5 (zones), e2 2 to 3 and e3 2 to 4 (zones), e4 2 to 1
// (timer), e5 3 to 2 (zone), e6 3 to 4 (timer), e7 4 to 1 (zone), e8 5 to 1 (timer).
TEST_F(VemocMap, TheTracesOfPlaysMarkEverySceneAndJumpPlayedOrUnplayed) {
  struct Play {
    const char* from;
    const char* events;
  };
  // Taking "from another scene" as the example: the play starts in scene 3, the wait lets its
  // timer lead to 4 (e6), and the click leads on to 1 (e7). The marks of several plays add up; in
  // the last case e3, e4 and e5 stay unplayed.
  struct Case {
    const char* what;
    std::vector<Play> plays;
    std::vector<std::string> played;  // the rest is unplayed
  } cases[] = {
      {"the start alone", {{"1", "wait 1"}}, {"s1"}},
      {"two clicks", {{"1", "click 20,20; click 30,30"}}, {"s1", "s2", "s3", "e0", "e2"}},
      {"a click and the timer back", {{"1", "click 20,20; wait 12000"}}, {"s1", "s2", "e0", "e4"}},
      {"from another scene", {{"3", "wait 6000; click 20,20"}}, {"s1", "s3", "s4", "e6", "e7"}},
      {"three plays together",
       {{"1", "click 20,20; click 30,30"},
        {"3", "wait 6000; click 20,20"},
        {"1", "click 30,150; wait 3000"}},
       {"s1", "s2", "s3", "s4", "s5", "e0", "e1", "e2", "e6", "e7", "e8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string traces;
    // Two plays would give " --played - <t0.txt --played=t1.txt". The shell takes the redirection
    // out, wherever it stands, and vemoc sees the options alone.
    for (std::size_t i = 0; i < c.plays.size(); ++i) {
      const std::string name = "t" + std::to_string(i) + ".txt";
      // The events need their quotes, since the semicolons between them would otherwise end the
      // shell command.
      Outcome run = vemoc(std::string("play --from ") + c.plays[i].from + " --events '" +
                          c.plays[i].events + "' '" + kSample + "'");
      ASSERT_EQ(run.status, 0) << run.err;
      WriteBytes(dir.File(name), run.out);
      // The first from standard input, the others as files, the option written both ways.
      traces += i == 0 ? " --played - <" + name : " --played=" + name;
    }
    std::map<std::string, std::string> expected;
    // Each scene and jump gets an entry, so the comparison of whole maps also fails on an id that
    // is missing or one too many.
    for (int n = 1; n <= 5; ++n) expected["s" + std::to_string(n)] = "unplayed";
    for (int e = 0; e <= 8; ++e) expected["e" + std::to_string(e)] = "unplayed";
    for (const std::string& id : c.played) expected[id] = "played";

    Outcome run = vemoc("map '" + kSample + "' -o map.svg" + traces);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(SvgClasses(ReadBytes(dir.File("map.svg"))), expected);
    // Without -o the map goes to standard output as DOT text, and it must carry the same marks as
    // the SVG.
    run = vemoc("map '" + kSample + "'" + traces);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(DotClasses(run.out), expected);
    // Graphviz's own dot takes the text without a word.
    WriteBytes(dir.File("map.dot"), run.out);
    // Needs Graphviz's dot on the path; where it is not installed, the command fails and so does
    // the test.
    const std::string dot = "cd '" + dir.path() + "' && dot -Tsvg map.dot >dot.svg 2>dot.err";
    ASSERT_EQ(std::system(dot.c_str()), 0) << ReadBytes(dir.File("dot.err"));
    // dot may warn and still end with 0, so the status alone would not show a complaint.
    EXPECT_EQ(ReadBytes(dir.File("dot.err")), "");
    EXPECT_EQ(SvgClasses(ReadBytes(dir.File("dot.svg"))), expected);
  }
  // Without a trace nothing is marked.
  Outcome run = vemoc("map '" + kSample + "'");
  for (const auto& [id, given] : DotClasses(run.out)) EXPECT_EQ(given, "") << id;
}

TEST_F(VemocMap, ATraceThatIsNoneOrNotOfTheScenarioFailsWithTwo) {
  // Scene 1 leads to 2 and 5, never to 4, so the second line is what fails; the first is a valid
  // start.
  WriteBytes(dir.File("other.txt"), "0 scene 1\r\n0 scene 4\r\n");
  // The second line is written as an event for --events, not as a line that play prints.
  WriteBytes(dir.File("words.txt"), "0 scene 1\nclick 20,20\n");
  struct Case {
    const char* args;
    const char* said;
  } cases[] = {
      {"--played missing.txt", "missing.txt"},
      {"--played other.txt",
       "other.txt: line 2: scene 4 follows scene 1, but no jump of scene 1 leads there"},
      {"--played words.txt", "words.txt: line 2: not a line of vemoc play"},
      {"--played", "option '--played' needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome run = vemoc("map '" + kSample + "' -o map.svg " + c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // The cases share one folder, so this also shows that none of the earlier ones left a map.
    EXPECT_FALSE(std::filesystem::exists(dir.File("map.svg")));
  }
}

}  // namespace
