#include "map/layout.h"

#include <gvc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "base/textfile.h"
#include "base/tr.h"
#include "map/dotparts.h"

#if defined(__SANITIZE_ADDRESS__)
// Graphviz measures text through Pango, whose fontconfig patterns outlive the process's end;
// they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace vemo {

namespace {

// Points between the lines of the jumps of different kinds between the same two scenes.
constexpr double kLineGap = 5;

// Exit statuses of the child that draws.
constexpr int kNoLayout = 3;
constexpr int kNotDrawn = 4;

// The longest a child may draw: the full scenario takes well under a second as PNG, so only a
// graph that Graphviz cannot finish gets near it.
std::chrono::milliseconds gDrawLimit = kMapDrawLimit;
bool gChildHangs = false;

GVC_t* Context() {
  // Made once: the first context reads the plugin list, which costs more than a layout.
  static GVC_t* context = [] {
    agseterr(AGERR);
    // Graphviz's own messages are English and never shown: what failed is said in ours.
    agseterrf([](char*) { return 0; });
    return gvContext();
  }();
  return context;
}

// A graph of Graphviz's, closed once, with its layout freed first when it has one.
class GraphHandle {
 public:
  explicit GraphHandle(Agraph_t* graph) : graph_(graph) {}
  GraphHandle(GraphHandle&& other) noexcept
      : graph_(std::exchange(other.graph_, nullptr)), laid_out_(other.laid_out_) {}
  GraphHandle& operator=(GraphHandle&&) = delete;
  ~GraphHandle() {
    if (graph_ == nullptr) return;
    if (laid_out_) gvFreeLayout(Context(), graph_);
    agclose(graph_);
  }
  Agraph_t* get() const { return graph_; }
  bool LayOut() {
    laid_out_ = gvLayout(Context(), graph_, "dot") == 0;
    return laid_out_;
  }

 private:
  Agraph_t* graph_;
  bool laid_out_ = false;
};

// Lays `dot` out and draws it in `format`, the bytes written to `fd`; the exit status of the
// child that does it.
int DrawTo(int fd, const std::string& dot, const char* format) {
  // No GraphHandle: this graph is never freed (see below).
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
    *error = Tr("Graphvizを起動できません: %1", {ReasonText(errno)});
    return false;
  }
  // Nothing of Graphviz runs here before the fork: Pango measures text with worker threads that a
  // child would inherit as waiting but not running, and the child would wait for them forever.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    *error = Tr("Graphvizを起動できません: %1", {ReasonText(errno)});
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return false;
  }
  if (child == 0) {
    close(pipe_fds[0]);
    while (gChildHangs) pause();
    _exit(DrawTo(pipe_fds[1], dot, format));  // no exit handlers of the parent's
  }
  close(pipe_fds[1]);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + gDrawLimit;
  std::string bytes;
  char buffer[65536];
  bool late = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd wait{pipe_fds[0], POLLIN, 0};
    const int ready = left > 0 ? poll(&wait, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      late = true;
      break;
    }
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  // A child that has not finished by the deadline is ended: a graph must not hang vemoc.
  if (late) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (late) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", gDrawLimit.count() / 1000.0);
    *error = Tr("Graphvizが %1 秒以内にマップを描き終えませんでした", {seconds});
    return false;
  }
  if (WIFSIGNALED(status)) {
    *error = Tr("Graphvizがマップを描く途中で異常終了しました (シグナル %1)",
                {std::to_string(WTERMSIG(status))});
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = WIFEXITED(status) && WEXITSTATUS(status) == kNoLayout
                 ? Tr("Graphvizがマップを配置できませんでした")
                 : Tr("Graphvizは %1 を描けません", {format});
    return false;
  }
  *out = std::move(bytes);
  return true;
}

// The map as the editor's graph: a node per scene and per stub, one line for all the kinds of
// jump between the same two scenes (a tenth of the edges for dot when every slot jumps on),
// labels left out.
struct MapGraph {
  GraphHandle graph{agopen(const_cast<char*>("map"), Agdirected, nullptr)};
  std::vector<Agnode_t*> nodes;
  std::vector<std::pair<int16_t, std::size_t>> owners;  // per node: its scene, or a stub's edge
  std::vector<Agedge_t*> lines;
  std::vector<int> line_size;        // drawn edges per line
  std::vector<std::size_t> line_of;  // per drawn edge: its line
  std::vector<int> place;            // per drawn edge: its place among its line's
};

MapGraph BuildGraph(const SceneMap& map, const std::vector<DrawnEdge>& edges) {
  // Built through the API, not read from DOT text: parsing and looking up attributes by name
  // cost Graphviz several times what the layout itself does.
  MapGraph m;
  Agraph_t* g = m.graph.get();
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
  auto set = [](void* object, Agsym_t* symbol, const char* value) {
    agxset(object, symbol, const_cast<char*>(value));
  };

  std::array<Agnode_t*, MAX_SCENE + 1> scenes{};
  for (const MapScene& scene : map.Scenes) {
    const std::string name = NodeId(scene.Number);
    scenes[scene.Number] = agnode(g, const_cast<char*>(name.c_str()), 1);
    m.nodes.push_back(scenes[scene.Number]);
    m.owners.push_back({scene.Number, 0});
  }
  const std::vector<bool> ranking = RankingEdges(map, edges);
  std::map<std::pair<int16_t, int16_t>, std::size_t> line_of_pair;
  m.line_of.resize(edges.size());
  m.place.resize(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const DrawnEdge& edge = edges[i];
    if (edge.Valid) {
      auto [it, added] = line_of_pair.try_emplace({edge.From, edge.To}, m.lines.size());
      if (!added) {
        m.line_of[i] = it->second;
        m.place[i] = m.line_size[it->second]++;
        if (ranking[i]) set(m.lines[it->second], constraint, "true");
        continue;
      }
    }
    Agnode_t* to = edge.Valid ? scenes[edge.To] : nullptr;
    if (to == nullptr) {
      const std::string name = StubId(map.Edges[edge.Jumps.front()]);
      to = agnode(g, const_cast<char*>(name.c_str()), 1);
      set(to, shape, "point");
      set(to, width, kStubSize);
      set(to, height, kStubSize);
      m.nodes.push_back(to);
      m.owners.push_back({0, i});
    }
    Agedge_t* e = agedge(g, scenes[edge.From], to, nullptr, 1);
    if (!ranking[i]) set(e, constraint, "false");
    m.line_of[i] = m.lines.size();
    m.lines.push_back(e);
    m.line_size.push_back(1);
  }
  return m;
}

// The middle of a curve: its middle piece at its half, or the end of the piece before the
// middle when the pieces are even.
MapPoint MiddleOf(const std::vector<MapPoint>& curve) {
  const std::size_t pieces = (curve.size() - 1) / 3;
  if (pieces == 0) return curve.front();
  const MapPoint* p = &curve[(pieces - 1) / 2 * 3];
  const double t = pieces % 2 == 1 ? 0.5 : 1.0;
  const double u = 1 - t;
  auto mix = [&](double a, double b, double c, double d) {
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
  };
  return {mix(p[0].X, p[1].X, p[2].X, p[3].X), mix(p[0].Y, p[1].Y, p[2].Y, p[3].Y)};
}

// Drawn edge `edge` along its line's spline, the `place`th of `count` kinds of jump between two
// scenes: moved across the line's chord so that they run side by side, their labels in rows at
// the middle of the line; in the map's points, y growing downwards.
LaidEdge ReadLine(std::size_t edge, const bezier& bz, const boxf& bb, int place, int count) {
  const double side = place - (count - 1) / 2.0;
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
  line.Edge = edge;
  for (int k = 0; k < bz.size; ++k) line.Curve.push_back(at(bz.list[k]));
  line.Arrow = bz.eflag != 0;
  if (line.Arrow) line.ArrowTip = at(bz.ep);
  std::vector<MapPoint> routed;
  for (int k = 0; k < bz.size; ++k)
    routed.push_back({bz.list[k].x - bb.LL.x, bb.UR.y - bz.list[k].y});
  line.LabelAt = MiddleOf(routed);
  line.LabelRow = place;
  line.LabelRows = count;
  return line;
}

}  // namespace

MapLayout LayOutSceneMap(const SceneMap& map) {
  MapLayout layout;
  layout.Edges = DrawnEdges(map);
  if (map.Scenes.empty()) return layout;
  MapGraph graph = BuildGraph(map, layout.Edges);
  if (!graph.graph.LayOut()) {
    layout.Error = Tr("Graphvizがマップを配置できませんでした");
    return layout;
  }
  const boxf bb = GD_bb(graph.graph.get());
  layout.Width = bb.UR.x - bb.LL.x;
  layout.Height = bb.UR.y - bb.LL.y;
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    Agnode_t* n = graph.nodes[i];
    const pointf c = ND_coord(n);
    layout.Nodes.push_back({graph.owners[i].first,
                            graph.owners[i].second,
                            {c.x - bb.LL.x, bb.UR.y - c.y},
                            ND_width(n) * 72,
                            ND_height(n) * 72});
  }
  for (std::size_t i = 0; i < layout.Edges.size(); ++i) {
    const splines* spl = ED_spl(graph.lines[graph.line_of[i]]);
    if (spl == nullptr || spl->size == 0 || spl->list[0].size < 1) continue;
    layout.Lines.push_back(
        ReadLine(i, spl->list[0], bb, graph.place[i], graph.line_size[graph.line_of[i]]));
  }
  return layout;
}

void SetDrawLimitForTesting(std::chrono::milliseconds limit, bool child_hangs) {
  gDrawLimit = limit;
  gChildHangs = child_hangs;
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
