#include "map/layout.h"

#include <gvc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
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

// Exit statuses of the child that draws.
constexpr int kNoLayout = 3;
constexpr int kNotDrawn = 4;

GVC_t* Context() {
  // Made once: the first context reads the plugin list, which costs more than a layout.
  static GVC_t* context = [] {
    agseterr(AGERR);
    return gvContext();
  }();
  return context;
}

// Lays `dot` out and draws it in `format`, the bytes written to `fd`; the exit status of the
// child that does it.
int DrawTo(int fd, const std::string& dot, const char* format) {
  GVC_t* gvc = Context();
  Agraph_t* g = agmemread(dot.c_str());
  if (g == nullptr || gvLayout(gvc, g, "dot") != 0) return kNoLayout;
  char* data = nullptr;
  unsigned int length = 0;
  if (gvRenderData(gvc, g, format, &data, &length) != 0 || data == nullptr) return kNotDrawn;
  for (unsigned int done = 0; done < length;) {
    const ssize_t n = write(fd, data + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kNotDrawn;
    done += static_cast<unsigned int>(n);
  }
  // Nothing is freed: with labels on edges that do not rank (constraint=false), Graphviz 2.42's
  // dot frees parts of some layouts twice in gvFreeLayout, and the child ends here anyway.
  return 0;
}

// Graphviz draws in a child process, so that a fault of its own in a layout that it cannot
// route is a message of ours and not an abort of vemoc.
bool DrawInChild(const std::string& dot, const char* format, std::string* out, std::string* error) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    *error = std::string("cannot start Graphviz: ") + std::strerror(errno);
    return false;
  }
  // Graphviz's plugins and the fonts are loaded once here, on a graph too small to fault, and
  // not again in every child.
  static const bool warm = [] {
    Agraph_t* g = agmemread("digraph { a [label=\"\xE3\x81\x82\"] }");
    if (g == nullptr) return false;
    if (gvLayout(Context(), g, "dot") == 0) {
      char* data = nullptr;
      unsigned int length = 0;
      if (gvRenderData(Context(), g, "svg", &data, &length) == 0 && data != nullptr)
        gvFreeRenderData(data);
      gvFreeLayout(Context(), g);
    }
    agclose(g);
    return true;
  }();
  (void)warm;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    *error = std::string("cannot start Graphviz: ") + std::strerror(errno);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return false;
  }
  if (child == 0) {
    close(pipe_fds[0]);
    _exit(DrawTo(pipe_fds[1], dot, format));  // no exit handlers of the parent's
  }
  close(pipe_fds[1]);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    *error =
        std::string("Graphviz failed while drawing the map (") + strsignal(WTERMSIG(status)) + ")";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = WIFEXITED(status) && WEXITSTATUS(status) == kNoLayout
                 ? "Graphviz could not lay out the map"
                 : std::string("Graphviz cannot draw ") + format;
    return false;
  }
  *out = std::move(bytes);
  return true;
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
  return DrawInChild(dot, format == MapFormat::Svg ? "svg" : "png:cairo", out, error);
}

}  // namespace vemo
