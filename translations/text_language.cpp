// SPDX-License-Identifier: Apache-2.0
// Which language the locale variables ask for. gettext's rule, so Tarvin follows the
// user's settings as every other program on the desktop does; read here, not from the
// C library, because the locale the variables name need not be installed.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "shown_text.h"

namespace {

const char *Set(const char *value)
{
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// "C", "POSIX" and their variants such as "C.UTF-8": the program's own texts.
bool IsPlainLocale(std::string_view locale)
{
    return locale == "POSIX" || locale == "C" || locale.starts_with("C.") || locale.starts_with("C@");
}

// "en", "en_GB", "en_US.UTF-8", "en@quot": the language code alone decides.
bool IsLanguage(std::string_view name, std::string_view code)
{
    if (!name.starts_with(code))
        return false;
    return name.size() == code.size() || std::strchr("_.@", name[code.size()]) != nullptr;
}

}  // namespace

TextLanguage LanguageAskedFor(const char *language, const char *lcAll, const char *lcMessages,
                              const char *lang)
{
    const char *locale = Set(lcAll) ? lcAll : Set(lcMessages) ? lcMessages : Set(lang);
    if (locale == nullptr || IsPlainLocale(locale))
        return TextLanguage::German;
    if (Set(language) == nullptr)
        return IsLanguage(locale, "en") ? TextLanguage::English : TextLanguage::German;
    // A list of preferences: the first one Tarvin has texts for wins; none of them
    // leaves the texts German, as gettext leaves them untranslated.
    std::string_view list = language;
    while (!list.empty()) {
        const size_t end = std::min(list.find(':'), list.size());
        const std::string_view entry = list.substr(0, end);
        if (IsLanguage(entry, "en"))
            return TextLanguage::English;
        if (IsLanguage(entry, "de"))
            return TextLanguage::German;
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return TextLanguage::German;
}
