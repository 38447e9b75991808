#include "map/graph.h"

#include <gvc.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

#include "base/cp932.h"
#include "model/numtext.h"

#if defined(__SANITIZE_ADDRESS__)
// Graphviz measures text through Pango, whose fontconfig patterns outlive the process's end;
// they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace vemo {

namespace {

const char kFont[] = "Noto Sans CJK JP";
const char kStartColour[] = "#1a4f9c";
const char kFaultColour[] = "#d01010";

// A DOT string between double quotes; "\n" in `text` becomes a line break of a label.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string NodeId(int16_t scene) { return std::string("s").append(std::to_string(scene)); }
std::string StubId(const MapEdge& jump) {
  return "f" + std::to_string(jump.From) + "_" + std::to_string(jump.Slot);
}

// The second line of a scene's box: its marks.
std::string Marks(const MapScene& scene) {
  std::string marks;
  auto add = [&marks](const char* mark) {
    if (!marks.empty()) marks += ' ';
    marks += mark;
  };
  if (scene.Start) add("開始");
  if (!scene.Reachable) add("到達できない");
  if (scene.Ends) add("終了");
  if (scene.PlaysMidi) add("MIDI");
  if (scene.PlaysWave) add("WAVE");
  return marks;
}

// Edges of a breadth-first forest, scene 1 first, then each scene no jump from it reaches: dot
// ranks along these only, so that a scene stands one rank below where it is first reached and
// back jumps do not stretch the map.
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

const char* EdgeStyle(const DrawnEdge& edge) {
  if (!edge.Valid) return "color=\"#d01010\", fontcolor=\"#d01010\", arrowhead=tee";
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

GVC_t* Context() {
  // Made once: the first context reads the plugin list, which costs more than a layout.
  static GVC_t* context = [] {
    agseterr(AGERR);
    return gvContext();
  }();
  return context;
}

}  // namespace

std::vector<DrawnEdge> DrawnEdges(const SceneMap& map) {
  std::vector<DrawnEdge> edges;
  std::map<std::tuple<int16_t, int16_t, EdgeKind>, std::size_t> bundles;
  for (std::size_t i = 0; i < map.Edges.size(); ++i) {
    const MapEdge& jump = map.Edges[i];
    std::string label = EdgeLabel(jump);
    if (jump.Valid) {
      auto [it, added] = bundles.try_emplace({jump.From, jump.Target, jump.Kind}, edges.size());
      if (added) {
        edges.push_back({jump.From, jump.Target, jump.Kind, true, {i}, label, {}});
      } else {
        DrawnEdge& bundle = edges[it->second];
        bundle.Jumps.push_back(i);
        bundle.Label += "\n" + label;
      }
    } else {
      edges.push_back({jump.From, 0, jump.Kind, false, {i}, label, EdgeFault(jump)});
    }
  }
  return edges;
}

std::string MapDotText(const SceneMap& map, const std::string& title, bool labels) {
  const std::vector<DrawnEdge> edges = DrawnEdges(map);
  const std::string font = Quoted(kFont);
  std::string dot = "digraph scenes {\n";
  dot += "  graph [charset=\"UTF-8\", fontname=" + font +
         ", fontsize=14, nodesep=0.6, ranksep=0.7, outputorder=edgesfirst";
  if (labels && !title.empty()) dot += ", label=" + Quoted(title) + ", labelloc=t";
  dot += "];\n";
  dot +=
      "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffffff\", color=\"#404040\", "
      "fontname=" +
      font + ", fontsize=11, width=1.5, height=1.45, fixedsize=true];\n";
  dot += "  edge [fontname=" + font + ", fontsize=9, arrowsize=0.7];\n";
  // Without labels, no text is measured at all.
  if (!labels) dot += "  node [label=\"\"];\n";
  if (map.Scenes.empty()) {
    if (labels)
      dot += "  empty [shape=plaintext, style=\"\", fixedsize=false, label=" +
             Quoted(map.EmptyReason) + "];\n";
    return dot + "}\n";
  }
  for (const MapScene& scene : map.Scenes) {
    dot += "  " + NodeId(scene.Number) + " [";
    if (labels) {
      std::string label = "シーン" + NumberText(scene.Number);
      std::string marks = Marks(scene);
      if (!marks.empty()) label += "\n" + marks;
      dot += "label=" + Quoted(label) +
             ", tooltip=" + Quoted(Cp932ToUtf8Lossy(scene.Picture.Name)) + ", ";
    }
    dot += "id=" + NodeId(scene.Number);
    if (scene.Start) dot += std::string(", penwidth=3, color=\"") + kStartColour + "\"";
    if (scene.Ends) dot += ", peripheries=2";
    if (!scene.Reachable)
      dot += ", style=\"rounded,filled,dashed\", fillcolor=\"#e4e4e4\", fontcolor=\"#606060\"";
    dot += "];\n";
  }
  const std::vector<bool> ranking = RankingEdges(map, edges);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const DrawnEdge& edge = edges[i];
    std::string to = NodeId(edge.To);
    if (!edge.Valid) {
      to = StubId(map.Edges[edge.Jumps.front()]);
      dot += "  " + to + " [shape=point, style=filled, width=0.12, height=0.12, color=\"" +
             kFaultColour + "\", fillcolor=\"" + kFaultColour + "\", id=" + to + "];\n";
    }
    dot += "  " + NodeId(edge.From) + " -> " + to + " [id=e" + std::to_string(i);
    if (labels) {
      dot += ", label=" + Quoted(edge.Label);
      if (!edge.Valid) dot += ", tooltip=" + Quoted(edge.Fault);
    }
    dot += std::string(", ") + EdgeStyle(edge);
    if (!ranking[i]) dot += ", constraint=false";
    dot += "];\n";
  }
  return dot + "}\n";
}

MapLayout LayOutSceneMap(const SceneMap& map) {
  MapLayout layout;
  layout.Edges = DrawnEdges(map);
  if (map.Scenes.empty()) return layout;
  const std::string dot = MapDotText(map, {}, false);
  GVC_t* gvc = Context();
  Agraph_t* g = agmemread(dot.c_str());
  if (g == nullptr || gvLayout(gvc, g, "dot") != 0) {
    layout.Error = "Graphviz could not lay out the map";
    if (g != nullptr) agclose(g);
    return layout;
  }
  const boxf bb = GD_bb(g);
  layout.Width = bb.UR.x - bb.LL.x;
  layout.Height = bb.UR.y - bb.LL.y;
  auto at = [&bb](pointf p) { return MapPoint{p.x - bb.LL.x, bb.UR.y - p.y}; };
  for (Agnode_t* n = agfstnode(g); n != nullptr; n = agnxtnode(g, n)) {
    LaidNode node;
    const char* name = agnameof(n);
    if (name[0] == 's') {
      node.Scene = static_cast<int16_t>(std::atoi(name + 1));
    } else {
      // A stub: found again through its one edge below.
      Agedge_t* e = agfstin(g, n);
      node.Edge =
          e != nullptr ? std::strtoul(agget(e, const_cast<char*>("id")) + 1, nullptr, 10) : 0;
    }
    node.Centre = at(ND_coord(n));
    node.Width = ND_width(n) * 72;
    node.Height = ND_height(n) * 72;
    layout.Nodes.push_back(node);
    for (Agedge_t* e = agfstout(g, n); e != nullptr; e = agnxtout(g, e)) {
      LaidEdge line;
      line.Edge = std::strtoul(agget(e, const_cast<char*>("id")) + 1, nullptr, 10);
      const splines* spl = ED_spl(e);
      if (spl == nullptr || spl->size == 0) continue;
      const bezier& bz = spl->list[0];
      for (int i = 0; i < bz.size; ++i) line.Curve.push_back(at(bz.list[i]));
      line.Arrow = bz.eflag != 0;
      if (line.Arrow) line.ArrowTip = at(bz.ep);
      // The middle of the curve: the middle piece at its half, or the middle point.
      const std::size_t pieces = (line.Curve.size() - 1) / 3;
      if (pieces > 0) {
        const std::size_t k = (pieces - 1) / 2 * 3;
        const MapPoint* p = &line.Curve[k];
        const double t = pieces % 2 == 1 ? 0.5 : 1.0;
        const double u = 1 - t;
        line.LabelAt = {u * u * u * p[0].X + 3 * u * u * t * p[1].X + 3 * u * t * t * p[2].X +
                            t * t * t * p[3].X,
                        u * u * u * p[0].Y + 3 * u * u * t * p[1].Y + 3 * u * t * t * p[2].Y +
                            t * t * t * p[3].Y};
      } else if (!line.Curve.empty()) {
        line.LabelAt = line.Curve.front();
      }
      layout.Lines.push_back(std::move(line));
    }
  }
  gvFreeLayout(gvc, g);
  agclose(g);
  return layout;
}

bool RenderSceneMap(const SceneMap& map, const std::string& title, MapFormat format,
                    std::string* out, std::string* error) {
  const std::string dot = MapDotText(map, title, true);
  if (format == MapFormat::Dot) {
    *out = dot;
    return true;
  }
  GVC_t* gvc = Context();
  Agraph_t* g = agmemread(dot.c_str());
  if (g == nullptr || gvLayout(gvc, g, "dot") != 0) {
    if (g != nullptr) agclose(g);
    *error = "Graphviz could not lay out the map";
    return false;
  }
  char* data = nullptr;
  unsigned int length = 0;
  const char* name = format == MapFormat::Svg ? "svg" : "png:cairo";
  bool drawn = gvRenderData(gvc, g, name, &data, &length) == 0 && data != nullptr;
  if (drawn)
    out->assign(data, length);
  else
    *error = std::string("Graphviz cannot draw ") + name;
  if (data != nullptr) gvFreeRenderData(data);
  gvFreeLayout(gvc, g);
  agclose(g);
  return drawn;
}

}  // namespace vemo
