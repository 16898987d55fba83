// SPDX-License-Identifier: Apache-2.0
#include "data_inspector.h"

#include <cinttypes>
#include <cstdio>

#include "field_line.h"
#include "guid_text.h"
#include "kelmor.h"
#include "view_lines.h"

namespace {

// Stands in for every value whose bytes would run past the end of the buffer.
constexpr const char *kMissing = "-";

class Bytes {
public:
    Bytes(const unsigned char *buffer, size_t size, size_t offset) : buffer_(buffer), size_(size), offset_(offset) {}

    // Written as a subtraction so that offset plus width cannot overflow, and it also fails
    // cleanly when the offset already lies past the end.
    bool Has(size_t width) const { return offset_ <= size_ && size_ - offset_ >= width; }
    const unsigned char *At() const { return buffer_ + offset_; }

    // Builds the value byte by byte in little-endian place order; bigEnd reverses which byte is
    // taken. Example: bytes 12 34 give 0x3412 little-endian and 0x1234 big-endian. Callers must
    // check Has(width) first.
    uint64_t Unsigned(size_t width, bool bigEnd) const
    {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= uint64_t(At()[bigEnd ? width - 1 - i : i]) << (8 * i);
        return value;
    }

private:
    const unsigned char *buffer_;
    size_t size_;
    size_t offset_;
};

// Sign-extends by flipping the sign bit and subtracting it: width 1, value 0xFF gives 0x7F − 0x80
// = −1. Width 8 is reinterpreted directly, since the subtraction of 2^63 would overflow int64.
int64_t Signed(uint64_t value, size_t width)
{
    if (width == 8)
        return int64_t(value);
    const uint64_t sign = uint64_t(1) << (8 * width - 1);
    return int64_t(value ^ sign) - int64_t(sign);
}

// Days since 1970-01-01 to a civil date, valid for the whole range of 64-bit seconds
// a FILETIME or Unix time gives (proleptic Gregorian calendar).
void CivilFromDays(int64_t days, int64_t *year, unsigned *month, unsigned *day)
{
    // Moves day 0 to March 1 of year 0 so that the leap day ends each year; eras are 400 years of
    // 146097 days. Example: 1970-01-01, day 0, becomes 719468, era 4, dayOfEra 135080, yearOfEra
    // 369, dayOfYear 306, monthIndex 10, giving day 1, month 1, year 369 + 1600 + 1 = 1970.
    days += 719468;
    // Rounds toward minus infinity, so negative day counts land in the earlier era.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = unsigned(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    *month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    *year = int64_t(yearOfEra) + era * 400 + (*month <= 2);
}

// The date's format comes from the lookup, so the order of its fields stays fixed:
// day, month, year. Every year a FILETIME or Unix time reaches fits an unsigned.
std::string DateText(unsigned day, unsigned month, int64_t year, TextLookup shown)
{
    char text[40];
    std::snprintf(text, sizeof text, shown("%02u.%02u.%04u"), day, month, unsigned(year));
    return text;
}

std::string Invalid(TextLookup shown)
{
    return std::string(" ") + shown("(ung\x81ltig)");
}

// The date and time in UTC, `fraction` appended to the seconds when given.
std::string DateTimeText(int64_t seconds, const std::string &fraction, TextLookup shown)
{
    // Times before 1970 give a negative remainder, which is borrowed from the days: −1 second
    // becomes day −1, rest 86399, shown as 31.12.1969 23:59:59.
    int64_t days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int64_t year;
    unsigned month, day;
    CivilFromDays(days, &year, &month, &day);
    return DateText(day, month, year, shown) +
           Formatted(" %02u:%02u:%02u", unsigned(rest / 3600), unsigned(rest / 60 % 60), unsigned(rest % 60)) + fraction +
           " UTC";
}

std::string DosDate(uint16_t v, TextLookup shown)
{
    // Bits 0–4 hold the day, bits 5–8 the month and bits 9–15 the years since 1980; an impossible
    // day or month is still shown, with the invalid mark appended.
    const unsigned day = v & 31, month = (v >> 5) & 15, year = 1980 + (v >> 9);
    return DateText(day, month, year, shown) + (day == 0 || month == 0 || month > 12 ? Invalid(shown) : "");
}

std::string DosTime(uint16_t v, TextLookup shown)
{
    // Bits 0–4 count two-second steps, so 31 yields 62 seconds, which the check marks invalid;
    // bits 5–10 hold minutes and bits 11–15 hours.
    const unsigned seconds = (v & 31) * 2, minutes = (v >> 5) & 63, hours = v >> 11;
    return Formatted("%02u:%02u:%02u", hours, minutes, seconds) +
           (hours > 23 || minutes > 59 || seconds > 59 ? Invalid(shown) : "");
}

// 100-nanosecond steps since 1601-01-01.
std::string FileTime(uint64_t v, TextLookup shown)
{
    // Moves the 1601 epoch onto 1970; FILETIMEs before 1970 become negative seconds, which
    // DateTimeText handles. v / 10^7 is at most about 1.8 × 10^12, so it fits int64.
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
    const int64_t seconds = int64_t(v / 10000000) - kSecondsFrom1601To1970;
    // The remainder is the seven-digit count of 100-nanosecond steps within the second.
    return DateTimeText(seconds, Formatted(".%07u", unsigned(v % 10000000)), shown);
}

std::string PackedChs(const unsigned char *b, TextLookup shown)
{
    ChsAddress chs;
    // The same three-byte layout as in a partition entry: head first, then the packed cylinder and
    // sector word.
    UnpackCylinderSector(b[0], uint16_t(b[1] | (b[2] << 8)), &chs);
    char text[80];
    std::snprintf(text, sizeof text, shown("Zyl. %u, Kopf %u, Sektor %u"), unsigned(chs.cylinder), unsigned(chs.head),
                  unsigned(chs.sector));
    return text;
}

}  // namespace

// Returns one labeled value per reading, always in the same order, twenty in all; a value whose
// bytes are not all in the buffer reads "-".
std::vector<InspectedValue> InspectBytes(const unsigned char *buffer, size_t size, size_t offset, TextLookup shown)
{
    const Bytes bytes(buffer, size, offset);
    std::vector<InspectedValue> values;
    // `text` is only called when Has(width) holds, so no reading here goes past the end of the
    // buffer.
    auto add = [&](const std::string &label, size_t width, auto &&text) {
        values.push_back({label, bytes.Has(width) ? std::string(text()) : kMissing});
    };
    for (size_t width : {1, 2, 4, 8}) {
        const std::string bits = std::to_string(8 * width) + " Bit";
        for (bool bigEnd : {false, true}) {
            // A single byte has no byte order, so width 1 yields one signed and one unsigned line
            // instead of two of each.
            if (width == 1 && bigEnd)
                continue;
            const std::string end = width == 1 ? "" : bigEnd ? " (BE)" : " (LE)";
            add(bits + end + " mit Vorzeichen", width,
                [&] { return Formatted("%" PRId64, Signed(bytes.Unsigned(width, bigEnd), width)); });
            add(bits + end + " ohne Vorzeichen", width,
                [&] { return Formatted("%" PRIu64, bytes.Unsigned(width, bigEnd)); });
        }
    }
    add("DOS-Datum", 2, [&] { return DosDate(uint16_t(bytes.Unsigned(2, false)), shown); });
    add("DOS-Zeit", 2, [&] { return DosTime(uint16_t(bytes.Unsigned(2, false)), shown); });
    add("FILETIME", 8, [&] { return FileTime(bytes.Unsigned(8, false), shown); });
    add("Unix-Zeit (32 Bit)", 4,
        [&] { return DateTimeText(Signed(bytes.Unsigned(4, false), 4), "", shown); });
    // Takes 16 bytes from the offset; it is shown only when all 16 lie in the buffer.
    add("GUID", 16, [&] { return structures::GuidText(bytes.At()); });
    add("CHS (gepackt)", 3, [&] { return PackedChs(bytes.At(), shown); });
    return values;
}
