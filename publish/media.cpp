#include "publish/media.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <lame/lame.h>
#include <omp.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zip.h>

#include <QBuffer>
#include <QImage>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "base/textfile.h"
#include "base/tr.h"
#include "platform/picture.h"
#include "sound/soundfile.h"

namespace vemo {

namespace {

constexpr int kRate = 44100;
// A song longer than this is taken for a damaged file rather than rendered for ever.
constexpr long long kMaxSongFrames = 60LL * 60 * kRate;
// After the last event, voices may ring this long at most.
constexpr long long kMaxTailFrames = 10LL * kRate;
// Below this (about -60 dB) the tail counts as silence.
constexpr float kSilence = 0.001f;

// libsndfile reads and writes through these: a file open for reading (the material) or for
// reading and writing (the output, whose header it goes back to once the sound is written).
struct FileIo {
  int fd = -1;
  sf_count_t at = 0;
};

sf_count_t FileLength(void* user) {
  struct stat st;
  return ::fstat(static_cast<FileIo*>(user)->fd, &st) == 0 ? st.st_size : 0;
}

sf_count_t FileSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<FileIo*>(user);
  sf_count_t to = whence == SEEK_SET   ? offset
                  : whence == SEEK_CUR ? f->at + offset
                                       : FileLength(user) + offset;
  if (to < 0) return -1;
  f->at = to;
  return to;
}

sf_count_t FileRead(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<FileIo*>(user);
  if (count <= 0) return 0;
  for (;;) {
    ssize_t n = ::pread(f->fd, ptr, static_cast<std::size_t>(count), f->at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    f->at += n;
    return n;
  }
}

sf_count_t FileWrite(const void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<FileIo*>(user);
  sf_count_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(f->fd, static_cast<const char*>(ptr) + done,
                         static_cast<std::size_t>(count - done), f->at + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  f->at += done;
  return done;
}

sf_count_t FileTell(void* user) { return static_cast<FileIo*>(user)->at; }

SF_VIRTUAL_IO kFileIo = {FileLength, FileSeek, FileRead, FileWrite, FileTell};

struct SndFile {
  SNDFILE* file = nullptr;
  ~SndFile() {
    if (file) sf_close(file);
  }
};

bool PlaysAsItIs(int format) {
  const int major = format & SF_FORMAT_TYPEMASK, sub = format & SF_FORMAT_SUBMASK;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) return false;
  switch (sub) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return true;
    default:
      return false;
  }
}

// FluidSynth says its faults through a log; the last error is kept for the message, by each
// job for its own song (the log is called on the thread that renders).
// The synthesizer's own messages are English and never shown: what failed is said in ours.
void FluidLog(int, const char*, void*) {}

void QuietFluid() {
  fluid_set_log_function(FLUID_PANIC, FluidLog, nullptr);
  fluid_set_log_function(FLUID_ERR, FluidLog, nullptr);
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

fluid_settings_t* NewSynthSettings() {
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return nullptr;
  fluid_settings_setnum(settings, "synth.sample-rate", kRate);
  // Time comes from the samples rendered, not from the clock: as fast as the processor goes.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  // As loud as the test play's music at its full volume.
  fluid_settings_setnum(settings, "synth.gain", 1.0);
  return settings;
}

uint32_t Be32(std::string_view s, std::size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// The synthesizer's player takes a file of any shape without complaint and plays silence, so
// the frame of a standard MIDI file is checked first: its header and whole track chunks.
bool IsSoundMidi(std::string_view s, std::string* error) {
  if (s.size() >= 12 && s.substr(0, 4) == "RIFF" && s.substr(8, 4) == "RMID") {
    std::size_t at = 12;
    std::string_view data;
    while (at + 8 <= s.size()) {
      const uint32_t size = static_cast<uint32_t>(static_cast<unsigned char>(s[at + 4])) |
                            static_cast<uint32_t>(static_cast<unsigned char>(s[at + 5])) << 8 |
                            static_cast<uint32_t>(static_cast<unsigned char>(s[at + 6])) << 16 |
                            static_cast<uint32_t>(static_cast<unsigned char>(s[at + 7])) << 24;
      if (s.substr(at, 4) == "data") {
        data = s.substr(at + 8, std::min<std::size_t>(size, s.size() - at - 8));
        break;
      }
      at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    s = data;
  }
  if (s.size() < 14 || s.substr(0, 4) != "MThd" || Be32(s, 4) < 6) {
    *error = Tr("MIDIファイルではありません");
    return false;
  }
  const unsigned format = static_cast<unsigned char>(s[8]) << 8 | static_cast<unsigned char>(s[9]);
  const unsigned tracks =
      static_cast<unsigned char>(s[10]) << 8 | static_cast<unsigned char>(s[11]);
  const unsigned division =
      static_cast<unsigned char>(s[12]) << 8 | static_cast<unsigned char>(s[13]);
  if (format > 2 || tracks == 0 || division == 0) {
    *error = Tr("MIDIファイルのヘッダーが壊れています");
    return false;
  }
  std::size_t at = 8 + Be32(s, 4);
  unsigned found = 0;
  while (found < tracks && at + 8 <= s.size()) {
    const uint32_t size = Be32(s, at + 4);
    if (size > s.size() - at - 8) break;
    if (s.substr(at, 4) == "MTrk") ++found;
    at += 8 + size;
  }
  if (found < tracks) {
    *error = Tr("MIDIファイルが途中で切れています");
    return false;
  }
  return true;
}

}  // namespace

// The font is held by a synthesizer that plays nothing; the songs' synthesizers borrow it.
struct BrowserMedia::LoadedFont {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* holder = nullptr;
  fluid_sfont_t* font = nullptr;
  ~LoadedFont() {
    if (holder) delete_fluid_synth(holder);
    if (settings) delete_fluid_settings(settings);
  }
};

BrowserMedia::BrowserMedia() : font_(SoundFont()) {}
BrowserMedia::BrowserMedia(std::string font) : font_(std::move(font)) {}
BrowserMedia::~BrowserMedia() = default;

std::string BrowserMedia::SoundFont() { return FindSoundFont(); }

namespace {

constexpr long long kMaxLosslessPixels = 4LL << 20;

// Pixels of more than 8 bits a channel, which a WebP would round: such a picture stays PNG.
bool IsDeep(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_Grayscale16:
    case QImage::Format_RGB30:
    case QImage::Format_BGR30:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_A2BGR30_Premultiplied:
      return true;
    default:
      return image.depth() > 32;
  }
}

// Whether an RGB888 picture counts as photographic: more colours than a palette holds.
bool IsPhotographic(const QImage& rgb) {
  std::unordered_set<uint32_t> seen;
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* p = rgb.constScanLine(y);
    for (int x = 0; x < rgb.width(); ++x, p += 3) {
      seen.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
      if (seen.size() > static_cast<std::size_t>(LOSSY_PICTURE_COLOURS)) return true;
    }
  }
  return false;
}

// An RGB888 picture as WebP: lossless keeps every pixel as it is; lossy is of quality 90.
bool EncodeWebp(const QImage& rgb, bool lossless, std::string* out) {
  WebPConfig config;
  if (lossless ? !WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 6)
               : !WebPConfigPreset(&config, WEBP_PRESET_PHOTO, 90))
    return false;
  config.exact = 1;
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return false;
  picture.use_argb = lossless ? 1 : 0;
  picture.width = rgb.width();
  picture.height = rgb.height();
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool ok =
      WebPPictureImportRGB(&picture, rgb.constBits(), static_cast<int>(rgb.bytesPerLine())) &&
      WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  if (ok) out->assign(reinterpret_cast<const char*>(writer.mem), writer.size);
  WebPMemoryWriterClear(&writer);
  return ok;
}

}  // namespace

bool BrowserMedia::Picture(const std::string& bytes, bool lossy, std::string* out,
                           std::string* error) {
  QString why;
  QImage image =
      DecodePicture(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), &why);
  if (image.isNull()) {
    *error = why.toStdString();
    return false;
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QuietImageLog quiet;  // the encoder's warnings are not the user's
  if (!image.save(&buffer, "PNG")) {
    *error = Tr("PNGを作れませんでした");
    return false;
  }
  out->assign(png.constData(), static_cast<std::size_t>(png.size()));
  if (IsDeep(image) || image.width() > WEBP_MAX_DIMENSION || image.height() > WEBP_MAX_DIMENSION)
    return true;
  // The picture was laid on white: it has no alpha to keep.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) return true;
  const bool photographic = lossy && IsPhotographic(rgb);
  // The lossless encoder takes some 30 bytes a pixel: beyond this a picture stays PNG, so
  // that memory stays near what the picture itself takes.
  if (!photographic && static_cast<long long>(rgb.width()) * rgb.height() > kMaxLosslessPixels)
    return true;
  std::string webp;
  // A WebP that cannot be made leaves the PNG, which every browser shows as well.
  if (EncodeWebp(rgb, !photographic, &webp) && webp.size() < out->size()) *out = std::move(webp);
  return true;
}

namespace {

// A sound read block by block and encoded as it comes: variable bit rate of LAME's quality 2
// (about 190 kbit/s for stereo music), which few can tell from the WAVE. *taken false (and
// nothing read or written) when the encoder does not take the sound's format.
bool WaveToMp3(SNDFILE* source, const SF_INFO& info, sf_count_t frames, int out_fd, bool* taken,
               std::string* error) {
  *taken = false;
  struct Lame {
    lame_t flags = lame_init();
    ~Lame() {
      if (flags) lame_close(flags);
    }
  } lame;
  if (!lame.flags) {
    *error = Tr("MP3に変換できません");
    return false;
  }
  lame_set_in_samplerate(lame.flags, info.samplerate);
  lame_set_num_channels(lame.flags, info.channels);
  lame_set_mode(lame.flags, info.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_VBR(lame.flags, vbr_default);
  lame_set_VBR_quality(lame.flags, 2);
  lame_set_write_id3tag_automatic(lame.flags, 0);
  if (lame_init_params(lame.flags) < 0) return false;
  *taken = true;
  constexpr int kFrames = 4096;
  const auto channels = static_cast<std::size_t>(info.channels);
  std::vector<float> block(kFrames * channels), left(kFrames), right(kFrames);
  std::vector<unsigned char> mp3(kFrames * 5 / 4 + 7200);
  off_t at = 0;
  auto put = [&](off_t where, const unsigned char* bytes, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
      const ssize_t n =
          ::pwrite(out_fd, bytes + done, count - done, where + static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *error = std::strerror(n < 0 ? errno : EIO);
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  auto encoded = [&](int got) {
    if (got < 0) {
      *error = Tr("MP3に変換できません");
      return false;
    }
    if (!put(at, mp3.data(), static_cast<std::size_t>(got))) return false;
    at += got;
    return true;
  };
  for (sf_count_t left_frames = frames; left_frames > 0;) {
    const sf_count_t n =
        sf_readf_float(source, block.data(), std::min<sf_count_t>(kFrames, left_frames));
    if (n <= 0) break;
    left_frames -= n;
    for (sf_count_t i = 0; i < n; ++i) {
      left[static_cast<std::size_t>(i)] = block[static_cast<std::size_t>(i) * channels];
      right[static_cast<std::size_t>(i)] =
          block[static_cast<std::size_t>(i) * channels + (channels > 1 ? 1 : 0)];
    }
    if (!encoded(lame_encode_buffer_ieee_float(lame.flags, left.data(), right.data(),
                                               static_cast<int>(n), mp3.data(),
                                               static_cast<int>(mp3.size()))))
      return false;
  }
  if (sf_error(source) != SF_ERR_NO_ERROR) {
    *error = Tr("WAVEファイルを読めません");
    return false;
  }
  if (!encoded(lame_encode_flush(lame.flags, mp3.data(), static_cast<int>(mp3.size()))))
    return false;
  // The first frame was kept for the tag that gives players the length of a variable bit rate.
  const std::size_t tag = lame_get_lametag_frame(lame.flags, mp3.data(), mp3.size());
  return tag == 0 || tag > mp3.size() || put(0, mp3.data(), tag);
}

}  // namespace

bool BrowserMedia::Wave(int in_fd, int out_fd, bool lossy, bool* converted, std::string* error) {
  *converted = false;
  FileIo in{in_fd, 0};
  SF_INFO info{};
  SndFile source;
  source.file = sf_open_virtual(&kFileIo, SFM_READ, &info, &in);
  if (!source.file) {
    *error = Tr("WAVEファイルを読めません");
    return false;
  }
  // The decoder pads the last block of an ADPCM file with silence; its fact chunk says where
  // the sound ends.
  std::string head(static_cast<std::size_t>(WAVE_HEAD_BYTES), '\0');
  const ssize_t got = ::pread(in_fd, head.data(), head.size(), 0);
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  WaveFacts facts;
  sf_count_t left =
      CheckWaveHead(head, FileLength(&in), &facts) == SoundFault::None && facts.Frames < info.frames
          ? facts.Frames
          : info.frames;
  // An MP3 holds one or two channels: a WAVE of more stays as it is, as does one the encoder
  // does not take.
  if (lossy && info.channels <= 2 && info.samplerate > 0 &&
      left > static_cast<sf_count_t>(LOSSY_WAVE_SECONDS) * info.samplerate) {
    bool taken = false;
    const bool done = WaveToMp3(source.file, info, left, out_fd, &taken, error);
    if (taken) {
      *converted = done;
      return done;
    }
  }
  if (PlaysAsItIs(info.format)) return true;
  FileIo target{out_fd, 0};
  SF_INFO pcm{};
  pcm.samplerate = info.samplerate;
  pcm.channels = info.channels;
  pcm.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SndFile written;
  written.file = sf_open_virtual(&kFileIo, SFM_WRITE, &pcm, &target);
  if (!written.file) {
    *error = Tr("WAVEファイルを書けません");
    return false;
  }
  std::vector<short> block(static_cast<std::size_t>(4096) *
                           static_cast<std::size_t>(info.channels));
  while (left > 0) {
    sf_count_t frames = sf_readf_short(source.file, block.data(), std::min<sf_count_t>(4096, left));
    if (frames <= 0) break;
    left -= frames;
    if (sf_writef_short(written.file, block.data(), frames) != frames) {
      *error = Tr("WAVEファイルを書けません");
      return false;
    }
  }
  if (sf_error(source.file) != SF_ERR_NO_ERROR) {
    *error = Tr("WAVEファイルの音を読めません");
    return false;
  }
  if (sf_close(written.file) != 0) {
    written.file = nullptr;
    *error = Tr("WAVEファイルを書き終えられませんでした");
    return false;
  }
  written.file = nullptr;
  *converted = true;
  return true;
}

namespace {

// Frames go to the MP3 encoder as they come, except a run of silence, which is held back until
// sound follows it: what is still held at the end is the song's silent tail, and is dropped. At
// most a minute is held, so that memory stays small whatever the song.
class Mp3Stream {
 public:
  explicit Mp3Stream(int fd) : target_{fd, 0} {}

  bool Open(std::string* error) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    file_.file = sf_open_virtual(&kFileIo, SFM_WRITE, &info, &target_);
    if (!file_.file) {
      *error = Tr("MP3を書けません");
      return false;
    }
    int mode = SF_BITRATE_MODE_VARIABLE;
    sf_command(file_.file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    // Variable bit rate of about 100 kbit/s: a General MIDI synthesizer's music keeps what it
    // has, and a song weighs less than a picture or two.
    double level = 0.7;
    sf_command(file_.file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    return true;
  }

  // Interleaved stereo frames.
  bool Add(const float* samples, std::size_t frames, std::string* error) {
    std::size_t loud_end = 0;  // one past the last frame that sounds
    for (std::size_t i = 0; i < 2 * frames; ++i)
      if (std::fabs(samples[i]) >= kSilence) loud_end = i / 2 + 1;
    if (loud_end > 0) {
      if (!Write(Held(), HeldFrames(), error) || !Write(samples, loud_end, error)) return false;
      held_.clear();
      start_ = 0;
    }
    held_.insert(held_.end(), samples + 2 * loud_end, samples + 2 * frames);
    if (HeldFrames() > kMaxHeld) {
      const std::size_t out = HeldFrames() - kMaxHeld;
      if (!Write(Held(), out, error)) return false;
      start_ += 2 * out;
      // Moved down only once half of it is written: erasing the front at every block made a
      // long silence quadratic.
      if (start_ > held_.size() / 2) {
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
      }
    }
    return true;
  }

  bool Finish(std::string* error) {
    // A few milliseconds of the silence, so that the last sound is not cut in its fade.
    if (!Write(Held(), std::min(HeldFrames(), std::size_t{kRate / 100}), error)) return false;
    const int closed = sf_close(file_.file);
    file_.file = nullptr;
    if (closed != 0) {
      *error = Tr("MP3を書き終えられませんでした");
      return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t kMaxHeld = 60 * kRate;

  bool Write(const float* samples, std::size_t frames, std::string* error) {
    const auto count = static_cast<sf_count_t>(frames);
    if (count > 0 && sf_writef_float(file_.file, samples, count) != count) {
      *error = Tr("MP3を書けません");
      return false;
    }
    return true;
  }

  const float* Held() const { return held_.data() + start_; }
  std::size_t HeldFrames() const { return (held_.size() - start_) / 2; }

  FileIo target_;
  SndFile file_;
  std::vector<float> held_;
  std::size_t start_ = 0;  // the samples before it are written
};

}  // namespace

bool BrowserMedia::Midi(const std::string& bytes, int out_fd, const std::atomic<bool>* cancel,
                        std::string* error) {
  if (font_.empty()) {
    *error =
        Tr("General MIDIの音色ファイルが見つかりません (timgm6mb-soundfont か SDL_SOUNDFONTS)");
    return false;
  }
  if (!IsSoundMidi(bytes, error)) return false;
  QuietFluid();
  // The first synthesizer of the process fills the library's shared tables, and one made on
  // another job meanwhile would render with them half filled: a song that differs from run to
  // run. So the first is made alone.
  static std::once_flag tables;
  std::call_once(tables, [] {
    fluid_settings_t* settings = new_fluid_settings();
    if (settings) delete_fluid_synth(new_fluid_synth(settings));
    delete_fluid_settings(settings);
  });
  if (!loaded_) {
    auto loaded = std::make_unique<LoadedFont>();
    loaded->settings = NewSynthSettings();
    if (!loaded->settings) return false;
    loaded->holder = new_fluid_synth(loaded->settings);
    if (!loaded->holder) return false;
    // Every job converts in parallel already: the font's samples are read on this thread alone,
    // with no OpenMP team left spinning after it.
    omp_set_num_threads(1);
    const int id = fluid_synth_sfload(loaded->holder, font_.c_str(), 0);
    if (id == FLUID_FAILED || !(loaded->font = fluid_synth_get_sfont_by_id(loaded->holder, id))) {
      *error = Tr("音色ファイルを読み込めません");
      return false;
    }
    loaded_ = std::move(loaded);
  }
  struct Synth {
    fluid_settings_t* settings = NewSynthSettings();
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    fluid_sfont_t* font = nullptr;
    ~Synth() {
      if (player) delete_fluid_player(player);
      // The font is only lent: a synthesizer deletes the fonts it holds.
      if (synth && font) fluid_synth_remove_sfont(synth, font);
      if (synth) delete_fluid_synth(synth);
      if (settings) delete_fluid_settings(settings);
    }
  } s;
  if (!s.settings) return false;
  s.synth = new_fluid_synth(s.settings);
  if (!s.synth) return false;
  if (fluid_synth_add_sfont(s.synth, loaded_->font) == FLUID_FAILED) {
    *error = Tr("音色ファイルを読み込めません");
    return false;
  }
  s.font = loaded_->font;
  fluid_synth_program_reset(s.synth);
  s.player = new_fluid_player(s.synth);
  if (!s.player || fluid_player_add_mem(s.player, bytes.data(), bytes.size()) != FLUID_OK ||
      fluid_player_play(s.player) != FLUID_OK) {
    *error = Tr("MIDIファイルではありません");
    return false;
  }
  Mp3Stream out(out_fd);
  if (!out.Open(error)) return false;
  constexpr int kBlock = 4096;
  float block[2 * kBlock];
  long long tail = 0;
  for (long long done = 0;; done += kBlock) {
    if (cancel && cancel->load()) {
      error->clear();
      return false;
    }
    // The song has ended once its player has played the last event and no voice sounds.
    if (fluid_player_get_status(s.player) != FLUID_PLAYER_PLAYING) {
      if (fluid_synth_get_active_voice_count(s.synth) == 0 || tail >= kMaxTailFrames) break;
      tail += kBlock;
    }
    if (done >= kMaxSongFrames) {
      *error = Tr("曲が1時間より長いです");
      return false;
    }
    if (fluid_synth_write_float(s.synth, kBlock, block, 0, 2, block, 1, 2) != FLUID_OK) {
      *error = Tr("音を合成できませんでした");
      return false;
    }
    if (!out.Add(block, kBlock, error)) return false;
  }
  return out.Finish(error);
}

std::string BrowserMedia::Identity(Material kind) {
  switch (kind) {
    case Material::Bitmap:
    case Material::Thumbnail:
      return std::string("png qt ") + qVersion() + " webp " +
             std::to_string(WebPGetEncoderVersion()) + " lossless 6 to " +
             std::to_string(kMaxLosslessPixels) + " lossy 90";
    case Material::Wave:
      return std::string("wave ") + sf_version_string() + " mp3 " + get_lame_version() + " v2";
    case Material::Midi:
      break;
  }
  if (font_.empty()) return {};
  // The font by what tells one state of its file from another, not by its bytes: hashing a large
  // font at every publishing cost more than the rest of a republish.
  struct stat st;
  if (::stat(font_.c_str(), &st) != 0) return {};
  return std::string("mp3 fluidsynth ") + fluid_version_str() + " " + sf_version_string() +
         " font " + font_ + " " + std::to_string(st.st_size) + " " +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

bool ZipFolder(const std::string& folder, int fd, std::string* error) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code failed;
  for (auto it = fs::recursive_directory_iterator(folder, failed);
       !failed && it != fs::recursive_directory_iterator(); it.increment(failed))
    if (it->is_regular_file(failed) && !it->is_symlink())
      names.push_back(fs::relative(it->path(), folder).generic_string());
  if (failed) {
    *error = Tr("ページのファイルを一覧できません");
    return false;
  }
  std::sort(names.begin(), names.end());
  const std::string path = folder + ".zip";
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) {
    *error = Tr("zipを書けません");
    return false;
  }
  for (const std::string& name : names) {
    if (name == PUBLISH_MARKER) continue;
    zip_source_t* source = zip_source_file(zip, (folder + "/" + name).c_str(), 0, -1);
    const zip_int64_t at =
        source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : zip_int64_t{-1};
    if (at < 0) {
      if (source) zip_source_free(source);
      *error = Tr("zipを書けません");
      zip_discard(zip);
      return false;
    }
    // Pictures and MP3 are compressed already.
    const bool packed = name.ends_with(".png") || name.ends_with(".webp") || name.ends_with(".mp3");
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(at),
                             packed ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    zip_file_set_mtime(zip, static_cast<zip_uint64_t>(at), 315532800 + 86400, 0);
  }
  if (zip_close(zip) != 0) {
    *error = Tr("zipを書けません");
    zip_discard(zip);
    return false;
  }
  // Copied in blocks: a zip holds every material, and memory is bounded by one block of it.
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ::unlink(path.c_str());
  if (in < 0) {
    *error = ReasonText(errno);
    return false;
  }
  std::vector<char> block(1 << 16);
  bool ok = true;
  for (ssize_t got; ok && (got = ::read(in, block.data(), block.size())) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    ok = got > 0;
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t n = ::write(fd, block.data() + done, static_cast<std::size_t>(got - done));
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      done += ok ? n : 0;
    }
  }
  if (!ok) *error = ReasonText(errno);
  ::close(in);
  return ok;
}

}  // namespace vemo
