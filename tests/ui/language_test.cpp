// SPDX-License-Identifier: Apache-2.0
// The program in the user's language: the real program, offscreen, under the locale
// variables a desktop sets, as a helper preloaded into it sees its windows (menus, the
// main window's buttons, dialog 400, a message box, the views' lines). German is the
// texts' own language and stays under C; English comes from the catalog.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "captured_run.h"
#include "disk_images.h"
#include "partition_names.h"

namespace {

std::vector<std::string> ShownLines(const std::string &locale, const testimg::TempDir &dir)
{
    const CapturedRun run = RunCaptured("env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " + locale +
                                            " QT_QPA_PLATFORM=offscreen LD_PRELOAD='" SHOWN_TEXTS_DUMP
                                            "' timeout 60 '" TARVIN_BINARY "' '" + dir.file("disk.img") + "'",
                                        dir.path());
    EXPECT_EQ(run.status, 0) << locale << "\n" << run.out << run.err;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool Has(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The few texts each language shows, one of each kind the helper prints.
const std::vector<std::string> kGerman = {
    "menu &Partition",
    "item &Sektor(en) ausw\x84hlen\tCtrl+S",
    "menu &Interpretation",
    "item &\x9A" "ber...",
    "button Sektor(en) neu &einlesen",
    "dialog Sektor(en) ausw\x84hlen",
    "control Startsektor (RBA)",
    "control &Abbruch",
    "box |Format der Eingabefelder inkorrekt!|OK",
    "view 3                                  Bytes pro Sektor:  512",
    "view 3  Bootsektorkennung (55AA Hex) g\x81ltig!",
};
const std::vector<std::string> kEnglish = {
    "menu &Partition",
    "item Select &sectors\tCtrl+S",
    "menu &View",
    "item &About...",
    "button Read sector(s) &again",
    "dialog Select sectors",
    "control Start sector (RBA)",
    "control &Cancel",
    "box |The entry fields are not in the right format!|OK",
    "view 3                                  Bytes per sector:  512",
    "view 3  Boot sector signature (55AA hex) valid!",
};

// A line both languages show alike is fine when every word in it is one English shares
// with German, or a partition type's name (the views' rows carry no other words).
bool SameInBothLanguages(const std::string &line)
{
    std::set<std::string> shared = {"menu", "item", "control", "button", "dialog", "box", "view",
                                    "Partition", "OK", "IOCTL", "Read", "Write", "Revision"};
    for (unsigned type = 0; type < 256; ++type)
        shared.insert(PartitionTypeName(static_cast<uint8_t>(type)));
    const std::regex word("[A-Za-z]{2,}");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), word); it != std::sregex_iterator(); ++it)
        if (!shared.count(it->str()))
            return false;
    return true;
}

TEST(Language, TheLocaleVariablesChooseGermanOrEnglish)
{
    testimg::TempDir dir;
    testimg::MakeStandardDisk(dir.file("disk.img"));
    const struct {
        const char *locale;
        bool english;
    } cases[] = {
        {"LANG=de_DE.UTF-8", false},
        {"LANG=C", false},
        {"LANG=en_US.UTF-8", true},
        {"LANG=de_DE.UTF-8 LANGUAGE=en_GB:en", true},
        {"LANG=en_US.UTF-8 LANGUAGE=de", false},
    };
    std::vector<std::string> german;
    std::vector<std::string> english;
    for (const auto &c : cases) {
        const std::vector<std::string> lines = ShownLines(c.locale, dir);
        for (const std::string &expected : c.english ? kEnglish : kGerman)
            EXPECT_TRUE(Has(lines, expected)) << c.locale << ": " << expected;
        (c.english ? english : german) = lines;
    }
    // Whatever the windows show in English differs from their German, but for the words
    // both languages share: a German text without English shows here, wherever it is.
    for (const std::string &line : english) {
        if (Has(german, line)) {
            EXPECT_TRUE(SameInBothLanguages(line)) << "shown in German under English: " << line;
        }
    }
}

}  // namespace
