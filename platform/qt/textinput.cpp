/*
 * Keeps what is typed into a line edit to text that converts to CP932 without double quotes or
 * line breaks. The guard remembers the last text that passed, with its cursor; a user edit that
 * fails is put back to it, and then the user is told.
 */
#include "platform/qt/textinput.h"

#include <QLineEdit>

#include "platform/cp932.h"
#include "platform/prompts.h"
#include "platform/qt/application.h"

namespace vemo {

namespace {

// Remembers the last text of a box that the files can hold.
class Guard : public QObject {
 public:
  Guard(QLineEdit* box, const QString& field) : QObject(box), box_(box), field_(field) {
    Remember();
    // textChanged also follows the program's setText, which must become the text to go back to.
    connect(box, &QLineEdit::textChanged, this, [this] {
      if (!checking_) Remember();
    });
    connect(box, &QLineEdit::textEdited, this, &Guard::Check);
    connect(box, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
      // A refused edit moves the cursor too; its text differs from text_, so that position is not
      // recorded.
      if (!checking_ && box_->text() == text_) cursor_ = now;
    });
  }

 private:
  void Remember() {
    if (!StorableText(box_->text(), nullptr)) return;
    text_ = box_->text();
    cursor_ = box_->cursorPosition();
  }

  void Check(const QString& text) {
    if (StorableText(text, nullptr)) {
      Remember();
      return;
    }
    // setText moves the cursor and signals it; without the flag that would overwrite cursor_
    // before it is restored.
    checking_ = true;
    box_->setText(text_);
    box_->setCursorPosition(cursor_);
    checking_ = false;
    TellUnstorable(field_);
  }

  QLineEdit* box_;
  QString field_;
  QString text_;
  int cursor_ = 0;
  bool checking_ = false;
};

}  // namespace

bool StorableText(const QString& text, std::string* cp932) {
  std::string bytes;
  if (!Utf8ToCp932(text.toStdString(), &bytes)) return false;
  // Trail bytes in CP932 start at 0x40, so a match is never half of a character.
  for (char c : bytes)
    if (c == '"' || c == '\r' || c == '\n') return false;
  if (cp932) *cp932 = std::move(bytes);
  return true;
}

void TellUnstorable(const QString& field) {
  Tell(QString("%1に使えない文字が含まれています。\n"
               "二重引用符 (\")、改行、CP932 (シフトJIS) で表せない文字は使えません。")
           .arg(field)
           .toStdString(),
       kMessageTitle);
}

// The box owns the guard as its parent, so nothing else deletes it.
void GuardStorableText(QLineEdit* box, const QString& field) { new Guard(box, field); }

}  // namespace vemo
