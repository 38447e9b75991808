// Message boxes of the editor, with Japanese button texts whatever the locale.
#pragma once

#include <functional>
#include <memory>

#include "base/prompts.h"

class QMessageBox;
class QWidget;

namespace vemo {

// A box for the message, not yet shown; each button carries its answer.
std::unique_ptr<QMessageBox> BuildMessageBox(const Message& message, QWidget* parent = nullptr);
// The answer of the button that closed the box (the escape button's when none was clicked).
Answer AnswerOf(const QMessageBox& box);

class MessageBoxPrompts : public Prompts {
 public:
  Answer Ask(const Message& message) override;
  bool SettingsDialogOpen() override { return settings_open ? settings_open() : false; }

  // Installed by the window that owns the settings dialog.
  std::function<bool()> settings_open;
};

}  // namespace vemo
