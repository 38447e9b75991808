// vemoc's command lines: one parser for every command, read as getopt_long reads them.
#include <cstdlib>
#include <string>
#include <vector>

#include "base/tr.h"
#include "cli/cli.h"
#include "model/scenario.h"

namespace vemo::cli {

namespace {

// The result points into options, so the vector must not grow while it is in use; ParseArguments
// adds its own two entries before the first look-up.
const Option* Find(const std::vector<Option>& options, const std::string& name) {
  for (const Option& o : options)
    if (name == o.name || (o.alias && name == o.alias)) return &o;
  return nullptr;
}

// "check" of "usage: vemoc check [--twips N] FILE.vem".
std::string CommandOf(const char* help) {
  std::string line(help);
  line = line.substr(0, line.find('\n'));
  const std::string lead = "usage: vemoc ";
  // The untranslated help is matched here, so the command's name is found in whatever language the
  // messages are shown.
  if (!line.starts_with(lead)) return "vemoc";
  line = line.substr(lead.size());
  return line.substr(0, line.find(' '));
}

int Wrong(const std::string& text, const char* help) {
  Complain(text);
  return Usage(help, kFailed);
}

}  // namespace

bool Arguments::Has(const std::string& name) const {
  for (const auto& [option, value] : options)
    if (option == name) return true;
  return false;
}

int Usage(const char* text, int status) {
  const std::string all = Tr(text);
  if (status == kOk) {
    Out(all);
    return status;
  }
  // The + 1 keeps the newline. The text needs one: without it npos + 1 wraps to 0 and nothing is
  // printed.
  std::fputs(all.substr(0, all.find('\n') + 1).c_str(), stderr);
  return status;
}

bool SetTwips(const std::string& value) {
  char* end = nullptr;
  const long twips = std::strtol(value.c_str(), &end, 10);
  // An empty value leaves end on the terminator just as a good number does, so it is tested apart.
  // "15px" stops at "p" and is refused; a number too big for long comes back as the limit of long
  // and fails the range, which also keeps the cast to int16_t exact.
  if (value.empty() || *end != '\0' || twips < 1 || twips > 1440) {
    Complain(Tr("--twips needs a whole number from 1 to 1440"));
    return false;
  }
  gTwipsPerPixelX = gTwipsPerPixelY = static_cast<int16_t>(twips);
  return true;
}

int ParseArguments(const std::vector<std::string>& args, const std::vector<Option>& given,
                   const std::vector<const char*>& operand_names, const char* help,
                   Arguments* parsed) {
  std::vector<Option> options = given;
  options.push_back({"--twips", nullptr, true});
  options.push_back({"--help", "-h", false});
  *parsed = {};
  bool only_operands = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (only_operands || a == "-" || !a.starts_with('-')) {
      parsed->operands.push_back(a);
      continue;
    }
    if (a == "--") {
      only_operands = true;
      continue;
    }
    // One option, or with short ones a group of them, each looked up by its name.
    std::vector<std::pair<const Option*, std::string>> found;
    if (a.starts_with("--")) {
      const std::size_t eq = a.find('=');
      const std::string name = a.substr(0, eq);
      const Option* o = Find(options, name);
      if (!o) return Wrong(Tr("unknown option '%1'", {name}), help);
      if (eq != std::string::npos && !o->takes_value)
        return Wrong(Tr("option '%1' takes no value", {name}), help);
      if (o->takes_value && eq == std::string::npos) {
        if (i + 1 >= args.size()) return Wrong(Tr("option '%1' needs a value", {name}), help);
        // The next argument is the value whatever it looks like, even "--help" or "--"; moving i
        // on keeps it from being read again as an option or operand.
        found.push_back({o, args[++i]});
      } else {
        found.push_back({o, eq == std::string::npos ? "" : a.substr(eq + 1)});
      }
    } else {
      // With -q plain and -o taking a value, "-qofile" gives -q and then -o with "file"; "-qo"
      // takes the next argument instead. A letter that takes a value ends the group.
      for (std::size_t at = 1; at < a.size(); ++at) {
        const std::string name = std::string("-") + a[at];
        const Option* o = Find(options, name);
        if (!o) return Wrong(Tr("unknown option '%1'", {name}), help);
        if (!o->takes_value) {
          found.push_back({o, ""});
          continue;
        }
        if (at + 1 < a.size()) {
          found.push_back({o, a.substr(at + 1)});
        } else {
          if (i + 1 >= args.size()) return Wrong(Tr("option '%1' needs a value", {name}), help);
          found.push_back({o, args[++i]});
        }
        break;
      }
    }
    // Acted on after the whole group was looked up, so "-hx" with an unknown x is a complaint and
    // not the help.
    for (const auto& [o, value] : found) {
      if (std::string(o->name) == "--help") return Usage(help, kOk);
      if (std::string(o->name) == "--twips") {
        if (!SetTwips(value)) return kFailed;
        continue;
      }
      // Stored under the first name even when the alias was typed, so Arguments::Has must be asked
      // for the first name.
      parsed->options.push_back({o->name, value});
    }
  }
  const std::string command = CommandOf(help);
  // The count of operands given is also the index of the first missing one: with one of IN.json
  // and OUT.vem given, index 1 names OUT.vem.
  if (parsed->operands.size() < operand_names.size())
    return Wrong(Tr("%1: missing %2", {command, operand_names[parsed->operands.size()]}), help);
  if (parsed->operands.size() > operand_names.size())
    return Wrong(Tr("%1: unexpected argument '%2'",
                    {command, Given(parsed->operands[operand_names.size()])}),
                 help);
  return kGoOn;
}

}  // namespace vemo::cli
