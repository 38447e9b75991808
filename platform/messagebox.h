// Message boxes of the editor, with the buttons in the program's language whatever Qt's is.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/prompts.h"

class QMessageBox;
class QWidget;

namespace vemo {

// A box for the message, not yet shown; each button carries its answer.
std::unique_ptr<QMessageBox> BuildMessageBox(const Message& message, QWidget* parent = nullptr);
// The answer of the button that closed the box, or the escape button's when none was clicked; none
// for a box of Yes and No that was not answered, as it has no escape answer.
std::optional<Answer> AnswerOf(const QMessageBox& box);

class MessageBoxPrompts : public Prompts {
 public:
  Answer Ask(const Message& message) override;
};

// Tests play the user at the real box: Ask shows it without its modal loop and hands it to the
// runner, which presses its keys and buttons.
void SetMessageBoxRunnerForTesting(std::function<void(QMessageBox&)> runner);

}  // namespace vemo
