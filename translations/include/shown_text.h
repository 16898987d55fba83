// SPDX-License-Identifier: Apache-2.0
// The language of the program's texts. German is the texts' own language; English comes
// from the catalog (tarvin_en.ts). Texts go in and come out as code page 437.
#ifndef TARVIN_SHOWN_TEXT_H
#define TARVIN_SHOWN_TEXT_H

enum class TextLanguage { German, English };

// The language the locale variables ask for, by gettext's rule: the first set one of
// LC_ALL, LC_MESSAGES and LANG names the locale; under none, C or POSIX the texts stay
// German; otherwise LANGUAGE, a list like "fr:en", is read first, and its first German
// or English entry decides. A null pointer counts as unset.
TextLanguage LanguageAskedFor(const char *language, const char *lcAll, const char *lcMessages,
                              const char *lang);

// Chooses the language from this process's environment. Called once at start, after the
// window system, which then shows its own texts (a box's default caption) in it too.
void ChooseTextLanguage();
TextLanguage ShownLanguage();

// What the user sees for a German text: the catalog's English when English is chosen,
// else the text itself. The result lives as long as the process.
const char *ShownText(const char *german);

// The catalog's English for a German text, or null when it has none (for the checks).
const char *EnglishText(const char *german);

#endif
