/*
 * Picks the user's language from environment variables and turns source texts into the ones shown.
 * LanguageFromEnvironment just returns a choice; the state, a language and a look-up function,
 * changes in UseLanguage alone. Tr goes through that function and falls back to the source. The
 * forms with arguments look up first and fill in afterwards, so the placeholders that count are
 * those of the translation.
 */
#include "base/tr.h"

#include <cstdlib>
#include <cstring>

namespace vemo {

namespace {

Language gLanguage = Language::Japanese;
Translator gTranslator = nullptr;

std::string_view Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

bool NamesEnglish(std::string_view name) {
  // "en" and "en_US" pass, "eng" does not; the size test keeps name[2] in range.
  return name.starts_with("en") && (name.size() == 2 || std::strchr("_.@-:", name[2]));
}

}  // namespace

Language LanguageFromEnvironment() {
  if (std::string_view forced = Env("VEMO_LANG"); !forced.empty())
    return NamesEnglish(forced) ? Language::English : Language::Japanese;
  std::string_view locale = Env("LC_ALL");
  if (locale.empty()) locale = Env("LC_MESSAGES");
  if (locale.empty()) locale = Env("LANG");
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C."))
    return Language::Japanese;
  std::string_view first = Env("LANGUAGE");
  first = first.substr(0, first.find(':'));
  return NamesEnglish(first.empty() ? locale : first) ? Language::English : Language::Japanese;
}

Language CurrentLanguage() { return gLanguage; }

void UseLanguage(Language language, Translator translator) {
  gLanguage = language;
  gTranslator = translator;
}

std::string Tr(const char* source) {
  const char* t = gTranslator ? gTranslator(source) : nullptr;
  return t ? t : source;
}

std::string Tr(const char* source, std::initializer_list<std::string_view> args) {
  return Tr(source, args.begin(), args.size());
}

std::string Tr(const char* source, const std::string_view* args, std::size_t count) {
  const std::string text = Tr(source);
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // "%3" with two arguments stays as written, and "%12" is argument 1 followed by "2". Inserted
    // arguments are not scanned again.
    if (text[i] == '%' && next >= '1' && next <= '9' &&
        static_cast<std::size_t>(next - '1') < count) {
      out.append(args[next - '1']);
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace vemo
