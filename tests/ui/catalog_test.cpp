// SPDX-License-Identifier: Apache-2.0
// The English catalog against the German texts the program shows: the menu, the dialog
// templates, the message table and the views' formats each have their English, none
// left empty or equal by accident, with the same printf conversions in the same order,
// and mnemonics unique per menu and per dialog in both languages. A German text added
// without its English fails here. Also the rule that picks the language.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data_inspector.h"
#include "file_tree_dialog.h"
#include "messages.h"
#include "pm_testing.h"
#include "range_messages.h"
#include "resources.h"
#include "shown_resources.h"
#include "shown_text.h"
#include "structure_view_lines.h"
#include "view_lines.h"

namespace {

// Texts that are the same in English.
const std::set<std::string> kSameInEnglish = {"~Partition", "~OK", "IOCTL", "Read/Write", "n", "Revision"};

// `where` names the text's place in the program for failure messages; `german` is the text the
// program shows.
struct ShownString {
    std::string where;
    std::string german;
};

// Matches flags, width, precision, length modifier and conversion letter, and "%%" as well. For
// "%-5lu of %s" this gives {"%-5lu", "%s"}, so the same conversions in a different order compare
// unequal.
std::vector<std::string> Conversions(const std::string &format)
{
    static const std::regex conversion("%[-+ #0]*[0-9]*(\\.[0-9]+)?(hh|h|ll|l|z|j|t)?[diouxXcsp%]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(format.begin(), format.end(), conversion); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// Filled by RecordAsked while the view composers run; the same text may appear more than once.
std::vector<std::string> askedByViews;

// Returns the German unchanged, so the views are composed just as they would be in German while
// each text they ask for is recorded.
const char *RecordAsked(const char *german)
{
    askedByViews.push_back(german);
    return german;
}

// Two sectors are composed. One is all zeros; in the other, byte 446 (the status byte of the first
// partition entry) is 0x80 and bytes 510 and 511 hold the boot signature 0x55 0xAA. Using both
// lets the composers ask for the texts of both branches.
std::vector<ShownString> ViewTexts()
{
    unsigned char blank[512] = {};
    unsigned char active[512] = {};
    active[446] = 0x80;
    active[510] = 0x55;
    active[511] = 0xAA;
    askedByViews.clear();
    for (const unsigned char *sector : {blank, active}) {
        ComposePartitionTableLines(sector, RecordAsked);
        ComposeBootSectorLines(sector, RecordAsked);
        ComposeGptLines(sector, sizeof blank, sizeof blank, RecordAsked);
        ComposeExtendedBootSectorLines(sector, RecordAsked);
    }
    std::vector<ShownString> texts;
    for (const std::string &text : askedByViews)
        texts.push_back({"view", text});
    return texts;
}

std::vector<ShownString> ProgramTexts()
{
    std::vector<ShownString> texts;
    for (ULONG m = 0; m < tarvinResources.menuCount; ++m)
        for (ULONG i = 0; i < tarvinResources.menus[m].count; ++i)
            texts.push_back({"menu item " + std::to_string(tarvinResources.menus[m].items[i].id),
                             tarvinResources.menus[m].items[i].text});
    for (ULONG d = 0; d < tarvinResources.dialogCount; ++d) {
        const DialogTemplate &dialog = tarvinResources.dialogs[d];
        texts.push_back({"dialog " + std::to_string(dialog.id), dialog.title});
        // Empty control texts are left out because they have nothing to translate.
        for (ULONG i = 0; i < dialog.count; ++i)
            if (dialog.items[i].text != nullptr && *dialog.items[i].text != '\0')
                texts.push_back({"control " + std::to_string(dialog.items[i].id), dialog.items[i].text});
    }
    for (uint32_t m = 0; m < kMessageCount; ++m)
        texts.push_back({"message " + std::to_string(m), messageTable[m]});
    for (uint32_t m = 0; m < kRangeMessageCount; ++m)
        texts.push_back({"range message " + std::to_string(m), rangeMessageTable[m]});
    for (size_t t = 0; t < fileTreeTextCount; ++t)
        texts.push_back({"file tree " + std::to_string(t), fileTreeTexts[t]});
    for (const ShownString &text : ViewTexts())
        texts.push_back(text);
    return texts;
}

TEST(Catalog, EveryGermanTextHasItsEnglish)
{
    for (const ShownString &text : ProgramTexts()) {
        const char *english = EnglishText(text.german.c_str());
        if (english == nullptr) {
            ADD_FAILURE() << text.where << " has no English: \"" << text.german << "\"";
            continue;
        }
        // The English may equal the German only for the texts in kSameInEnglish, and must equal it
        // for each of them.
        EXPECT_EQ(text.german == english, kSameInEnglish.count(text.german) == 1)
            << text.where << ": \"" << english << "\" is the German or should be";
        EXPECT_EQ(Conversions(english), Conversions(text.german)) << text.where << ": " << english;
        // Its colon where the German has it: the views' labels line up in character 50.
        const size_t colon = text.german.find(":  ");
        // Only view texts are checked, and only those that contain ":  ". The English must have
        // its colon at the same position as the German.
        if (text.where == "view" && colon != std::string::npos) {
            EXPECT_EQ(std::string(english).find(":  "), colon) << english;
        }
    }
}

TEST(Catalog, EveryEnglishMessageFitsTheMessageBuffer)
{
    for (uint32_t m = 0; m < kMessageCount; ++m) {
        // A message without English is the test above's failure.
        const char *english = EnglishText(messageTable[m]);
        if (english == nullptr)
            continue;
        std::string widest = english;
        // %u is replaced with the widest 32-bit value, which has ten digits, and %s with the
        // version string. The result must stay under 100 characters; other conversions are not
        // widened.
        widest = std::regex_replace(widest, std::regex("%u"), "4294967295");
        widest = std::regex_replace(widest, std::regex("%s"), TARVIN_VERSION);
        EXPECT_LT(widest.size(), 100u) << widest;
    }
}

// The letters after "~" in `texts`, folded to one case (code page 437's umlauts too).
std::vector<int> Mnemonics(const std::vector<std::string> &texts)
{
    // The map folds the three code page 437 umlauts to upper case; every other letter goes through
    // std::toupper.
    const std::map<int, int> upper = {{0x81, 0x9A}, {0x84, 0x8E}, {0x94, 0x99}};
    std::vector<int> letters;
    for (const std::string &text : texts) {
        const size_t mark = text.find('~');
        // Only the first "~" counts; a text without one, or with one at its very end, gives no
        // mnemonic.
        if (mark == std::string::npos || mark + 1 >= text.size())
            continue;
        const int letter = static_cast<unsigned char>(text[mark + 1]);
        const auto umlaut = upper.find(letter);
        letters.push_back(umlaut != upper.end() ? umlaut->second : std::toupper(letter));
    }
    return letters;
}

// Each menu (the bar and each pull-down) and each dialog, as its texts in both languages.
std::vector<std::pair<std::string, std::vector<std::string>>> MnemonicGroups()
{
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (ULONG m = 0; m < tarvinResources.menuCount; ++m) {
        const MenuTemplate &menu = tarvinResources.menus[m];
        std::vector<std::string> bar;
        for (ULONG i = 0; i < menu.count; ++i) {
            if (menu.items[i].level == 0) {
                bar.push_back(menu.items[i].text);
                groups.push_back({std::string("menu ") + menu.items[i].text, {}});
            } else if (!groups.empty()) {
                groups.back().second.push_back(menu.items[i].text);
            }
        }
        groups.push_back({"menu bar", bar});
    }
    for (ULONG d = 0; d < tarvinResources.dialogCount; ++d) {
        const DialogTemplate &dialog = tarvinResources.dialogs[d];
        std::vector<std::string> texts;
        for (ULONG i = 0; i < dialog.count; ++i)
            if (dialog.items[i].text != nullptr)
                texts.push_back(dialog.items[i].text);
        groups.push_back({"dialog " + std::to_string(dialog.id), texts});
    }
    return groups;
}

TEST(Catalog, MnemonicsAreUniquePerMenuAndDialogInBothLanguages)
{
    for (const auto &[group, german] : MnemonicGroups()) {
        std::vector<std::string> english;
        for (const std::string &text : german) {
            const char *translated = EnglishText(text.c_str());
            // A missing English falls back to the German; that gap is reported by the first test,
            // not here.
            english.push_back(translated != nullptr ? translated : text);
        }
        for (const auto &texts : {german, english}) {
            const std::vector<int> letters = Mnemonics(texts);
            EXPECT_EQ(std::set<int>(letters.begin(), letters.end()).size(), letters.size()) << group;
        }
        // Equal counts show that no translation dropped its "~".
        EXPECT_EQ(Mnemonics(english).size(), Mnemonics(german).size()) << group << ": a mnemonic lost";
    }
}

// nullptr means the variable is unset. The cases show LC_ALL over LC_MESSAGES over LANG, an empty
// value counting as unset, LANGUAGE taking the first of its entries that is English or German, and
// a C locale or no locale at all keeping the German.
TEST(Language, TheLocaleVariablesDecideByGettextsRule)
{
    const struct {
        const char *language, *lcAll, *lcMessages, *lang;
        TextLanguage asked;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, TextLanguage::German},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", TextLanguage::English},
        {nullptr, nullptr, nullptr, "en", TextLanguage::English},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", TextLanguage::German},
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", TextLanguage::German},
        {nullptr, nullptr, nullptr, "C", TextLanguage::German},
        {nullptr, nullptr, nullptr, "POSIX", TextLanguage::German},
        {nullptr, nullptr, nullptr, "C.UTF-8", TextLanguage::German},
        {nullptr, nullptr, nullptr, "eo", TextLanguage::German},
        // LC_ALL over LC_MESSAGES over LANG; an empty one counts as unset.
        {nullptr, "C", nullptr, "en_US.UTF-8", TextLanguage::German},
        {nullptr, "", "en_GB.UTF-8", "de_DE.UTF-8", TextLanguage::English},
        {nullptr, nullptr, "de_AT.UTF-8", "en_US.UTF-8", TextLanguage::German},
        // LANGUAGE over the locale, but never over C.
        {"en", nullptr, nullptr, "de_DE.UTF-8", TextLanguage::English},
        {"de", nullptr, nullptr, "en_US.UTF-8", TextLanguage::German},
        {"fr:en_GB:de", nullptr, nullptr, "de_DE.UTF-8", TextLanguage::English},
        {"fr", nullptr, nullptr, "en_US.UTF-8", TextLanguage::German},
        {"", nullptr, nullptr, "en_US.UTF-8", TextLanguage::English},
        {"en", nullptr, nullptr, "C", TextLanguage::German},
        {"en", nullptr, nullptr, nullptr, TextLanguage::German},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanguageAskedFor(c.language, c.lcAll, c.lcMessages, c.lang), c.asked)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
}

// English chosen in this process (its windows are up): the boxes, the window system's
// own caption and the resources handed over follow; C brings the German back.
class ChosenEnglish : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ChooseTextLanguage reads the environment again, so English takes effect for the windows
        // already up; TearDown brings the German back with C.
        setenv("LANG", "en_US.UTF-8", 1);
        ChooseTextLanguage();
        pmtest::ClearShownBoxes();
    }
    void TearDown() override
    {
        setenv("LANG", "C", 1);
        ChooseTextLanguage();
        pmtest::ClearShownBoxes();
    }
};

TEST_F(ChosenEnglish, BoxesShowTheEnglishWithTheirArgumentsAndCaption)
{
    // The 21 is formatted into the text. With no title given, the caption comes from the window
    // system, and that caption must follow the language too.
    ShowMessage(MsgReadError, MsgStyleError, 21);
    ShowMessage(MsgAbout, MsgStyleNotice);
    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "DOS error 21 while reading sectors!");
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_FALSE(boxes[0].titleGiven);
    EXPECT_EQ(boxes[1].text, "Tarvin\n\nSector editor for disks\n\nIssued by the Tarvin developers\nVersion " TARVIN_VERSION);

    // Switching back to C within the same test must bring back both the German text and the German
    // caption.
    setenv("LANG", "C", 1);
    ChooseTextLanguage();
    pmtest::ClearShownBoxes();
    ShowMessage(MsgReadError, MsgStyleError, 21);
    EXPECT_EQ(pmtest::ShownBoxes().at(0).text, "DOS-Fehler 21 beim Lesen von Sektoren!");
    EXPECT_EQ(pmtest::ShownBoxes().at(0).title, "Fehler");
}

TEST_F(ChosenEnglish, TheInspectorsDatesAndAddressesAreEnglishToo)
{
    // Zeros: an invalid DOS date, the epochs of FILETIME and Unix time, CHS 0/0/0.
    const std::vector<unsigned char> zeros(16, 0);
    std::map<std::string, std::string> shown;
    for (const InspectedValue &value : InspectBytes(zeros.data(), zeros.size(), 0, ShownText))
        shown[value.label] = value.text;
    const std::map<std::string, std::string> expected = {
        {"DOS-Datum", "00/00/1980 (invalid)"},
        {"FILETIME", "01/01/1601 00:00:00.0000000 UTC"},
        {"Unix-Zeit (32 Bit)", "01/01/1970 00:00:00 UTC"},
        {"CHS (gepackt)", "Cyl. 0, head 0, sector 0"},
    };
    for (const auto &[label, text] : expected)
        EXPECT_EQ(shown[label], text) << label;
    const std::vector<unsigned char> lateTime = {0xFF, 0xFF};
    for (const InspectedValue &value : InspectBytes(lateTime.data(), lateTime.size(), 0, ShownText))
        if (value.label == "DOS-Zeit") {
            // With all bits set, each DOS time field is at its largest: hour 31, minute 63, and 31
            // two-second units, which is 62 seconds.
            EXPECT_EQ(value.text, "31:63:62 (invalid)");
        }
}

TEST_F(ChosenEnglish, ResourcesAreHandedOverInEnglishWithEverythingElseKept)
{
    // A separate English copy of the resources is expected. Counts, accelerator tables, ids and
    // positions stay the same, and only the texts change; an empty control text stays "".
    const ProgramResources *shown = ShownResources(tarvinResources);
    ASSERT_NE(shown, &tarvinResources);
    ASSERT_EQ(shown->menuCount, tarvinResources.menuCount);
    ASSERT_EQ(shown->dialogCount, tarvinResources.dialogCount);
    EXPECT_EQ(shown->accelTables, tarvinResources.accelTables);
    for (ULONG m = 0; m < shown->menuCount; ++m)
        for (ULONG i = 0; i < shown->menus[m].count; ++i) {
            const MenuItemTemplate &item = shown->menus[m].items[i];
            EXPECT_STREQ(item.text, EnglishText(tarvinResources.menus[m].items[i].text));
            EXPECT_EQ(item.id, tarvinResources.menus[m].items[i].id);
        }
    for (ULONG d = 0; d < shown->dialogCount; ++d) {
        const DialogTemplate &dialog = shown->dialogs[d];
        const DialogTemplate &german = tarvinResources.dialogs[d];
        EXPECT_STREQ(dialog.title, EnglishText(german.title));
        ASSERT_EQ(dialog.count, german.count);
        for (ULONG i = 0; i < dialog.count; ++i) {
            EXPECT_EQ(dialog.items[i].id, german.items[i].id);
            EXPECT_EQ(dialog.items[i].x, german.items[i].x);
            EXPECT_STREQ(dialog.items[i].text, *german.items[i].text ? EnglishText(german.items[i].text) : "");
        }
    }
}

}  // namespace
