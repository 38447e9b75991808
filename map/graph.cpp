#include "map/graph.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>

#include "base/cp932.h"
#include "base/tr.h"
#include "map/dotparts.h"
#include "model/numtext.h"

namespace vemo {

namespace {

const char kFont[] = "Noto Sans CJK JP";
const char kStartColour[] = "#1a4f9c";
const char kFaultColour[] = "#d01010";

// Graphviz's class attribute, which the SVG carries into the class of the element.
std::string PlayedClass(const SceneMap& map, bool unplayed) {
  if (!map.Covered) return {};
  return unplayed ? ", class=\"unplayed\"" : ", class=\"played\"";
}

// Text as Graphviz shows it literally, whatever a name holds: every '&' starts an entity for
// it, so it becomes "&amp;" (an entity typed in a name stays text); a byte that is not part of
// valid UTF-8, a lone surrogate and a control character become U+FFFD, which no SVG reader
// refuses. A line break stays.
std::string Literal(const std::string& text) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == '&')
        out += "&amp;";
      else if ((c < 0x20 && c != '\n') || c == 0x7F)
        out += kReplacement;
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The length of the sequence and the range of its second byte (no overlong forms, no
    // surrogates, nothing above U+10FFFF).
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    }
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      valid = k == 1 ? t >= low && t <= high : t >= 0x80 && t <= 0xBF;
    }
    if (!valid) {
      out += kReplacement;
      ++i;
      continue;
    }
    // C1 controls (U+0080 to U+009F) are no text either.
    if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      out += kReplacement;
    else
      out.append(text, i, length);
    i += length;
  }
  return out;
}

// A DOT string between double quotes, shown as `text` is. Graphviz reads escapes of its own in
// them (\n a line break, \N the node's name, ...): a backslash of a label is written as two,
// which the label shows as one; a tool tip takes one more level of them, four.
enum class Shown { Label, Tooltip };
std::string Quoted(const std::string& text, Shown as = Shown::Label) {
  const char* backslash = as == Shown::Label ? "\\\\" : "\\\\\\\\";
  std::string out = "\"";
  for (char c : Literal(text)) {
    if (c == '"')
      out += "\\\"";
    else if (c == '\\')
      out += backslash;
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + "\"";
}

const char* EdgeStyle(const DrawnEdge& edge) {
  // A faulty jump stays red: its fault matters more than whether it was played.
  if (!edge.Valid) return "color=\"#d01010\", fontcolor=\"#d01010\", arrowhead=tee";
  if (edge.Unplayed)
    return edge.Kind == EdgeKind::Entry
               ? "style=\"bold,dotted\", color=\"#a8a8a8\", fontcolor=\"#909090\""
               : "style=dotted, color=\"#a8a8a8\", fontcolor=\"#909090\"";
  switch (edge.Kind) {
    case EdgeKind::Entry:
      return "style=bold, color=\"#1b7a3a\", fontcolor=\"#1b7a3a\"";
    case EdgeKind::Timer:
      return "style=dashed, color=\"#1f4fbf\", fontcolor=\"#1f4fbf\"";
    case EdgeKind::Zone:
      break;
  }
  return "color=\"#303030\"";
}

}  // namespace

// Appended piece by piece: GCC 12 at -O3 sees a false overlap in "s" + std::to_string(n).
std::string NodeId(int16_t scene) {
  std::string id = "s";
  id += std::to_string(scene);
  return id;
}
std::string StubId(const MapEdge& jump) {
  std::string id = "f";
  id += std::to_string(jump.From);
  id += '_';
  id += std::to_string(jump.Slot);
  return id;
}

std::vector<bool> RankingEdges(const SceneMap& map, const std::vector<DrawnEdge>& edges) {
  std::vector<bool> ranking(edges.size(), false);
  std::array<bool, MAX_SCENE + 1> seen{};
  std::array<std::vector<std::size_t>, MAX_SCENE + 1> out;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (edges[i].Valid)
      out[edges[i].From].push_back(i);
    else
      ranking[i] = true;  // a stub stays right below its scene
  }
  for (const MapScene& root : map.Scenes) {
    if (seen[root.Number]) continue;
    seen[root.Number] = true;
    std::vector<int16_t> queue{root.Number};
    for (std::size_t head = 0; head < queue.size(); ++head)
      for (std::size_t i : out[queue[head]]) {
        int16_t to = edges[i].To;
        if (seen[to]) continue;
        seen[to] = true;
        ranking[i] = true;
        queue.push_back(to);
      }
  }
  return ranking;
}

std::string SceneMarks(const MapScene& scene, MapWords words) {
  std::string marks;
  auto add = [&marks, words](const char* mark) {
    if (!marks.empty()) marks += ' ';
    marks += words == MapWords::User ? Tr(mark) : mark;
  };
  if (scene.Start) add(VEMO_TR_NOOP("開始"));
  if (!scene.Reachable) add(VEMO_TR_NOOP("到達できない"));
  if (scene.Ends) add(VEMO_TR_NOOP("終了"));
  if (scene.PlaysMidi) add("MIDI");
  if (scene.PlaysWave) add("WAVE");
  return marks;
}

std::string SceneLabel(int16_t scene, MapWords words) {
  const std::string n = NumberText(scene);
  return words == MapWords::User ? Tr("シーン%1", {n}) : "シーン" + n;
}

std::vector<DrawnEdge> DrawnEdges(const SceneMap& map, MapWords words) {
  std::vector<DrawnEdge> edges;
  std::map<std::tuple<int16_t, int16_t, EdgeKind>, std::size_t> bundles;
  for (std::size_t i = 0; i < map.Edges.size(); ++i) {
    const MapEdge& jump = map.Edges[i];
    std::string label = EdgeLabel(jump, words);
    if (jump.Valid) {
      auto [it, added] = bundles.try_emplace({jump.From, jump.Target, jump.Kind}, edges.size());
      if (added) {
        edges.push_back({jump.From, jump.Target, jump.Kind, true, {i}, label, {}, jump.Unplayed});
      } else {
        DrawnEdge& bundle = edges[it->second];
        bundle.Jumps.push_back(i);
        bundle.Label += "\n" + label;
        bundle.Unplayed = bundle.Unplayed && jump.Unplayed;
      }
    } else {
      edges.push_back(
          {jump.From, 0, jump.Kind, false, {i}, label, EdgeFault(jump, words), jump.Unplayed});
    }
  }
  return edges;
}

std::string MapDotText(const SceneMap& map, const std::string& title) {
  const std::vector<DrawnEdge> edges = DrawnEdges(map, MapWords::File);
  const std::string font = Quoted(kFont);
  std::string dot = "digraph scenes {\n";
  dot += "  graph [charset=\"UTF-8\", fontname=" + font + ", fontsize=14, nodesep=" + kNodeSep +
         ", ranksep=" + kRankSep + ", outputorder=edgesfirst";
  // The banner heads the scenes under the title; a map without scenes says it in its place.
  std::string heading = title;
  if (!map.Banner.empty() && !map.Scenes.empty())
    heading += (heading.empty() ? "" : "\n") + map.Banner;
  if (!heading.empty()) dot += ", label=" + Quoted(heading) + ", labelloc=t";
  dot += "];\n";
  dot +=
      "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffffff\", color=\"#404040\", "
      "fontname=" +
      font + ", fontsize=11, width=" + kSceneWidth + ", height=" + kSceneHeight +
      ", fixedsize=true];\n";
  dot += "  edge [fontname=" + font + ", fontsize=9, arrowsize=0.7];\n";
  if (map.Scenes.empty()) {
    dot += "  empty [shape=plaintext, style=\"\", fixedsize=false, label=" + Quoted(map.Banner) +
           "];\n";
    return dot + "}\n";
  }
  for (const MapScene& scene : map.Scenes) {
    dot += "  " + NodeId(scene.Number) + " [";
    std::string label = SceneLabel(scene.Number, MapWords::File);
    std::string marks = SceneMarks(scene, MapWords::File);
    if (!marks.empty()) label += "\n" + marks;
    // A line of its own: beside the other marks it would not fit the box.
    if (scene.Unplayed) label.append("\n").append(UNPLAYED_MARK);
    dot += "label=" + Quoted(label) +
           ", tooltip=" + Quoted(Cp932ToUtf8Lossy(scene.Picture.Name), Shown::Tooltip) + ", ";
    dot += "id=" + NodeId(scene.Number);
    // What no test play showed is grey and dotted (dashed when no jump reaches it either).
    if (scene.Start) dot += ", penwidth=3";
    if (scene.Unplayed)
      dot += ", color=\"#a0a0a0\"";
    else if (scene.Start)
      dot += std::string(", color=\"") + kStartColour + "\"";
    if (scene.Ends) dot += ", peripheries=2";
    if (!scene.Reachable)
      dot += ", style=\"rounded,filled,dashed\", fillcolor=\"#e4e4e4\", fontcolor=\"#606060\"";
    else if (scene.Unplayed)
      dot += ", style=\"rounded,filled,dotted\", fontcolor=\"#808080\"";
    dot += PlayedClass(map, scene.Unplayed);
    dot += "];\n";
  }
  const std::vector<bool> ranking = RankingEdges(map, edges);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const DrawnEdge& edge = edges[i];
    std::string to = NodeId(edge.To);
    if (!edge.Valid) {
      to = StubId(map.Edges[edge.Jumps.front()]);
      dot += "  " + to + " [shape=point, style=filled, width=" + kStubSize +
             ", height=" + kStubSize + ", color=\"" + kFaultColour + "\", fillcolor=\"" +
             kFaultColour + "\", id=" + to + "];\n";
    }
    dot += "  " + NodeId(edge.From) + " -> " + to + " [id=e" + std::to_string(i);
    std::string label = edge.Label;
    if (edge.Unplayed) label.append("\n").append(UNPLAYED_MARK);
    dot += ", label=" + Quoted(label);
    if (!edge.Valid) dot += ", tooltip=" + Quoted(edge.Fault, Shown::Tooltip);
    dot += std::string(", ") + EdgeStyle(edge);
    dot += PlayedClass(map, edge.Unplayed);
    if (!ranking[i]) dot += ", constraint=false";
    dot += "];\n";
  }
  return dot + "}\n";
}

}  // namespace vemo
