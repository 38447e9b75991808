// Test double for the prompts: records every message and gives scripted answers.
#pragma once

#include <deque>
#include <vector>

#include "base/prompts.h"

namespace vemo::testing {

class RecordingPrompts : public Prompts {
 public:
  RecordingPrompts() { SetPrompts(this); }
  ~RecordingPrompts() override { SetPrompts(nullptr); }

  Answer Ask(const Message& message) override {
    messages.push_back(message);
    if (!answers.empty()) {
      Answer answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return message.buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  }

  std::vector<Message> messages;
  std::deque<Answer> answers;
};

}  // namespace vemo::testing
