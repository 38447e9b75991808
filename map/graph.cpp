#include "map/graph.h"

#include <gvc.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>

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
// Sizes in inches, as Graphviz takes them; the window draws a scene in the same box.
const char kNodeSep[] = "0.6";
const char kRankSep[] = "0.7";
const char kSceneWidth[] = "1.5";
const char kSceneHeight[] = "1.45";
const char kStubSize[] = "0.12";
// Points between the lines of the jumps of different kinds between the same two scenes, and
// between their labels.
constexpr double kLineGap = 5;
constexpr double kLabelGap = 12;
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

std::string SceneMarks(const MapScene& scene) {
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

std::string MapDotText(const SceneMap& map, const std::string& title) {
  const std::vector<DrawnEdge> edges = DrawnEdges(map);
  const std::string font = Quoted(kFont);
  std::string dot = "digraph scenes {\n";
  dot += "  graph [charset=\"UTF-8\", fontname=" + font + ", fontsize=14, nodesep=" + kNodeSep +
         ", ranksep=" + kRankSep + ", outputorder=edgesfirst";
  if (!title.empty()) dot += ", label=" + Quoted(title) + ", labelloc=t";
  dot += "];\n";
  dot +=
      "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffffff\", color=\"#404040\", "
      "fontname=" +
      font + ", fontsize=11, width=" + kSceneWidth + ", height=" + kSceneHeight +
      ", fixedsize=true];\n";
  dot += "  edge [fontname=" + font + ", fontsize=9, arrowsize=0.7];\n";
  if (map.Scenes.empty()) {
    dot +=
        "  empty [shape=plaintext, style=\"\", fixedsize=false, label=" + Quoted(map.EmptyReason) +
        "];\n";
    return dot + "}\n";
  }
  for (const MapScene& scene : map.Scenes) {
    dot += "  " + NodeId(scene.Number) + " [";
    std::string label = "シーン" + NumberText(scene.Number);
    std::string marks = SceneMarks(scene);
    if (!marks.empty()) label += "\n" + marks;
    dot += "label=" + Quoted(label) + ", tooltip=" + Quoted(Cp932ToUtf8Lossy(scene.Picture.Name)) +
           ", ";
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
      dot += "  " + to + " [shape=point, style=filled, width=" + kStubSize +
             ", height=" + kStubSize + ", color=\"" + kFaultColour + "\", fillcolor=\"" +
             kFaultColour + "\", id=" + to + "];\n";
    }
    dot += "  " + NodeId(edge.From) + " -> " + to + " [id=e" + std::to_string(i);
    dot += ", label=" + Quoted(edge.Label);
    if (!edge.Valid) dot += ", tooltip=" + Quoted(edge.Fault);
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
  // Built through the API, not read from DOT text: parsing and looking up attributes by name
  // cost Graphviz several times what the layout itself does.
  GVC_t* gvc = Context();
  Agraph_t* g = agopen(const_cast<char*>("map"), Agdirected, nullptr);
  auto attr = [g](int kind, const char* name, const char* value) {
    return agattr(g, kind, const_cast<char*>(name), const_cast<char*>(value));
  };
  attr(AGRAPH, "nodesep", kNodeSep);
  attr(AGRAPH, "ranksep", kRankSep);
  Agsym_t* shape = attr(AGNODE, "shape", "box");
  Agsym_t* width = attr(AGNODE, "width", kSceneWidth);
  Agsym_t* height = attr(AGNODE, "height", kSceneHeight);
  attr(AGNODE, "fixedsize", "true");
  attr(AGNODE, "label", "");
  Agsym_t* constraint = attr(AGEDGE, "constraint", "true");

  std::array<Agnode_t*, MAX_SCENE + 1> scenes{};
  std::vector<std::pair<int16_t, std::size_t>> owners;  // per Graphviz node: scene or stub edge
  std::vector<Agnode_t*> nodes;
  for (const MapScene& scene : map.Scenes) {
    const std::string name = NodeId(scene.Number);
    scenes[scene.Number] = agnode(g, const_cast<char*>(name.c_str()), 1);
    nodes.push_back(scenes[scene.Number]);
    owners.push_back({scene.Number, 0});
  }
  const std::vector<bool> ranking = RankingEdges(map, layout.Edges);
  // The kinds of jump between the same two scenes are laid out as one line and drawn side by
  // side: a tenth of the edges for dot when every slot jumps on.
  std::vector<Agedge_t*> lines;
  std::map<std::pair<int16_t, int16_t>, std::size_t> line_of_pair;
  std::vector<std::size_t> line_of(layout.Edges.size());
  std::vector<int> place(layout.Edges.size()), line_size;
  for (std::size_t i = 0; i < layout.Edges.size(); ++i) {
    const DrawnEdge& edge = layout.Edges[i];
    if (edge.Valid) {
      auto [it, added] = line_of_pair.try_emplace({edge.From, edge.To}, lines.size());
      if (!added) {
        line_of[i] = it->second;
        place[i] = line_size[it->second]++;
        if (ranking[i]) agxset(lines[it->second], constraint, const_cast<char*>("true"));
        continue;
      }
    }
    Agnode_t* to = edge.Valid ? scenes[edge.To] : nullptr;
    if (to == nullptr) {
      const std::string name = StubId(map.Edges[edge.Jumps.front()]);
      to = agnode(g, const_cast<char*>(name.c_str()), 1);
      agxset(to, shape, const_cast<char*>("point"));
      agxset(to, width, const_cast<char*>(kStubSize));
      agxset(to, height, const_cast<char*>(kStubSize));
      nodes.push_back(to);
      owners.push_back({0, i});
    }
    Agedge_t* e = agedge(g, scenes[edge.From], to, nullptr, 1);
    if (!ranking[i]) agxset(e, constraint, const_cast<char*>("false"));
    line_of[i] = lines.size();
    place[i] = 0;
    lines.push_back(e);
    line_size.push_back(1);
  }
  if (gvLayout(gvc, g, "dot") != 0) {
    layout.Error = "Graphviz could not lay out the map";
    agclose(g);
    return layout;
  }
  const boxf bb = GD_bb(g);
  layout.Width = bb.UR.x - bb.LL.x;
  layout.Height = bb.UR.y - bb.LL.y;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    Agnode_t* n = nodes[i];
    pointf c = ND_coord(n);
    layout.Nodes.push_back({owners[i].first,
                            owners[i].second,
                            {c.x - bb.LL.x, bb.UR.y - c.y},
                            ND_width(n) * 72,
                            ND_height(n) * 72});
  }
  for (std::size_t i = 0; i < layout.Edges.size(); ++i) {
    const splines* spl = ED_spl(lines[line_of[i]]);
    if (spl == nullptr || spl->size == 0) continue;
    const bezier& bz = spl->list[0];
    if (bz.size < 1) continue;
    // Side by side across the line's chord, labels one above the other.
    const double side = place[i] - (line_size[line_of[i]] - 1) / 2.0;
    double nx = 1, ny = 0;
    const double dx = bz.list[bz.size - 1].x - bz.list[0].x,
                 dy = bz.list[bz.size - 1].y - bz.list[0].y;
    if (const double length = std::hypot(dx, dy); length > 1) {
      nx = -dy / length;
      ny = dx / length;
    }
    auto at = [&](pointf p) {
      return MapPoint{p.x - bb.LL.x + nx * side * kLineGap, bb.UR.y - p.y - ny * side * kLineGap};
    };
    LaidEdge line;
    line.Edge = i;
    for (int k = 0; k < bz.size; ++k) line.Curve.push_back(at(bz.list[k]));
    line.Arrow = bz.eflag != 0;
    if (line.Arrow) line.ArrowTip = at(bz.ep);
    // The middle of the curve: the middle piece at its half, or the end of the piece before
    // the middle when the pieces are even.
    const std::size_t pieces = (line.Curve.size() - 1) / 3;
    if (pieces > 0) {
      const MapPoint* p = &line.Curve[(pieces - 1) / 2 * 3];
      const double t = pieces % 2 == 1 ? 0.5 : 1.0;
      const double u = 1 - t;
      auto mix = [&](double a, double b, double c, double d) {
        return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
      };
      line.LabelAt = {mix(p[0].X, p[1].X, p[2].X, p[3].X), mix(p[0].Y, p[1].Y, p[2].Y, p[3].Y)};
    } else {
      line.LabelAt = line.Curve.front();
    }
    line.LabelAt.Y += side * kLabelGap;
    layout.Lines.push_back(std::move(line));
  }
  gvFreeLayout(gvc, g);
  agclose(g);
  return layout;
}

bool RenderSceneMap(const SceneMap& map, const std::string& title, MapFormat format,
                    std::string* out, std::string* error) {
  const std::string dot = MapDotText(map, title);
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
