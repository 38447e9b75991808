#include "platform/catalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>

namespace vemo {

// Made by the build from resources/texts: the compiled catalogue of a language, or empty.
std::span<const unsigned char> CatalogueData(Language language);

namespace {

// Every text is in one context: the program looks texts up by their source alone.
constexpr char kContext[] = "Vemo";

QTranslator* gCatalogue = nullptr;
std::mutex gLock;
// Translations handed out stay in place for the run: the core keeps pointers to them.
std::unordered_map<std::string, std::string>* gLooked = nullptr;

const char* Look(const char* source) {
  std::lock_guard hold(gLock);
  auto [it, added] = gLooked->try_emplace(source);
  if (added) it->second = gCatalogue->translate(kContext, source).toStdString();
  return it->second.empty() ? nullptr : it->second.c_str();
}

}  // namespace

Language LoadCatalogue(bool qt_texts) {
  const Language language = LanguageFromEnvironment();
  const std::span<const unsigned char> data = CatalogueData(language);
  if (!data.empty()) {
    gCatalogue = new QTranslator;
    gLooked = new std::unordered_map<std::string, std::string>;
    if (gCatalogue->load(data.data(), static_cast<int>(data.size())))
      UseLanguage(language, Look);
    else
      UseLanguage(language, nullptr);
  } else {
    UseLanguage(language, nullptr);
  }
  const QLocale locale = language == Language::English
                             ? QLocale(QLocale::English, QLocale::UnitedStates)
                             : QLocale(QLocale::Japanese, QLocale::Japan);
  QLocale::setDefault(locale);
  // Qt's own texts are English in the source: only Japanese needs a catalogue.
  if (qt_texts && language == Language::Japanese && QCoreApplication::instance()) {
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(qt);
  }
  return language;
}

}  // namespace vemo
