#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vemo {

namespace {

const char kAnswerProperty[] = "vemoAnswer";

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

QPushButton* AddButton(QMessageBox& box, const char* text, QMessageBox::ButtonRole role,
                       Answer answer) {
  QPushButton* button = box.addButton(QString::fromUtf8(text), role);
  button->setProperty(kAnswerProperty, static_cast<int>(answer));
  return button;
}

}  // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(const Message& message, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(QString::fromStdString(message.title));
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
      QPushButton* yes = AddButton(*box, "はい", QMessageBox::YesRole, Answer::Yes);
      QPushButton* no = AddButton(*box, "いいえ", QMessageBox::NoRole, Answer::No);
      box->setDefaultButton(yes);
      box->setEscapeButton(no);
      break;
    }
    case Buttons::YesNoCancel: {
      QPushButton* yes = AddButton(*box, "はい", QMessageBox::YesRole, Answer::Yes);
      AddButton(*box, "いいえ", QMessageBox::NoRole, Answer::No);
      QPushButton* cancel = AddButton(*box, "キャンセル", QMessageBox::RejectRole, Answer::Cancel);
      box->setDefaultButton(yes);
      box->setEscapeButton(cancel);
      break;
    }
  }
  return box;
}

Answer AnswerOf(const QMessageBox& box) {
  const QAbstractButton* button = box.clickedButton();
  if (!button) button = box.escapeButton();
  if (!button) return Answer::Cancel;
  return static_cast<Answer>(button->property(kAnswerProperty).toInt());
}

Answer MessageBoxPrompts::Ask(const Message& message) {
  std::unique_ptr<QMessageBox> box = BuildMessageBox(message, QApplication::activeWindow());
  box->exec();
  return AnswerOf(*box);
}

}  // namespace vemo
