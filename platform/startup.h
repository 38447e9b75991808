// The editor's command line: its own options, and the project file that it starts on.
#pragma once

#include <string>
#include <vector>

namespace vemo {

extern const char kEditorUsage[];

struct EditorCommand {
  enum Kind { Start, Help, Version, UnknownOption };
  Kind kind = Start;
  // Start: the words of the file name joined by blanks, native bytes; UnknownOption: the option.
  std::string text;
};

// What the arguments ask before Qt sees them: --help, -h and --version need no display. Words
// after "--" are never options.
EditorCommand ReadEarlyOptions(const std::vector<std::string>& args);

// The file name, from the words that Qt left of those before "--" and the words after it. A word
// before "--" that starts with "-" is an option the editor does not know.
EditorCommand ReadStartupWords(const std::vector<std::string>& left_by_qt,
                               const std::vector<std::string>& after_dashes);

// The model's CP932 path of the start-up argument (made absolute from the current folder), or,
// when the name cannot be held exactly, an empty one after telling the author: the editor then
// starts empty and untitled.
std::string StartupPath(const std::string& argument);

// For start-up timings: one byte to the descriptor that VEMO_READY_FD names, if it names one, so
// that the time to the windows shown is known apart from the time to the process's end.
void TellReady();

}  // namespace vemo
