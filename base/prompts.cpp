/*
 * Routes the core's messages through one process-wide pointer, which starts at a built-in object
 * that prints to stderr and answers without asking.
 */
#include "base/prompts.h"

#include <cstdio>

#include "base/cp932.h"

namespace vemo {

namespace {
StderrPrompts gStderrPrompts;
Prompts* gPrompts = &gStderrPrompts;
}  // namespace

std::string OneLine(const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

Answer StderrPrompts::Ask(const Message& message) {
  std::fprintf(stderr, "%s: %s\n", message.title.c_str(),
               EscapeControls(OneLine(message.text)).c_str());
  return SafeAnswer(message.buttons);
}

Answer SafeAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::YesNo:
      return Answer::No;
    case Buttons::YesNoCancel:
      return Answer::Cancel;
    case Buttons::YesNoReload:
      return Answer::No;
  }
  return Answer::Ok;
}

Prompts& CurrentPrompts() { return *gPrompts; }

void Show(const std::vector<Message>& messages) {
  for (const Message& m : messages) CurrentPrompts().Ask(m);
}

// Null puts the built-in stderr object back, so CurrentPrompts can dereference without a check;
// the pointer is not owned, so an installed object must outlive its use.
void SetPrompts(Prompts* prompts) { gPrompts = prompts ? prompts : &gStderrPrompts; }

}  // namespace vemo
