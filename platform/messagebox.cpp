#include "platform/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <string_view>

#include "model/project.h"
#include "platform/texts.h"
#include "script/generator.h"

namespace vemo {

namespace {

const char kAnswerProperty[] = "vemoAnswer";

std::function<void(QMessageBox&)> gRunner;

// A question of Yes and No has no escape answer: Qt would take No for Esc and the close box, and
// an Esc at the exit question would then throw the work away. Only a button answers it.
class AnswerBox : public QMessageBox {
 public:
  AnswerBox(QWidget* parent, bool has_escape) : QMessageBox(parent), has_escape_(has_escape) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!has_escape_ && event->matches(QKeySequence::Cancel)) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (!has_escape_ && !clickedButton()) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  bool has_escape_;
};

QMessageBox::Icon QtIcon(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Exclamation:
      return QMessageBox::Warning;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::Critical:
      return QMessageBox::Critical;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// The titles the core gives its boxes, marked here where they are shown.
constexpr char kVemoTitle[] = VEMO_TR_NOOP("VEMOより");
constexpr char kGeneratorTitle[] = VEMO_TR_NOOP("ｖＥｍｏより");
static_assert(std::string_view(kVemoTitle) == VEMO_TITLE);
static_assert(std::string_view(kGeneratorTitle) == GENERATOR_TITLE);

QPushButton* AddButton(QMessageBox& box, const char* text, QMessageBox::ButtonRole role,
                       Answer answer) {
  QPushButton* button = box.addButton(Text(text), role);
  button->setProperty(kAnswerProperty, static_cast<int>(answer));
  return button;
}

}  // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(const Message& message, QWidget* parent) {
  auto box = std::make_unique<AnswerBox>(parent, message.buttons != Buttons::YesNo);
  // A title is one of the program's constants; the text comes translated from where it is made.
  box->setWindowTitle(Text(message.title.c_str()));
  // File names may hold "<" or "&": never read the text as markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(QString::fromStdString(message.text));
  box->setIcon(QtIcon(message.icon));
  switch (message.buttons) {
    case Buttons::Ok: {
      QPushButton* ok = AddButton(*box, "OK", QMessageBox::AcceptRole, Answer::Ok);
      box->setDefaultButton(ok);
      box->setEscapeButton(ok);
      break;
    }
    case Buttons::YesNo: {
      QPushButton* yes = AddButton(*box, VEMO_TR_NOOP("はい"), QMessageBox::YesRole, Answer::Yes);
      AddButton(*box, VEMO_TR_NOOP("いいえ"), QMessageBox::NoRole, Answer::No);
      box->setDefaultButton(yes);
      break;
    }
    case Buttons::YesNoCancel: {
      QPushButton* yes = AddButton(*box, VEMO_TR_NOOP("はい"), QMessageBox::YesRole, Answer::Yes);
      AddButton(*box, VEMO_TR_NOOP("いいえ"), QMessageBox::NoRole, Answer::No);
      QPushButton* cancel =
          AddButton(*box, VEMO_TR_NOOP("キャンセル"), QMessageBox::RejectRole, Answer::Cancel);
      box->setDefaultButton(yes);
      box->setEscapeButton(cancel);
      break;
    }
    case Buttons::YesNoReload: {
      QPushButton* yes = AddButton(*box, VEMO_TR_NOOP("はい"), QMessageBox::YesRole, Answer::Yes);
      QPushButton* no = AddButton(*box, VEMO_TR_NOOP("いいえ"), QMessageBox::NoRole, Answer::No);
      AddButton(*box, VEMO_TR_NOOP("再読み込み"), QMessageBox::ResetRole, Answer::Reload);
      box->setDefaultButton(yes);
      // No keeps both the file and the work: Esc may answer it.
      box->setEscapeButton(no);
      break;
    }
  }
  return box;
}

std::optional<Answer> AnswerOf(const QMessageBox& box) {
  const QAbstractButton* button = box.clickedButton();
  if (!button) button = box.escapeButton();
  if (!button) return std::nullopt;
  return static_cast<Answer>(button->property(kAnswerProperty).toInt());
}

Answer MessageBoxPrompts::Ask(const Message& message) {
  std::unique_ptr<QMessageBox> box = BuildMessageBox(message, QApplication::activeWindow());
  if (gRunner) {
    box->show();
    gRunner(*box);
  } else {
    box->exec();
  }
  // Only a test runner can leave a box without an answer; the question then counts as not asked.
  return AnswerOf(*box).value_or(message.buttons == Buttons::YesNoCancel ? Answer::Cancel
                                                                         : Answer::No);
}

void SetMessageBoxRunnerForTesting(std::function<void(QMessageBox&)> runner) {
  gRunner = std::move(runner);
}

}  // namespace vemo
