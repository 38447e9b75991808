#include "problems/problems.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/cp932.h"
#include "base/material.h"
#include "base/textfile.h"
#include "base/tr.h"
#include "model/numtext.h"
#include "model/paths.h"
#include "rules/rules.h"

namespace vemo {

namespace {

std::string Shown(const FilePath& p) { return Cp932ToShown(FullPath(p)); }

std::string Place(int scene, int zone, SlotNames names) {
  const std::string n = NumberText(scene);
  if (zone < 0) return Tr("シーン%1", {n});
  if (names == SlotNames::Conditions && zone == ZONE_ON_ENTRY)
    return Tr("シーン%1 入ったとき", {n});
  if (names == SlotNames::Conditions && zone == ZONE_TIMER)
    return Tr("シーン%1 時間が経ったとき", {n});
  return Tr("シーン%1 ゾーン%2", {n, NumberText(zone)});
}

class Finder {
 public:
  Finder(const SceneArray& scenes, const ScenarioSettings& settings, const FileProbe& probe,
         SlotNames names)
      : scenes_(scenes), settings_(settings), probe_(probe), names_(names) {}

  std::vector<Problem> Run() {
    const FilePath* sounds[] = {&settings_.ZoneSound, &settings_.OutOfZoneSound};
    const char* sound_names[] = {VEMO_TR_NOOP("ゾーン内のクリック音"),
                                 VEMO_TR_NOOP("ゾーン外のクリック音")};
    for (int i = 0; i < 2; ++i)
      if (!sounds[i]->Name.empty())
        CheckFile(0, -1, sound_names[i], *sounds[i], KIND_WAVE, VEMO_TR_NOOP("WAVEファイル"));

    if (scenes_[1].Picture.Name.empty())
      Add(1, -1, Tr("画像がないため、Miralが生成できません。"), ProblemKind::NoStartPicture);

    const auto reached = ReachableScenes(scenes_);
    for (int16_t n = 1; n <= MAX_SCENE; ++n) {
      const Scene& scene = scenes_[n];
      if (scene.Picture.Name.empty()) continue;
      CheckFile(n, -1, VEMO_TR_NOOP("画像"), scene.Picture, KIND_BITMAP,
                VEMO_TR_NOOP("ビットマップ"));
      if (!reached[n] && n != 1)
        Add(n, -1, Tr("シーン 1からどのジャンプでも来られません。"), ProblemKind::Unreachable);
      for (int16_t k = 0; k <= MAX_ZONE; ++k) CheckSlot(n, k, scene.Zones[k]);
    }
    if (settings_.NoPath != 0) FindSameNames();
    return std::move(out_);
  }

 private:
  void Add(int16_t scene, int16_t zone, const std::string& text, ProblemKind kind) {
    const std::string where = scene == 0 ? Tr("設定") : Place(scene, zone, names_);
    out_.push_back({scene, zone, where + ": " + text, kind});
  }

  // A material that should exist on disk and be of the given kind.
  void CheckFile(int16_t scene, int16_t zone, const char* what, const FilePath& p, int16_t kind,
                 const char* kind_name) {
    const std::string w = Tr(what);
    if (p.Name.empty()) {
      Add(scene, zone, Tr("%1が指定されていません。", {w}), ProblemKind::NoMaterial);
      return;
    }
    const bool kind_named = MaterialKind(p.Name) == kind;
    if (!kind_named)
      Add(scene, zone, Tr("%1が%2ではありません: %3", {w, Tr(kind_name), Shown(p)}),
          ProblemKind::WrongKindName);
    const FileState state = Probe(FullPath(p));
    switch (state.Is) {
      case FileState::Missing:
        Add(scene, zone, Tr("%1が見つかりません: %2", {w, Shown(p)}), ProblemKind::MissingFile);
        break;
      case FileState::NotRegular:
        Add(scene, zone, Tr("%1が通常のファイルではありません: %2", {w, Shown(p)}),
            ProblemKind::NotRegularFile);
        break;
      case FileState::HoldsMidi:
        // Named as a WAVE file, it is a MIDI file, which the WAVE player refuses.
        if (kind_named && kind == KIND_WAVE)
          Add(scene, zone, Tr("%1がWAVEファイルではなくMIDIファイルです: %2", {w, Shown(p)}),
              ProblemKind::OtherSoundKind);
        break;
      case FileState::HoldsWave:
        if (kind_named && kind == KIND_MIDI)
          Add(scene, zone, Tr("%1がMIDIファイルではなくWAVEファイルです: %2", {w, Shown(p)}),
              ProblemKind::OtherSoundKind);
        break;
      case FileState::Unknown:
      case FileState::Unreadable:
      case FileState::Regular:
        break;
    }
    if (const SoundFault fault = Refusal(state, kind, kind_named); fault != SoundFault::None)
      Add(scene, zone, Tr("%1を使えません: %2 (%3)", {w, Shown(p), SoundFaultText(fault)}),
          ProblemKind::Unusable);
  }

  // Why the test play and publishing refuse the file of a slot of the kind, in the order the
  // test play asks; None where a line above already says it, or nothing is known.
  static SoundFault Refusal(const FileState& state, int16_t kind, bool kind_named) {
    if (state.Is == FileState::Unknown || state.Is == FileState::Missing ||
        state.Is == FileState::NotRegular)
      return SoundFault::None;
    const Material material = kind == KIND_WAVE   ? Material::Wave
                              : kind == KIND_MIDI ? Material::Midi
                                                  : Material::Bitmap;
    if (state.Bytes > MaxMaterialBytes(material)) return SoundFault::TooLarge;
    if (state.Is == FileState::Unreadable) return SoundFault::Unreadable;
    // A file of the other sound kind has its line above; one named as another kind, too.
    if (kind == KIND_WAVE && state.Is == FileState::HoldsWave) return state.Contents;
    if (kind == KIND_MIDI && state.Is == FileState::HoldsMidi) return state.Contents;
    if (kind_named && state.Is == FileState::Regular)
      return kind == KIND_WAVE   ? SoundFault::NotWave
             : kind == KIND_MIDI ? SoundFault::NotMidi
                                 : SoundFault::None;
    return SoundFault::None;
  }

  // A file named in many slots is looked at once.
  FileState Probe(const std::string& path) {
    auto [known, added] = probed_.try_emplace(path);
    if (added) known->second = probe_(path);
    return known->second;
  }

  void CheckSlot(int16_t n, int16_t k, const Zone& z) {
    if (z.Command == CMD_NONE) return;
    switch (z.Command) {
      case CMD_JUMP:
        if (!IsValidJumpTarget(scenes_, z.Jump))
          Add(n, k, Tr("ジャンプ先のシーン%1がありません。", {NumberText(z.Jump)}),
              ProblemKind::NoJumpTarget);
        break;
      case CMD_MIDI:
        CheckFile(n, k, VEMO_TR_NOOP("素材"), z.Material, KIND_MIDI, VEMO_TR_NOOP("MIDIファイル"));
        break;
      case CMD_WAVE:
        CheckFile(n, k, VEMO_TR_NOOP("素材"), z.Material, KIND_WAVE, VEMO_TR_NOOP("WAVEファイル"));
        break;
      case CMD_END:
        break;
      default:
        Add(n, k, Tr("コマンド番号%1が 0 から 4 の範囲にありません。", {NumberText(z.Command)}),
            ProblemKind::BadCommand);
    }
    if (k >= 1 && k <= 10 && !(z.X1 < z.X2 && z.Y1 < z.Y2))
      Add(n, k, Tr("クリックする矩形が空です。"), ProblemKind::EmptyZone);
    if (k == ZONE_TIMER && (z.X1 < 1 || z.X1 > 600))
      Add(n, k, Tr("待ち時間の値%1が 1 から 600 の範囲にありません。", {NumberText(z.X1)}),
          ProblemKind::WaitOutOfRange);
    if (k >= 1 && k <= 10) CheckCovered(n, k);
  }

  // A click runs the zones under it in slot order until one leaves the scene, so a zone that
  // lies wholly under earlier zones that leave is never reached, by mouse or keyboard.
  void CheckCovered(int16_t n, int16_t k) {
    const Scene& scene = scenes_[n];
    const Zone& z = scene.Zones[k];
    if (z.Command == CMD_NONE || !(z.X1 < z.X2 && z.Y1 < z.Y2)) return;
    std::vector<int16_t> over;
    for (int16_t j = 1; j < k; ++j) {
      const Zone& e = scene.Zones[j];
      const bool leaves =
          e.Command == CMD_END || (e.Command == CMD_JUMP && IsValidJumpTarget(scenes_, e.Jump));
      if (leaves && e.X1 < z.X2 && z.X1 < e.X2 && e.Y1 < z.Y2 && z.Y1 < e.Y2) over.push_back(j);
    }
    if (over.empty()) return;
    // The earlier zones' edges cut the zone into cells that each lie wholly inside or outside
    // every one of them: the zone is covered when every cell is.
    std::vector<int> xs = {z.X1, z.X2}, ys = {z.Y1, z.Y2};
    for (int16_t j : over) {
      const Zone& e = scene.Zones[j];
      for (int x : {e.X1, e.X2})
        if (z.X1 < x && x < z.X2) xs.push_back(x);
      for (int y : {e.Y1, e.Y2})
        if (z.Y1 < y && y < z.Y2) ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (std::size_t a = 0; a + 1 < xs.size(); ++a) {
      for (std::size_t b = 0; b + 1 < ys.size(); ++b) {
        if (xs[a] == xs[a + 1] || ys[b] == ys[b + 1]) continue;
        bool inside = false;
        for (int16_t j : over) {
          const Zone& e = scene.Zones[j];
          inside =
              inside || (e.X1 <= xs[a] && xs[a + 1] <= e.X2 && e.Y1 <= ys[b] && ys[b + 1] <= e.Y2);
        }
        if (!inside) return;
      }
    }
    // The list is built inside the sentence's template, so that a language orders it its way.
    std::string names = NumberText(over.front());
    for (std::size_t i = 1; i < over.size(); ++i)
      names = Tr("%1とゾーン%2", {names, NumberText(over[i])});
    Add(n, k, Tr("ゾーン%1に覆われていて、クリックできません。", {names}),
        ProblemKind::CoveredZone);
  }

  // A material as the script names it, where it is named first.
  struct Use {
    int16_t Scene, Zone;
    const char* What;
    const FilePath* File;
  };

  // Without paths the script names a material by its name alone; the run time finds files with
  // the case rules of its own system, so "PIC.BMP" and "pic.bmp" are one name to it.
  void FindSameNames() {
    std::vector<Use> uses;
    bool zone_sound = false, any_scene = false;
    for (int16_t n = 1; n <= MAX_SCENE; ++n) {
      const Scene& scene = scenes_[n];
      if (scene.Picture.Name.empty()) continue;  // no function in the script
      any_scene = true;
      uses.push_back({n, -1, VEMO_TR_NOOP("画像"), &scene.Picture});
      for (int16_t k = 0; k <= MAX_ZONE; ++k) {
        const Zone& z = scene.Zones[k];
        if ((z.Command == CMD_MIDI || z.Command == CMD_WAVE) && !z.Material.Name.empty())
          uses.push_back({n, k, VEMO_TR_NOOP("素材"), &z.Material});
        // The zone sound sounds before every click-zone command but a WAVE file.
        if (k >= 1 && k <= 10 && z.Command != CMD_NONE && z.Command != CMD_WAVE) zone_sound = true;
      }
    }
    if (!any_scene) return;
    std::vector<Use> all;
    if (zone_sound && !settings_.ZoneSound.Name.empty())
      all.push_back({0, -1, VEMO_TR_NOOP("ゾーン内のクリック音"), &settings_.ZoneSound});
    if (!settings_.OutOfZoneSound.Name.empty())
      all.push_back({0, -1, VEMO_TR_NOOP("ゾーン外のクリック音"), &settings_.OutOfZoneSound});
    all.insert(all.end(), uses.begin(), uses.end());

    // The distinct files of each name, in the order they are first named.
    std::map<std::string, std::vector<const Use*>> files;
    for (const Use& use : all) {
      std::vector<const Use*>& named = files[AsciiLower(use.File->Name)];
      bool known = false;
      for (const Use* before : named) known = known || SameFile(*before->File, *use.File);
      if (known) continue;
      if (!named.empty()) {
        const Use& first = *named.front();
        const std::string first_place =
            first.Scene == 0 ? Tr("設定") : Place(first.Scene, first.Zone, names_);
        Add(use.Scene, use.Zone,
            Tr("パスを書かない設定では、%1 %2 は%3の%4 %5 と同じ %6 "
               "と書かれ、別のフォルダの同じ名前の"
               "ファイルと区別できません。",
               {Tr(use.What), Shown(*use.File), first_place, Tr(first.What), Shown(*first.File),
                Cp932ToShown(use.File->Name)}),
            ProblemKind::SameName);
      }
      named.push_back(&use);
    }
  }

  // Windows folders name one file in any case; native ones are this system's, case kept.
  static bool SameFile(const FilePath& a, const FilePath& b) {
    // Two native files that differ only in case are different here but share one key above, so
    // they are reported as a clash.
    const std::string fa = FullPath(a), fb = FullPath(b);
    if (fa == fb) return true;
    return IsWindowsFolder(a.Dir) && IsWindowsFolder(b.Dir) && AsciiLower(fa) == AsciiLower(fb);
  }

  const SceneArray& scenes_;
  const ScenarioSettings& settings_;
  const FileProbe& probe_;
  const SlotNames names_;
  std::unordered_map<std::string, FileState> probed_;
  std::vector<Problem> out_;
};

// Where a bitmap's size and a WAVE's format are: enough for nearly every file, so that a longer
// read is for the rare WAVE whose data chunk lies further.
constexpr long long kProbeHead = 8 << 10;

// Reading a song costs little, timing its notes about a millisecond: the list of problems asks
// again each time the author comes back to the editor, so verdicts are kept by what the file
// holds, never by its times.
SoundFault CheckMidiKept(std::string_view bytes) {
  // Never destroyed: a worker looking at a file on a hung disk may outlive the program's end.
  static auto* mutex = new std::mutex;
  static auto* kept = new std::map<std::pair<std::size_t, std::size_t>, SoundFault>;
  const std::pair key{bytes.size(), std::hash<std::string_view>{}(bytes)};
  {
    std::lock_guard lock(*mutex);
    if (auto known = kept->find(key); known != kept->end()) return known->second;
  }
  const SoundFault fault = CheckMidi(bytes);
  std::lock_guard lock(*mutex);
  if (kept->size() >= 8192) kept->clear();
  kept->emplace(key, fault);
  return fault;
}

SoundFault CheckMidiFile(const std::string& native, std::string_view head, long long size) {
  if (size > MAX_MIDI_BYTES) return SoundFault::None;  // too large for its slot, read no further
  if (size <= static_cast<long long>(head.size())) return CheckMidiKept(head);
  std::string whole, error;
  // A file changed while it was looked at is told of at the next look.
  return ReadNativeMaterial(native, Material::Midi, &whole, &error) ? CheckMidiKept(whole)
                                                                    : SoundFault::None;
}

SoundFault CheckWaveFile(const std::string& native, const std::string& head, long long size) {
  SoundFault fault = CheckWaveHead(head, size);
  if (fault != SoundFault::Damaged || size <= static_cast<long long>(head.size())) return fault;
  // The head was too short to tell: look as far as a streaming reader does.
  std::string longer, error;
  if (ReadNativeFileHead(native, &longer, &error, std::numeric_limits<long long>::max(),
                         WAVE_HEAD_BYTES))
    fault = CheckWaveHead(longer, size);
  return fault;
}

}  // namespace

const char* ProblemKindCode(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::Damaged:
      return "damaged-file";
    case ProblemKind::NoStartPicture:
      return "no-start-picture";
    case ProblemKind::Unreachable:
      return "unreachable-scene";
    case ProblemKind::NoMaterial:
      return "no-material";
    case ProblemKind::WrongKindName:
      return "wrong-kind-name";
    case ProblemKind::MissingFile:
      return "missing-file";
    case ProblemKind::NotRegularFile:
      return "not-regular-file";
    case ProblemKind::OtherSoundKind:
      return "other-sound-kind";
    case ProblemKind::Unusable:
      return "unusable-material";
    case ProblemKind::NoJumpTarget:
      return "no-jump-target";
    case ProblemKind::BadCommand:
      return "bad-command";
    case ProblemKind::EmptyZone:
      return "empty-zone";
    case ProblemKind::WaitOutOfRange:
      return "wait-out-of-range";
    case ProblemKind::CoveredZone:
      return "covered-zone";
    case ProblemKind::SameName:
      return "same-name";
  }
  return "unknown";
}

FileState ProbeMaterialFile(const std::string& cp932_path) {
  std::string native;
  struct stat st;
  if (!NativePath(cp932_path, &native) || ::stat(native.c_str(), &st) != 0)
    return FileState::Missing;
  if (!S_ISREG(st.st_mode)) return FileState::NotRegular;
  const long long size = st.st_size;
  std::string head, error;
  // Of any size: how large a file may be is its slot's to say.
  if (!ReadNativeFileHead(native, &head, &error, std::numeric_limits<long long>::max(), kProbeHead))
    return {FileState::Unreadable, size};
  const std::string_view h(head);
  if (h.starts_with("MThd")) return {FileState::HoldsMidi, size, CheckMidiFile(native, h, size)};
  if (h.size() >= 12 && h.starts_with("RIFF") && h.substr(8, 4) == "WAVE")
    return {FileState::HoldsWave, size, CheckWaveFile(native, head, size)};
  return {FileState::Regular, size};
}

std::vector<Problem> FindProblems(const SceneArray& scenes, const ScenarioSettings& settings,
                                  const FileProbe& probe, SlotNames names) {
  return Finder(scenes, settings, probe, names).Run();
}

}  // namespace vemo
