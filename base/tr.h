// The texts a person reads, in the user's language. Each text is written where it is used, as
// UTF-8, in the program's own language (Japanese; vemoc's usage and messages are written in
// English) and looked up by that source in the catalogue of the language in use. Without a
// catalogue, or where it has no entry, a text is its source: under C every text stays as written.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text for the catalogue where it is only stored (a table, a constant); it is looked up
// where it is shown, with Tr.
#define VEMO_TR_NOOP(text) text

namespace vemo {

enum class Language { Japanese, English };

// The language the environment asks for: VEMO_LANG (en or ja) first, then as gettext reads it:
// LANGUAGE's first entry unless the locale (LC_ALL, LC_MESSAGES, LANG) is C or POSIX, else the
// locale. English when that names English, Japanese otherwise.
Language LanguageFromEnvironment();
Language CurrentLanguage();

// A catalogue's look-up: the translation of source, or nullptr when it has none.
using Translator = const char* (*)(const char* source);
// Set once at start, by the program that loaded the catalogue for language.
void UseLanguage(Language language, Translator translator);

std::string Tr(const char* source);
// %1 to %9 in the text are replaced by the arguments, so that a translation may order them.
std::string Tr(const char* source, std::initializer_list<std::string_view> args);
// The same with the arguments as an array of count.
std::string Tr(const char* source, const std::string_view* args, std::size_t count);

}  // namespace vemo
