// How the core talks to the user: the editor shows message boxes, vemoc prints, tests record.
#pragma once

#include <string>
#include <vector>

namespace vemo {

enum class Icon { None, Information, Exclamation, Question, Critical };
// YesNoReload: a question about a file that another program changed, which can also be read
// again.
enum class Buttons { Ok, YesNo, YesNoCancel, YesNoReload };
enum class Answer { Ok, Yes, No, Cancel, Reload };

// Texts are UTF-8; CP932 parts (file names) are converted before they go in.
struct Message {
  std::string text;
  std::string title;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  bool operator==(const Message&) const = default;
};

class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual Answer Ask(const Message& message) = 0;
};

// What an operation of the core has to say, in order, and whether it did what it was asked. The
// caller shows the messages (Show), or lists them.
struct Report {
  bool ok = true;
  std::vector<Message> messages;
  explicit operator bool() const { return ok; }
  void Say(std::string text, std::string title, Icon icon = Icon::Exclamation) {
    messages.push_back({std::move(text), std::move(title), icon, Buttons::Ok});
  }
};

// A message text on one line: its line breaks become blanks.
std::string OneLine(const std::string& text);

// The choice that loses nothing when nobody can answer: OK, No, Cancel, No.
Answer SafeAnswer(Buttons buttons);

// Prints each message to stderr as one line and answers with the safe choice.
class StderrPrompts : public Prompts {
 public:
  Answer Ask(const Message& message) override;
};

// The prompts in use; StderrPrompts until someone installs another.
Prompts& CurrentPrompts();
void SetPrompts(Prompts* prompts);

// Shows the messages one after the other through the prompts in use.
void Show(const std::vector<Message>& messages);
inline bool Show(const Report& report) {
  Show(report.messages);
  return report.ok;
}

inline Answer Tell(const std::string& text, const std::string& title,
                   Icon icon = Icon::Exclamation) {
  return CurrentPrompts().Ask(Message{text, title, icon, Buttons::Ok});
}

}  // namespace vemo
