/*
 * Checks how the language is chosen from environment variables, and how a text is looked up and
 * filled with its arguments. The first half runs one test body over a table of environments; the
 * second installs a translator through UseLanguage() and reads what Tr() returns. Both change
 * state of the whole process, so the variables are unset and the language is set back to Japanese
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "base/tr.h"

namespace vemo {
namespace {

// A null pointer means that the variable is unset, "" that it is set but empty.
struct Environment {
  const char* vemo_lang;
  const char* language;
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  Language expected;
};

class LanguageTest : public ::testing::TestWithParam<Environment> {
 protected:
  void TearDown() override {
    for (const char* name : kNames) unsetenv(name);
  }
  // The order has to match that of values in the test body, which pairs the two by index.
  static constexpr const char* kNames[] = {"VEMO_LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES",
                                           "LANG"};
};

TEST_P(LanguageTest, IsChosenAsGettextChoosesIt) {
  const Environment& e = GetParam();
  const char* values[] = {e.vemo_lang, e.language, e.lc_all, e.lc_messages, e.lang};
  for (int i = 0; i < 5; ++i) {
    // Unsetting matters as much as setting: otherwise a variable from the tester's own shell could
    // decide the case.
    if (values[i])
      setenv(kNames[i], values[i], 1);
    else
      unsetenv(kNames[i]);
  }
  EXPECT_EQ(LanguageFromEnvironment(), e.expected);
}

constexpr Language J = Language::Japanese;
constexpr Language E = Language::English;

// The rows fix the precedence. A non-empty VEMO_LANG wins, even under the C locale; LC_ALL goes
// before LC_MESSAGES, and that before LANG. An empty value counts as unset, and a language that is
// neither English nor Japanese, such as de_DE, gives Japanese.
INSTANTIATE_TEST_SUITE_P(
    Environments, LanguageTest,
    ::testing::Values(Environment{nullptr, nullptr, nullptr, nullptr, nullptr, J},
                      Environment{nullptr, nullptr, nullptr, nullptr, "C", J},
                      Environment{nullptr, nullptr, nullptr, nullptr, "C.UTF-8", J},
                      Environment{nullptr, nullptr, "POSIX", nullptr, "en_US.UTF-8", J},
                      Environment{nullptr, nullptr, nullptr, nullptr, "en_US.UTF-8", E},
                      Environment{nullptr, nullptr, nullptr, nullptr, "en", E},
                      Environment{nullptr, nullptr, nullptr, nullptr, "ja_JP.UTF-8", J},
                      Environment{nullptr, nullptr, nullptr, nullptr, "de_DE.UTF-8", J},
                      Environment{nullptr, nullptr, nullptr, nullptr, "eo", J},
                      Environment{nullptr, nullptr, nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", E},
                      Environment{nullptr, nullptr, "ja_JP.UTF-8", "en_GB.UTF-8", "en_GB.UTF-8", J},
                      // LANGUAGE names the first choice, but not under the C locale.
                      Environment{nullptr, "en:ja", nullptr, nullptr, "ja_JP.UTF-8", E},
                      Environment{nullptr, "ja:en", nullptr, nullptr, "en_US.UTF-8", J},
                      Environment{nullptr, "en", nullptr, nullptr, "C", J},
                      Environment{nullptr, "", nullptr, nullptr, "en_US.UTF-8", E},
                      Environment{"en", nullptr, nullptr, nullptr, "C", E},
                      Environment{"ja", "en", nullptr, nullptr, "en_US.UTF-8", J},
                      Environment{"", nullptr, nullptr, nullptr, "en_US.UTF-8", E}));

// Null means that there is no translation, and Tr() then falls back to the source text, as the
// case of いいえ shows. The zone text swaps its arguments on purpose: "3" and "12" must become "zone
// 12 of scene 3".
const char* Upper(const char* source) {
  if (std::strcmp(source, "シーン%1のゾーン%2") == 0) return "zone %2 of scene %1";
  if (std::strcmp(source, "はい") == 0) return "Yes";
  return nullptr;
}

TEST(TrTest, LooksUpTheSourceAndPlacesArgumentsWhereTheTranslationPutsThem) {
  struct Case {
    Translator translator;
    const char* source;
    std::initializer_list<std::string_view> args;
    const char* expected;
  } cases[] = {
      {nullptr, "はい", {}, "はい"},
      {Upper, "はい", {}, "Yes"},
      {Upper, "いいえ", {}, "いいえ"},
      {nullptr, "シーン%1のゾーン%2", {"3", "12"}, "シーン3のゾーン12"},
      {Upper, "シーン%1のゾーン%2", {"3", "12"}, "zone 12 of scene 3"},
      // A % that names no argument stays, and an argument is never read again for its own %.
      {nullptr, "100% %3 %1", {"%1"}, "100% %3 %1"},
  };
  for (const Case& c : cases) {
    UseLanguage(Language::English, c.translator);
    EXPECT_EQ(c.args.size() ? Tr(c.source, c.args) : Tr(c.source), c.expected) << c.source;
  }
  // The translator stays installed until it is replaced, so later tests would get its words
  // without this.
  UseLanguage(Language::Japanese, nullptr);
}

}  // namespace
}  // namespace vemo
