#include "model/project.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

#include "base/cp932.h"
#include "base/prompts.h"
#include "base/textfile.h"
#include "base/tr.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "model/scenario.h"
#include "model/stored.h"

namespace vemo {

namespace {

const char kCrLf[] = "\r\n";

std::string Utf8(std::string_view cp932) { return Cp932ToShown(cp932); }

std::string Digits(long value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

// The hot loop of the reader: two memchr scans beat one find_first_of (a memchr per character).
bool HasLineBreak(std::string_view s) {
  return std::memchr(s.data(), '\r', s.size()) || std::memchr(s.data(), '\n', s.size());
}

// Names the first text that a project file cannot hold (what the loader would refuse), or
// returns empty.
std::string UnrepresentableField() {
  auto path_ok = [](const FilePath& p) { return IsHoldablePath(p); };
  if (!IsHoldableText(gSettings.Title)) return Tr("タイトル");
  if (!IsHoldableText(gSettings.Creator)) return Tr("作成者");
  if (!IsHoldableText(gSettings.Comment)) return Tr("コメント");
  if (!path_ok(gSettings.ZoneSound)) return Tr("ゾーン内のクリック音");
  if (!path_ok(gSettings.OutOfZoneSound)) return Tr("ゾーン外のクリック音");
  for (int n = 1; n <= MAX_SCENE; ++n) {
    const Scene& scene = gScenes[n];
    if (scene.Picture.Name.empty()) continue;
    if (!path_ok(scene.Picture)) return Tr("シーン%1の画像", {NumberText(n)});
    for (int k = 0; k <= MAX_ZONE; ++k)
      if (scene.Zones[k].Command != CMD_NONE && !path_ok(scene.Zones[k].Material))
        return Tr("シーン%1のゾーン%2の素材", {NumberText(n), NumberText(k)});
  }
  return {};
}

}  // namespace

namespace {

void AppendScene(const Scene& scene, int16_t n, int16_t twips_x, int16_t twips_y,
                 std::string& out) {
  out += PrintForm(n);
  out += ',';
  out += QuotedPathPair(scene.Picture);
  out += kCrLf;
  for (int k = 0; k <= MAX_ZONE; ++k) {
    const Zone& zone = scene.Zones[k];
    if (zone.Command == CMD_NONE) continue;
    out += PrintForm(-k);
    out += ',';
    out += PrintForm(zone.Command);
    out += ',';
    out += QuotedPathPair(zone.Material);
    out += ',';
    out += PrintForm(static_cast<double>(zone.X1) / twips_x);
    out += ',';
    out += PrintForm(static_cast<double>(zone.Y1) / twips_y);
    out += ',';
    out += PrintForm(static_cast<double>(zone.X2) / twips_x);
    out += ',';
    out += PrintForm(static_cast<double>(zone.Y2) / twips_y);
    out += ',';
    out += PrintForm(zone.Jump);
    out += kCrLf;
  }
}

}  // namespace

void SaveScene(int16_t n, std::string& out) {
  AppendScene(gScenes[n], n, gTwipsPerPixelX, gTwipsPerPixelY, out);
}

std::string ProjectText() {
  return ProjectText(gSettings, gScenes, gTwipsPerPixelX, gTwipsPerPixelY);
}

std::string ProjectText(const ScenarioSettings& settings, const SceneArray& scenes, int16_t twips_x,
                        int16_t twips_y) {
  std::string out;
  out.reserve(4096);
  out += PROJECT_FIRST_LINE;
  out += kCrLf;
  for (const std::string* text : {&settings.Title, &settings.Creator, &settings.Comment}) {
    out += Quote(*text);
    out += kCrLf;
  }
  out += PrintForm(settings.NoPath);
  out += kCrLf;
  out += QuotedPathPair(settings.ZoneSound);
  out += kCrLf;
  out += QuotedPathPair(settings.OutOfZoneSound);
  out += kCrLf;
  for (int16_t n = 1; n <= MAX_SCENE; ++n)
    if (!scenes[n].Picture.Name.empty()) AppendScene(scenes[n], n, twips_x, twips_y, out);
  out += PrintForm(9999);
  out += kCrLf;
  return out;
}

namespace {

KnownFile& Known() {
  static KnownFile known;
  return known;
}

}  // namespace

KnownFile KnownProjectFile() { return Known(); }
void SetKnownProjectFile(const KnownFile& known) { Known() = known; }

bool ProjectFileChangedOnDisk() {
  const std::string path = FullPath(gCurFile);
  if (path != Known().path) return false;
  FileIdentity now = IdentifyFile(path);
  return now.regular && now != Known().identity;
}

bool IsProjectFile(const std::string& path) {
  const std::string project = FullPath(gCurFile);
  return !project.empty() && SameFile(path, project);
}

Report SaveProject() {
  Report report;
  std::string path = FullPath(gCurFile);
  std::string field = UnrepresentableField();
  if (!field.empty()) {
    report.ok = false;
    report.Say(Tr("%1に二重引用符か改行が含まれているため、保存できません。（制御文字と CP932 "
                  "にない文字も書けません）",
                  {field}) +
                   "\n" + Utf8(path),
               VEMO_TITLE);
    return report;
  }
  std::string error;
  bool links_broken = false;
  FileIdentity written;
  if (!ReplaceFile(path, ProjectText(), &error, &links_broken, &written)) {
    report.ok = false;
    report.Say(Tr("ファイルを保存できませんでした。") + "\n" + Utf8(path) + "\n" + error,
               VEMO_TITLE);
    return report;
  }
  Known() = {path, written};
  if (links_broken)
    report.Say(
        Tr("保存したファイルには別の名前（ハードリンク）がありました。その名前では古い内容のままで"
           "す。") +
            "\n" + Utf8(path),
        VEMO_TITLE, Icon::Information);
  return report;
}

namespace {

// Reads the fields of a project file by the sequential text-file rules.
class FieldReader {
 public:
  explicit FieldReader(std::string_view data) : data_(data) {}

  int line() const { return line_; }
  const std::string& problem() const { return problem_; }
  int problem_line() const { return problem_line_; }

  // At the end of the data the value is empty and the result false.
  bool ReadString(std::string* value) {
    while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
    if (pos_ >= data_.size()) return Fail(Tr("終わりの印 (9999) の前でファイルが終わっています。"));
    int start_line = line_;
    if (data_[pos_] == '"') {
      std::size_t close = data_.find('"', pos_ + 1);
      if (close == std::string_view::npos) {
        pos_ = data_.size();
        return Fail(Tr("閉じる二重引用符がないまま、ファイルが終わっています。"));
      }
      std::string_view text = data_.substr(pos_ + 1, close - pos_ - 1);
      pos_ = close + 1;
      // Compared in place: the folder that repeats from line to line is copied once, from here.
      if (text == last_checked_) {
        *value = last_checked_;
        while (pos_ < data_.size() && data_[pos_] != ',' && !AtLineEnd()) ++pos_;
        SkipSeparator();
        return true;
      }
      if (HasLineBreak(text)) {
        problem_line_ = start_line;
        problem_ = Tr("文字列の中に改行があります。");
        return false;
      }
      value->assign(text);
      while (pos_ < data_.size() && data_[pos_] != ',' && !AtLineEnd()) ++pos_;
    } else {
      std::size_t begin = pos_;
      while (pos_ < data_.size() && data_[pos_] != ',' && !AtLineEnd()) ++pos_;
      *value = std::string(data_.substr(begin, pos_ - begin));
      if (value->find('"') != std::string::npos)
        return Fail(Tr("文字列の中に二重引用符があります。"));
    }
    // Long folders repeat from line to line; one that was checked needs no second walk.
    if (*value != last_checked_) {
      if (!IsHoldableText(*value)) {
        problem_line_ = start_line;
        problem_ = Tr("文字列の中に%1があります。", {TextFault(*value)});
        return false;
      }
      if (value->size() > 32) last_checked_ = *value;
    }
    SkipSeparator();
    return true;
  }

  bool ReadNumber(double* value) {
    while (pos_ < data_.size() && (data_[pos_] == ' ' || AtLineEnd())) {
      if (AtLineEnd())
        SkipLineEnd();
      else
        ++pos_;
    }
    if (pos_ >= data_.size()) return Fail(Tr("終わりの印 (9999) の前でファイルが終わっています。"));
    std::size_t begin = pos_;
    number_line_ = line_;
    if (ReadWholeNumber(value)) return true;
    while (pos_ < data_.size() && data_[pos_] != ' ' && data_[pos_] != ',' && !AtLineEnd()) ++pos_;
    std::string_view token = data_.substr(begin, pos_ - begin);
    number_token_ = token;
    while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
    bool separated = pos_ >= data_.size() || data_[pos_] == ',' || AtLineEnd();
    if (!ParseNumber(token, value) || !separated) {
      pos_ = begin;
      return Fail(Tr("数値のはずの所に「%1」があります。", {Shown(data_.substr(begin))}));
    }
    SkipSeparator();
    return true;
  }

  // The common case in one pass: an optional minus sign and up to nine digits, then a blank, a
  // comma, a line end or the end. Anything else is left to the general reading.
  bool ReadWholeNumber(double* value) {
    const char* p = data_.data() + pos_;
    const char* end = data_.data() + data_.size();
    bool negative = p < end && *p == '-';
    const char* digits = p + negative;
    const char* q = digits;
    long whole = 0;
    while (q < end && q - digits < 9 && *q >= '0' && *q <= '9') whole = whole * 10 + (*q++ - '0');
    if (q == digits || (q < end && *q >= '0' && *q <= '9')) return false;
    const char* after = q;
    while (after < end && *after == ' ') ++after;
    if (after < end && *after != ',' && *after != '\r' && *after != '\n') return false;
    number_token_ = data_.substr(pos_, static_cast<std::size_t>(q - p));
    *value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    whole_ = true;
    pos_ = static_cast<std::size_t>(after - data_.data());
    SkipSeparator();
    return true;
  }

  // A zone line of the scene as the writer writes it, in one pass: the slot, the command, the
  // material, the four coordinates and the jump, each directly followed by its comma, whole
  // numbers, and the line end. Any other line (a scene line, the end marker, fractions, a "."
  // folder, other blanks, line breaks within the record, damage) gives false with nothing
  // consumed, for the reading field by field, which alone reports.
  bool ReadZoneLine(Scene& scene, int factor_x, int factor_y) {
    const char* p = data_.data() + pos_;
    const char* const end = data_.data() + data_.size();
    long slot;
    if (!Digits(p, end, &slot) || slot > 0 || slot < -MAX_ZONE || *p++ != ',') return false;
    Zone* zone = &scene.Zones[-slot];
    if (!WholeField(p, end, 1, &zone->Command) || !QuotedField(p, end, &zone->Material.Dir) ||
        zone->Material.Dir == "." || !QuotedField(p, end, &zone->Material.Name) ||
        !WholeField(p, end, factor_x, &zone->X1) || !WholeField(p, end, factor_y, &zone->Y1) ||
        !WholeField(p, end, factor_x, &zone->X2) || !WholeField(p, end, factor_y, &zone->Y2))
      return false;
    // The jump, then the line end.
    const char* q = p;
    long jump;
    if (!Digits(q, end, &jump) || jump < -32768 || jump > 32767 || (*q != '\r' && *q != '\n'))
      return false;
    zone->Jump = static_cast<int16_t>(jump);
    pos_ = static_cast<std::size_t>(q - data_.data());
    SkipSeparator();
    return true;
  }

  // A number stored as a 16-bit integer: times the factor, rounded, and it must fit.
  bool ReadInt16(int16_t* out, int factor = 1) {
    double value;
    if (!ReadNumber(&value)) return false;
    double scaled = whole_ ? value * factor : StoredToModel(value, factor);
    if (!(scaled >= -32768 && scaled <= 32767))
      return FailAtNumber(Tr("数値「%1」が大きすぎて、読み込めません。", {Shown(number_token_)}));
    *out = static_cast<int16_t>(scaled);
    return true;
  }

  bool ReadPath(FilePath* path, const std::string& own_folder) {
    int dir_line = line_;
    if (!ReadString(&path->Dir) || !ReadString(&path->Name)) return false;
    if (path->Dir == ".") {
      // The folder of the file goes into the model (and the script) in place of ".": it must be
      // text a project file could hold, like any value read from the file.
      if (!IsHoldableText(own_folder))
        return FailAt(Tr("「.」の代わりになるこのファイルのフォルダー名に%1があります。",
                         {TextFault(own_folder)}),
                      dir_line);
      path->Dir = own_folder;
    }
    return true;
  }

  // A number as the messages show it: short, and as written when it is not a plain value.
  std::string NumberShown(double n) const {
    if (std::isfinite(n) && std::fabs(n) < 1e9) return NumberText(n);
    return std::string(1, ' ').append(Shown(number_token_));
  }

  bool Fail(const std::string& problem) { return FailAt(problem, line_); }
  // For a problem with the number just read, whose line end may already be consumed.
  bool FailAtNumber(const std::string& problem) { return FailAt(problem, number_line_); }

 private:
  // A number as the writer writes it: a blank or a minus sign, one to nine digits and a blank.
  static bool Digits(const char*& at, const char* end, long* value) {
    const char* p = at;
    if (end - p < 12) return false;  // room for the longest, so no look below needs a bound
    const bool negative = *p == '-';
    if (!negative && *p != ' ') return false;
    const char* digits = ++p;
    long whole = 0;
    while (p - digits < 9 && static_cast<unsigned char>(*p - '0') < 10)
      whole = whole * 10 + (*p++ - '0');
    if (p == digits || *p != ' ') return false;
    *value = negative ? -whole : whole;
    at = p + 1;
    return true;
  }

  // Such a number directly followed by its comma; times the factor it must fit the field.
  static bool WholeField(const char*& p, const char* end, int factor, int16_t* out) {
    long value;
    if (!Digits(p, end, &value) || *p != ',') return false;
    ++p;
    value *= factor;
    if (value < -32768 || value > 32767) return false;
    *out = static_cast<int16_t>(value);
    return true;
  }

  // A quoted text directly followed by its comma, holdable as the file's text.
  bool QuotedField(const char*& p, const char* end, std::string* value) {
    if (p >= end || *p != '"') return false;
    const char* open = p + 1;
    const std::size_t room = static_cast<std::size_t>(end - open);
    // The folder that repeats from line to line is compared in place, and needs no other look.
    const std::size_t last = last_checked_.size();
    if (last != 0 && room > last + 1 && open[last] == '"' && open[last + 1] == ',' &&
        std::memcmp(open, last_checked_.data(), last) == 0) {
      *value = last_checked_;
      p = open + last + 2;
      return true;
    }
    const auto* close = static_cast<const char*>(std::memchr(open, '"', room));
    if (!close || close + 1 >= end || close[1] != ',') return false;
    std::string_view text(open, static_cast<std::size_t>(close - open));
    if (!IsHoldableText(text)) return false;
    value->assign(text);
    if (text.size() > 32) last_checked_ = *value;
    p = close + 2;
    return true;
  }

  bool FailAt(const std::string& problem, int line) {
    if (problem_.empty()) {
      problem_ = problem;
      problem_line_ = line;
    }
    return false;
  }

  bool AtLineEnd() const { return data_[pos_] == '\r' || data_[pos_] == '\n'; }

  void SkipLineEnd() {
    if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
  }

  void SkipSeparator() {
    if (pos_ >= data_.size()) return;
    if (data_[pos_] == ',')
      ++pos_;
    else if (AtLineEnd())
      SkipLineEnd();
  }

  // File text quoted in a message: the first characters of its line only, controls escaped, so
  // that a token of megabytes gives a short message.
  static std::string Shown(std::string_view raw) {
    std::size_t end = std::min(raw.find_first_of("\r\n"), raw.size());
    std::size_t cut = 0;
    for (int chars = 0; cut < end && chars < kShownChars; ++chars) cut += Cp932CharSize(raw, cut);
    cut = std::min(cut, end);
    return Cp932ToShown(raw.substr(0, cut)) + (cut < end ? "…" : "");
  }

  // What makes a text unholdable, for the messages.
  static std::string TextFault(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += Cp932CharSize(text, i)) {
      if (text[i] == '"') return Tr("二重引用符");
      if (text[i] == '\r' || text[i] == '\n') return Tr("改行");
      if (static_cast<unsigned char>(text[i]) < 0x20) return Tr("制御文字");
    }
    return Tr("CP932 の文字でないバイト");
  }

  static constexpr int kShownChars = 24;

  // Decimal numbers as the print form writes them, with an optional sign and exponent.
  bool ParseNumber(std::string_view token, double* value) {
    whole_ = false;
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    std::string_view body = token.substr(i);
    std::size_t j = 0, digits = 0;
    while (j < body.size() && body[j] >= '0' && body[j] <= '9') ++j, ++digits;
    if (j < body.size() && body[j] == '.') {
      ++j;
      while (j < body.size() && body[j] >= '0' && body[j] <= '9') ++j, ++digits;
    }
    if (digits == 0) return false;
    if (j < body.size() && (body[j] == 'e' || body[j] == 'E')) {
      std::size_t k = j + 1;
      if (k < body.size() && (body[k] == '+' || body[k] == '-')) ++k;
      std::size_t exp_digits = 0;
      while (k < body.size() && body[k] >= '0' && body[k] <= '9') ++k, ++exp_digits;
      if (exp_digits == 0) return false;
      j = k;
    }
    if (j != body.size()) return false;
    if (j == digits && digits <= 9) {
      // Plain whole numbers, nearly every field of a project file.
      long whole = 0;
      for (char c : body) whole = whole * 10 + (c - '0');
      *value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
      whole_ = true;
      return true;
    }
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), *value);
    if (ec == std::errc::result_out_of_range) {
      // Too small is zero once rounded; too large either way the range check reports.
      *value = DecimalExponent(body) < 0 ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc() || end != body.data() + body.size()) {
      return false;
    }
    if (negative) *value = -*value;
    return true;
  }

  // The power of ten of the first significant digit of a well-formed decimal, saturated.
  static long DecimalExponent(std::string_view body) {
    std::size_t mantissa_end = std::min(body.find_first_of("eE"), body.size());
    std::size_t point = std::min(body.find('.'), mantissa_end);
    long exponent = 0;
    if (mantissa_end < body.size()) {
      std::size_t k = mantissa_end + 1;
      bool negative = body[k] == '-';
      if (body[k] == '+' || body[k] == '-') ++k;
      for (; k < body.size(); ++k) exponent = std::min(exponent * 10 + (body[k] - '0'), 1L << 40);
      if (negative) exponent = -exponent;
    }
    std::size_t first = body.find_first_of("123456789");
    if (first == std::string_view::npos || first >= mantissa_end) return LONG_MIN;
    long place =
        first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
    return exponent + place;
  }

  std::string_view data_;
  std::size_t pos_ = 0;
  std::string last_checked_;
  int line_ = 1;
  std::string problem_;
  int problem_line_ = 0;
  int number_line_ = 0;
  std::string_view number_token_;
  bool whole_ = false;  // the number just read had no fraction, so it needs no rounding

 public:
  bool LastNumberWasWhole() const { return whole_; }
};

// A hand-made file may hold a scene without a picture name or a slot with command 0. Both count as
// empty and would vanish on the next save; clearing them now keeps the loaded model equal to
// what a save and reload gives.
void DropWhatASaveWouldDrop() {
  for (int n = 1; n <= MAX_SCENE; ++n) {
    Scene& scene = gScenes[n];
    if (scene.Picture.Name.empty()) {
      scene = Scene{};
      continue;
    }
    for (Zone& zone : scene.Zones)
      if (zone.Command == CMD_NONE) zone = Zone{};
  }
}

// Fills the model from the fields; false at the first damage.
bool ReadModel(FieldReader& in, const std::string& own_folder) {
  if (!in.ReadString(&gSettings.Title) || !in.ReadString(&gSettings.Creator) ||
      !in.ReadString(&gSettings.Comment) || !in.ReadInt16(&gSettings.NoPath) ||
      !in.ReadPath(&gSettings.ZoneSound, own_folder) ||
      !in.ReadPath(&gSettings.OutOfZoneSound, own_folder))
    return false;
  int scene = 0;
  while (true) {
    if (scene != 0 && in.ReadZoneLine(gScenes[scene], gTwipsPerPixelX, gTwipsPerPixelY)) continue;
    double number;
    if (!in.ReadNumber(&number)) return false;
    double n = in.LastNumberWasWhole() ? number : RoundHalfEven(number);
    if (n == 9999) {
      DropWhatASaveWouldDrop();
      return true;
    }
    if (n > 0) {
      if (n > MAX_SCENE)
        return in.FailAtNumber(
            Tr("シーン番号%1が 1 から 100 の範囲にありません。", {in.NumberShown(n)}));
      scene = static_cast<int>(n);
      if (!in.ReadPath(&gScenes[scene].Picture, own_folder)) return false;
      continue;
    }
    if (-n > MAX_ZONE)
      return in.FailAtNumber(
          Tr("ゾーン番号%1が 0 から 11 の範囲にありません。", {in.NumberShown(-n)}));
    if (scene == 0) return in.FailAtNumber(Tr("シーンの行より前にゾーンの行があります。"));
    Zone& zone = gScenes[scene].Zones[static_cast<int>(-n)];
    if (!in.ReadInt16(&zone.Command) || !in.ReadPath(&zone.Material, own_folder) ||
        !in.ReadInt16(&zone.X1, gTwipsPerPixelX) || !in.ReadInt16(&zone.Y1, gTwipsPerPixelY) ||
        !in.ReadInt16(&zone.X2, gTwipsPerPixelX) || !in.ReadInt16(&zone.Y2, gTwipsPerPixelY) ||
        !in.ReadInt16(&zone.Jump))
      return false;
  }
}

}  // namespace

Report LoadProjectBytes(const std::string& bytes) {
  Report report;
  std::string path = FullPath(gCurFile);
  NewProject();
  FieldReader in(bytes);
  std::string first;
  in.ReadString(&first);
  if (first != PROJECT_FIRST_LINE) {
    gCurFile = FilePath{};
    report.ok = false;
    report.Say(Tr("ｖＥｍｏ用のファイルではありません。"), VEMO_TITLE);
    return report;
  }
  if (!ReadModel(in, gCurFile.Dir)) {
    NewProject();
    gCurFile = FilePath{};
    report.ok = false;
    report.Say(Tr("ファイルが壊れているため、読み込めません。") + "\n" + Utf8(path) + "\n" +
                   Tr("%1行目: %2", {Digits(in.problem_line()), in.problem()}),
               VEMO_TITLE);
  }
  return report;
}

Report LoadProject() {
  std::string path = FullPath(gCurFile);
  std::string bytes, error;
  // Taken before the bytes: a change while they are read then counts as another program's.
  FileIdentity identity = IdentifyFile(path);
  Known() = {};
  if (!ReadWholeFile(path, &bytes, &error)) {
    NewProject();
    gCurFile = FilePath{};
    Report report;
    report.ok = false;
    report.Say(Tr("ファイルを開けませんでした。") + "\n" + Utf8(path) + "\n" + error, VEMO_TITLE);
    return report;
  }
  Report report = LoadProjectBytes(bytes);
  if (report.ok) Known() = {path, identity};
  return report;
}

}  // namespace vemo
