// SPDX-License-Identifier: Apache-2.0
// The catalog is Qt's: tarvin_en.qm, built by lrelease and compiled into the program
// (english_catalog.h), so the installed program and the tests read the same one and
// nothing has to be found on disk. Keys and results are code page 437 at this boundary.
#include <QCoreApplication>
#include <QString>
#include <QTranslator>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>

#include "cp437_table.h"
#include "english_catalog.h"
#include "shown_text.h"

namespace {

// The context of the program's texts in the catalog; the windowing layer's own texts
// are under "pmwin", which it asks the application for.
constexpr char kProgramContext[] = "Tarvin";

std::mutex lock;
TextLanguage shownLanguage = TextLanguage::German;
bool installedInApplication = false;

QTranslator &Catalog()
{
    static QTranslator *catalog = [] {
        auto *translator = new QTranslator;
        (void)translator->load(kEnglishCatalog, static_cast<int>(sizeof kEnglishCatalog));
        return translator;
    }();
    return *catalog;
}

QString FromCp437(const char *text)
{
    QString result;
    for (const char *c = text; *c != '\0'; ++c)
        result += QChar(kCp437ToUnicode[static_cast<unsigned char>(*c)]);
    return result;
}

char ToCp437(QChar character)
{
    for (size_t b = 0; b < kCp437ToUnicode.size(); ++b)
        if (kCp437ToUnicode[b] == character.unicode())
            return static_cast<char>(b);
    return '?';
}

// English for each German text asked for, kept so that the pointers handed out stay valid.
std::unordered_map<std::string, std::string> &EnglishTexts()
{
    static auto *texts = new std::unordered_map<std::string, std::string>;
    return *texts;
}

const std::string *LookUp(const char *german)
{
    auto &texts = EnglishTexts();
    auto found = texts.find(german);
    if (found == texts.end()) {
        const QString english = Catalog().translate(kProgramContext, FromCp437(german).toUtf8().constData());
        std::string bytes;
        for (const QChar c : english)
            bytes += ToCp437(c);
        found = texts.emplace(german, std::move(bytes)).first;
    }
    return found->second.empty() ? nullptr : &found->second;
}

}  // namespace

void ChooseTextLanguage()
{
    std::lock_guard<std::mutex> guard(lock);
    shownLanguage = LanguageAskedFor(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                     std::getenv("LANG"));
    if (QCoreApplication::instance() == nullptr)
        return;
    if (installedInApplication)
        QCoreApplication::removeTranslator(&Catalog());
    installedInApplication = shownLanguage == TextLanguage::English;
    if (installedInApplication)
        QCoreApplication::installTranslator(&Catalog());
}

TextLanguage ShownLanguage()
{
    std::lock_guard<std::mutex> guard(lock);
    return shownLanguage;
}

const char *ShownText(const char *german)
{
    std::lock_guard<std::mutex> guard(lock);
    if (shownLanguage == TextLanguage::German || german == nullptr)
        return german;
    const std::string *english = LookUp(german);
    return english != nullptr ? english->c_str() : german;
}

const char *EnglishText(const char *german)
{
    std::lock_guard<std::mutex> guard(lock);
    const std::string *english = german != nullptr ? LookUp(german) : nullptr;
    return english != nullptr ? english->c_str() : nullptr;
}
