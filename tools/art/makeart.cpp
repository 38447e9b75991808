// Draws the pictures of resources/ and makes the sample materials of examples/.
// Usage: vemo_makeart RESOURCES_DIR EXAMPLES_DIR
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Draws icons and sample scenes with QPainter and builds small MIDI and WAVE files byte by byte,
// then writes them into the two folders given as arguments. Each picture function returns a
// finished image that main hands to Save; the sample functions write their own file. Every step
// returns a bool, and main chains them so that the first failure stops all later output. Save
// names the path that failed on stderr, while WriteBytes only returns false.
QImage Blank(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the parts left undrawn would show garbage without this.
  image.fill(Qt::transparent);
  return image;
}

bool Save(const QImage& image, const QString& dir, const char* name) {
  QString path = QDir(dir).filePath(name);
  // Qt picks the format from the suffix of the name, .png or .bmp. The folder must already exist.
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// An eighth-note pair on a card: the MIDI item.
QImage MidiPicture() {
  QImage image = Blank(32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(255, 250, 220));
  // The half-pixel offset puts the 1-wide outline exactly on pixels 2 and 29, so smoothing doesn't
  // blur it.
  p.drawRect(QRectF(2.5, 2.5, 27, 27));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 128));
  p.drawEllipse(QRectF(6, 20, 7, 5));
  p.drawEllipse(QRectF(18, 17, 7, 5));
  p.drawRect(QRectF(11.5, 8, 1.6, 15));
  p.drawRect(QRectF(23.5, 5, 1.6, 15));
  // The beam covers the tops of both stems: it starts at the left stem's edge, 11.5, and ends at
  // the right stem's far edge, 23.5 + 1.6 = 25.1.
  QPainterPath beam;
  beam.moveTo(11.5, 8);
  beam.lineTo(25.1, 5);
  beam.lineTo(25.1, 8.5);
  beam.lineTo(11.5, 11.5);
  beam.closeSubpath();
  p.drawPath(beam);
  return image;
}

// A loudspeaker with sound waves: the WAVE item.
QImage WavePicture() {
  QImage image = Blank(32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(220, 240, 255));
  p.drawRect(QRectF(2.5, 2.5, 27, 27));
  p.setBrush(QColor(0, 96, 0));
  p.setPen(Qt::NoPen);
  QPainterPath cone;
  cone.moveTo(6, 12);
  cone.lineTo(10, 12);
  cone.lineTo(16, 7);
  cone.lineTo(16, 25);
  cone.lineTo(10, 20);
  cone.lineTo(6, 20);
  cone.closeSubpath();
  p.drawPath(cone);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 96, 0), 1.6));
  // Qt counts angles in sixteenths of a degree from three o'clock, so this arc runs from -50 to
  // +50 degrees and opens to the right.
  p.drawArc(QRectF(13, 11, 8, 10), -50 * 16, 100 * 16);
  p.drawArc(QRectF(12, 7, 14, 18), -50 * 16, 100 * 16);
  return image;
}

// The pointer with a small card under it: a drop is allowed here. Black, white and clear only,
// drawn without smoothing.
QImage DropPicture() {
  QImage image = Blank(32);
  QPainter p(&image);
  QPainterPath arrow;
  arrow.moveTo(1, 1);
  arrow.lineTo(1, 17);
  arrow.lineTo(5, 13);
  arrow.lineTo(8, 20);
  arrow.lineTo(11, 19);
  arrow.lineTo(8, 12);
  arrow.lineTo(13, 12);
  arrow.closeSubpath();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPath(arrow);
  p.drawRect(QRect(12, 16, 16, 12));
  p.drawLine(15, 20, 25, 20);
  p.drawLine(15, 24, 22, 24);
  return image;
}

// A crossed-out circle: no drop here.
QImage NoDropPicture() {
  QImage image = Blank(32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(5, 5, 22, 22));
  p.drawLine(QPointF(9, 9), QPointF(23, 23));
  // The same shapes again with a thinner pen leave a black rim of (6 - 3.5) / 2 = 1.25 on each
  // side of the red.
  p.setPen(QPen(QColor(200, 0, 0), 3.5));
  p.drawEllipse(QRectF(5, 5, 22, 22));
  p.drawLine(QPointF(9, 9), QPointF(23, 23));
  return image;
}

// Shown in place of a bitmap that cannot be read.
QImage NoPicture() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(QColor(224, 224, 224));
  QPainter p(&image);
  p.setPen(QColor(128, 128, 128));
  // A 1-wide outline reaches one pixel past the given width, so 31 covers pixels 0 to 31.
  p.drawRect(0, 0, 31, 31);
  p.drawLine(0, 0, 31, 31);
  p.drawLine(31, 0, 0, 31);
  return image;
}

// The window icon: a film frame with a pointer on it, drawn on a 64-unit grid at any size.
QImage AppIcon(int size = 64) {
  QImage image = Blank(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The division must be in floating point: size / 64 in integers would be 0 for the small icons.
  // At 16 the factor is 0.25, and the pen widths shrink with it.
  p.scale(size / 64.0, size / 64.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 60, 140));
  p.drawRoundedRect(QRectF(4, 8, 56, 48), 6, 6);
  p.setBrush(QColor(255, 210, 80));
  p.drawRect(QRectF(12, 16, 40, 32));
  p.setBrush(QColor(90, 170, 90));
  QPainterPath hill;
  hill.moveTo(12, 48);
  hill.cubicTo(24, 30, 36, 30, 52, 40);
  hill.lineTo(52, 48);
  hill.closeSubpath();
  p.drawPath(hill);
  p.setBrush(Qt::white);
  p.setPen(QPen(Qt::black, 1.5));
  QPainterPath arrow;
  arrow.moveTo(34, 22);
  arrow.lineTo(34, 46);
  arrow.lineTo(40, 40);
  arrow.lineTo(44, 50);
  arrow.lineTo(48, 48);
  arrow.lineTo(44, 38);
  arrow.lineTo(52, 38);
  arrow.closeSubpath();
  p.drawPath(arrow);
  return image;
}

// A sample scene picture with 8 bits per pixel, so the file stays small, and large enough to
// draw click zones on.
bool SampleBitmap(const QString& dir, const char* name, QColor sky, QColor ground,
                  const char* label) {
  QImage image(240, 180, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(0, 0, 240, 120, sky);
  p.fillRect(0, 120, 240, 60, ground);
  p.setBrush(QColor(255, 255, 255));
  p.setPen(Qt::black);
  p.drawRect(15, 15, 100, 40);
  QFont font("DejaVu Sans");
  font.setPixelSize(25);
  p.setFont(font);
  p.drawText(QRect(15, 15, 100, 40), Qt::AlignCenter, label);
  // Painting has to end before the image is converted.
  p.end();
  // One byte per pixel makes 240 * 180 = 43200 bytes of pixels, plus the palette.
  return Save(image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither), dir, name);
}

// Low byte first, as WAVE files need: Put32 turns 8000, or 0x1F40, into 40 1F 00 00.
void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// High byte first, the order of MIDI chunk lengths.
void Put32BigEndian(std::vector<uint8_t>& out, unsigned v) {
  // The shift must be signed, or it would never drop below 0 and end the loop.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xFF);
}

bool WriteBytes(const QString& dir, const char* name, const std::vector<uint8_t>& bytes) {
  QFile file(QDir(dir).filePath(name));
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// A standard MIDI file, format 0: the notes played one after the other, a quarter note each.
bool SampleMidi(const QString& dir, const char* name, const std::vector<int>& notes) {
  // The tempo is 0x07A120 = 500000 microseconds per quarter note.
  std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};  // 120 per minute
  track.insert(track.end(), {0x00, 0xC0, 0x00});                            // piano
  for (int note : notes) {
    track.insert(track.end(), {0x00, 0x90, static_cast<uint8_t>(note), 0x60});
    // The delay before the note-off is a variable-length number, seven bits per byte: 3 * 128 + 96
    // = 480. It must match the 0x01E0 ticks per quarter note in the header below. Notes must be 0
    // to 127, as a higher byte would read as a status byte.
    track.insert(track.end(), {0x83, 0x60, 0x80, static_cast<uint8_t>(note), 0x40});  // 480 ticks
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  // The length stands before the track data, so the track is built first. Four notes give 7 + 3 +
  // 4 * 9 + 4 = 50 bytes.
  Put32BigEndian(file, static_cast<unsigned>(track.size()));
  file.insert(file.end(), track.begin(), track.end());
  return WriteBytes(dir, name, file);
}

// A short 8-bit mono WAVE sound at 8000 samples per second, fading out.
bool SampleWave(const QString& dir, const char* name, double hertz, double seconds) {
  const unsigned rate = 8000;
  const unsigned samples = static_cast<unsigned>(rate * seconds);
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  // The size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the format chunk and 8
  // for the data header make 36. For 0.08 seconds there are 640 samples, so 676 is written.
  Put32(file, 36 + samples);
  file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(file, 16);
  Put16(file, 1);  // PCM
  Put16(file, 1);  // mono
  Put32(file, rate);
  // Bytes per second, equal to the rate because a mono 8-bit sample is one byte. The next two
  // values are the bytes per sample frame and the bits per sample.
  Put32(file, rate);
  Put16(file, 1);
  Put16(file, 8);
  file.insert(file.end(), {'d', 'a', 't', 'a'});
  Put32(file, samples);
  for (unsigned i = 0; i < samples; ++i) {
    double t = static_cast<double>(i) / rate;
    // Falls in a straight line from 1 to 1 / samples, so the sound doesn't break off with a click.
    double fade = 1.0 - static_cast<double>(i) / samples;
    double v = std::sin(2 * M_PI * hertz * t) * fade;
    // 8-bit WAVE samples are unsigned with silence at 128. A swing of 100 stays within 28 to 228
    // and can't wrap around.
    file.push_back(static_cast<uint8_t>(std::lround(128 + 100 * v)));
  }
  return WriteBytes(dir, name, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR EXAMPLES_DIR\n", argv[0]);
    return 2;
  }
  // Must come before the application object, which loads the platform plugin in its constructor.
  // With offscreen the tool runs without a display, and the application object is still needed for
  // drawing text.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString res = QString::fromLocal8Bit(argv[1]);
  const QString ex = QString::fromLocal8Bit(argv[2]);
  bool ok = Save(MidiPicture(), res, "midi.png") && Save(WavePicture(), res, "wave.png") &&
            Save(DropPicture(), res, "drop.png") && Save(NoDropPicture(), res, "nodrop.png") &&
            Save(NoPicture(), res, "nopicture.png") && Save(AppIcon(), res, "vemo.png");
  // The desktop's icon sizes, for the installed tree.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    // One arg fills both places: 16 gives icons/16x16.
    QString dir = QDir(res).filePath(QString("icons/%1x%1").arg(size));
    // Testing ok first means that no folder or icon is made after a failure. mkpath also succeeds
    // when the folder is already there.
    ok = ok && QDir().mkpath(dir) && Save(AppIcon(size), dir, "vemo.png");
  }
  ok = ok && SampleBitmap(ex, "title.bmp", QColor(120, 180, 255), QColor(60, 160, 60), "TITLE") &&
       SampleBitmap(ex, "room.bmp", QColor(230, 210, 170), QColor(140, 90, 50), "ROOM") &&
       SampleBitmap(ex, "garden.bmp", QColor(180, 230, 255), QColor(40, 140, 40), "GARDEN") &&
       SampleBitmap(ex, "night.bmp", QColor(20, 20, 80), QColor(30, 60, 30), "NIGHT") &&
       SampleBitmap(ex, "ending.bmp", QColor(255, 170, 120), QColor(90, 60, 90), "END");
  ok = ok && SampleMidi(ex, "chime.mid", {72, 76, 79, 84}) &&
       SampleMidi(ex, "theme.mid", {60, 62, 64, 65, 67, 65, 64, 62, 60}) &&
       SampleWave(ex, "click.wav", 1200, 0.08) && SampleWave(ex, "door.wav", 220, 0.4) &&
       SampleWave(ex, "miss.wav", 330, 0.15);
  // 1 means that an output failed; wrong arguments give 2. Files written before a failure stay in
  // place.
  return ok ? 0 : 1;
}
