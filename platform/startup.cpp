#include "platform/startup.h"

#include <unistd.h>

#include <cstdlib>

#include "base/prompts.h"
#include "base/textfile.h"
#include "base/tr.h"
#include "model/project.h"
#include "platform/folders.h"

namespace vemo {

const char kEditorUsage[] =
    "usage: vemo [--] [FILE.vem]\n"
    "Starts the editor on FILE.vem, or on an empty scenario. The words of FILE are joined by\n"
    "blanks; a FILE that does not exist yet starts an empty scenario that Save creates.\n"
    "\n"
    "options:\n"
    "  --help, -h   this text\n"
    "  --version    the version\n"
    "  --           the words after it are the file name, also when one starts with \"-\"\n"
    "Qt's own options (-platform, -display, ...) are understood as well; -style is taken but\n"
    "changes nothing: the editor always draws in its classic style.\n";

EditorCommand ReadEarlyOptions(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") return {EditorCommand::Help, {}};
    if (a == "--version") return {EditorCommand::Version, {}};
  }
  return {};
}

EditorCommand ReadStartupWords(const std::vector<std::string>& left_by_qt,
                               const std::vector<std::string>& after_dashes) {
  std::string file;
  auto add = [&file](const std::string& word) {
    if (!file.empty()) file += ' ';
    file += word;
  };
  for (const std::string& word : left_by_qt) {
    if (word.starts_with('-')) return {EditorCommand::UnknownOption, word};
    add(word);
  }
  for (const std::string& word : after_dashes) add(word);
  return {EditorCommand::Start, file};
}

std::string StartupPath(const std::string& argument) {
  if (argument.empty()) return {};
  // Resolved by the file system, as vemoc resolves its arguments; an unresolvable folder keeps
  // the plain absolute path, whose load then says what is wrong.
  std::string path, error, cp932;
  AbsoluteNativePath(argument, &path, &error);
  // Taken only when the CP932 name leads back to the same file: 波〜線.vem would otherwise open
  // or create 波～線.vem.
  if (Cp932FromNative(path, &cp932)) return cp932;
  Tell(Tr("このファイル名はシフトJISで表せないため、開けません。\n%1",
          {ShownName(path).toStdString()}),
       VEMO_TITLE);
  return {};
}

void TellReady() {
  const char* fd = std::getenv("VEMO_READY_FD");
  if (fd == nullptr || *fd == '\0') return;
  const char byte = 1;
  if (::write(std::atoi(fd), &byte, 1) != 1) return;  // nobody is timing any more
}

}  // namespace vemo
