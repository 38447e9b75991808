#include "platform/textinput.h"

#include <QLineEdit>
#include <limits>

#include "base/cp932.h"
#include "base/prompts.h"
#include "model/stored.h"
#include "platform/application.h"
#include "platform/texts.h"

namespace vemo {

namespace {

// Puts a box back to its text from before an edit that added what the files cannot hold. A text
// set by the program is taken as it is; OK checks it again.
class Guard : public QObject {
 public:
  Guard(QLineEdit* box, const QString& field)
      : QObject(box), box_(box), field_(field), last_(box->text()) {
    // The order of textEdited and textChanged is not relied on: the box's own text is read.
    connect(box, &QLineEdit::textChanged, this, [this] {
      if (restoring_ || box_->text() == last_) return;
      before_ = last_;
      last_ = box_->text();
    });
    connect(box, &QLineEdit::textEdited, this, &Guard::Check);
    connect(box, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
      if (restoring_) return;
      cursor_text_ = box_->text();
      cursor_ = now;
    });
  }

 private:
  void Check(const QString& text) {
    const QString before = last_ == text ? before_ : last_;
    if (StorableText(text, nullptr) || !StorableText(before, nullptr)) return;
    restoring_ = true;
    box_->setText(before);
    box_->setCursorPosition(cursor_text_ == before ? cursor_ : before.size());
    restoring_ = false;
    last_ = before;
    TellUnstorable(field_);
  }

  QLineEdit* box_;
  QString field_;
  QString before_;
  QString last_;
  QString cursor_text_;
  int cursor_ = 0;
  bool restoring_ = false;
};

}  // namespace

bool StorableText(const QString& text, std::string* cp932) {
  std::string bytes;
  if (!Utf8ToCp932(text.toStdString(), &bytes) || !IsHoldableText(bytes)) return false;
  if (cp932) *cp932 = std::move(bytes);
  return true;
}

void TellUnstorable(const QString& field) {
  Tell(Text("%1に使えない文字が含まれています。\n"
            "二重引用符 (\")、改行、CP932 (シフトJIS) で表せない文字は使えません。",
            {field})
           .toStdString(),
       kMessageTitle);
}

void GuardStorableText(QLineEdit* box, const QString& field) {
  // The files hold a text of any length; a box must not cut a loaded one short.
  box->setMaxLength(std::numeric_limits<int>::max());
  new Guard(box, field);
}

}  // namespace vemo
