#include "map/layout.h"

#include <gvc.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "map/dotparts.h"

#if defined(__SANITIZE_ADDRESS__)
// Graphviz measures text through Pango, whose fontconfig patterns outlive the process's end;
// they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace vemo {

namespace {

// Points between the lines of the jumps of different kinds between the same two scenes, and
// between their labels.
constexpr double kLineGap = 5;
constexpr double kLabelGap = 12;

GVC_t* Context() {
  // Made once: the first context reads the plugin list, which costs more than a layout.
  static GVC_t* context = [] {
    agseterr(AGERR);
    return gvContext();
  }();
  return context;
}

}  // namespace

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
