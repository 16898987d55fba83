// SPDX-License-Identifier: Apache-2.0
// The data inspector on a table of byte strings: each reading of the bytes, and "-" for
// a value whose bytes run past the buffer's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_inspector.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Returns the text of the first value carrying the label; an unknown label returns a message that
// fails the comparison and names that label.
std::string Value(const Bytes &bytes, size_t offset, const std::string &label)
{
    for (const InspectedValue &v : InspectBytes(bytes.data(), bytes.size(), offset))
        if (v.label == label)
            return v.text;
    return "no value labelled " + label;
}

TEST(DataInspector, ReadsEachValueOfATableOfByteStrings)
{
    struct Case {
        Bytes bytes;
        size_t offset;
        const char *label;
        const char *text;
    };
    // With bytes 1 to 8, 16-bit LE is 0x0201 = 513 and BE is 0x0102 = 258; 32-bit BE at offset 4
    // is 0x05060708 = 84281096.
    const Bytes counting = {1, 2, 3, 4, 5, 6, 7, 8};
    // DOS date 0x5821 splits into year 44 (1980 + 44 = 2024), month 1 and day 1. DOS time 0x7BAE
    // splits into 15 h, 29 min and 14 two-second units, giving 28 s; 0x7BBF has 31 units, giving
    // 62 s, which is flagged invalid. At offset 6 of 8 bytes, a 4-byte value has no room and shows
    // "-", while the 2-byte value 0x0807 = 2055 still fits.
    const Case cases[] = {
        {{0xFF}, 0, "8 Bit mit Vorzeichen", "-1"},
        {{0xFF}, 0, "8 Bit ohne Vorzeichen", "255"},
        {{0x80}, 0, "8 Bit mit Vorzeichen", "-128"},
        {counting, 0, "16 Bit (LE) ohne Vorzeichen", "513"},
        {counting, 0, "16 Bit (BE) ohne Vorzeichen", "258"},
        {{0x00, 0x80}, 0, "16 Bit (LE) mit Vorzeichen", "-32768"},
        {{0x00, 0x80}, 0, "16 Bit (BE) mit Vorzeichen", "128"},
        {counting, 0, "32 Bit (LE) ohne Vorzeichen", "67305985"},
        {counting, 4, "32 Bit (BE) ohne Vorzeichen", "84281096"},
        {{0xFE, 0xFF, 0xFF, 0xFF}, 0, "32 Bit (LE) mit Vorzeichen", "-2"},
        {counting, 0, "64 Bit (LE) ohne Vorzeichen", "578437695752307201"},
        {counting, 0, "64 Bit (BE) ohne Vorzeichen", "72623859790382856"},
        {Bytes(8, 0xFF), 0, "64 Bit (LE) ohne Vorzeichen", "18446744073709551615"},
        {Bytes(8, 0xFF), 0, "64 Bit (BE) mit Vorzeichen", "-1"},
        {{0x21, 0x58}, 0, "DOS-Datum", "01.01.2024"},
        {{0x00, 0x00}, 0, "DOS-Datum", "00.00.1980 (ung\x81ltig)"},
        {{0xAE, 0x7B}, 0, "DOS-Zeit", "15:29:28"},
        {{0xBF, 0x7B}, 0, "DOS-Zeit", "15:29:62 (ung\x81ltig)"},
        {{0x00, 0x80, 0x3E, 0xD5, 0xDE, 0xB1, 0x9D, 0x01}, 0, "FILETIME", "01.01.1970 00:00:00.0000000 UTC"},
        {{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0, "FILETIME", "01.01.1601 00:00:00.0000001 UTC"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 0, "FILETIME", "14.09.30828 02:48:05.4775807 UTC"},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 0, "Unix-Zeit (32 Bit)", "19.01.2038 03:14:07 UTC"},
        {{0x00, 0x00, 0x00, 0x80}, 0, "Unix-Zeit (32 Bit)", "13.12.1901 20:45:52 UTC"},
        {{0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11, 0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B}, 0, "GUID",
         "C12A7328-F81F-11D2-BA4B-00A0C93EC93B"},
        {{0x01, 0x01, 0x00}, 0, "CHS (gepackt)", "Zyl. 0, Kopf 1, Sektor 1"},
        {{0x00, 0xFE, 0xFF, 0xFF}, 1, "CHS (gepackt)", "Zyl. 1023, Kopf 254, Sektor 63"},
        // Bytes past the end.
        {counting, 6, "32 Bit (LE) ohne Vorzeichen", "-"},
        {counting, 6, "16 Bit (LE) ohne Vorzeichen", "2055"},
        {counting, 1, "64 Bit (LE) mit Vorzeichen", "-"},
        {counting, 0, "GUID", "-"},
        {counting, 8, "8 Bit ohne Vorzeichen", "-"},
        {counting, 100, "DOS-Zeit", "-"},
        {{}, 0, "FILETIME", "-"},
    };
    // Each case is checked on its own, and a failure names its label and offset.
    for (const Case &c : cases)
        EXPECT_EQ(Value(c.bytes, c.offset, c.label), c.text) << c.label << " at " << c.offset;
}

TEST(DataInspector, GivesEveryValueInItsOrderWhateverTheOffset)
{
    const Bytes bytes(32, 0);
    const auto full = InspectBytes(bytes.data(), bytes.size(), 0);
    // An offset of SIZE_MAX must still give "-" everywhere; adding the value width to such an
    // offset cannot be allowed to wrap round into the buffer.
    const auto past = InspectBytes(bytes.data(), bytes.size(), SIZE_MAX);
    // Twenty values, with the same labels in the same order at any offset, readable or not.
    ASSERT_EQ(full.size(), 20u);
    ASSERT_EQ(past.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(past[i].label, full[i].label);
        EXPECT_EQ(past[i].text, "-");
    }
}

}  // namespace
