// SPDX-License-Identifier: Apache-2.0
// The lines of the GPT view: header fields with their CRCs, then the used entries of
// the array as far as the run holds them.
#include <cstring>

#include "cp437_table.h"
#include "crc32.h"
#include "field_line.h"
#include "gpt_decoding.h"
#include "gpt_type_names.h"
#include "guid_text.h"
#include "structure_view_lines.h"

namespace {

const char *Validity(bool good, const LineStack &lines)
{
    return lines.Shown(good ? "(g\x81ltig)" : "(ung\x81ltig)");
}

// A partition name in code page 437; what it cannot show becomes '?'.
std::string NameText(const std::u16string &name)
{
    // Scans code page 437 upward from 0x20 and keeps the first match. Characters that map only
    // below 0x20 therefore also become '?'.
    std::string text;
    for (char16_t c : name) {
        char shown = '?';
        for (unsigned b = 0x20; b < 256; ++b)
            if (kCp437ToUnicode[b] == c) {
                shown = char(b);
                break;
            }
        text += shown;
    }
    return text;
}

// Where the array starts in the run: after the header when the header says so.
bool ArrayInRun(const structures::GptHeader &h, size_t runBytes, uint32_t unit, size_t *offset)
{
    // The array must lie after this header, and its distance in sectors must not exceed the run's
    // sector count. Comparing in sectors avoids overflow in the multiplication. For example, myLba
    // 1, entriesLba 2, unit 512 gives offset 512.
    if (h.entriesLba <= h.myLba || h.entriesLba - h.myLba > runBytes / unit)
        return false;
    *offset = size_t(h.entriesLba - h.myLba) * unit;
    // An array starting exactly at the end of the run counts as outside it.
    return *offset < runBytes;
}

void AddHeader(const structures::GptHeader &h, const unsigned char *run, LineStack *lines)
{
    lines->Field("Signatur", StoredText(run, kGptSignatureLength) + " " + Validity(h.signatureValid, *lines), 30);
    lines->Field("Revision", Formatted("%u.%u", h.revision >> 16, h.revision & 0xFFFF));
    // The literal is split because "\xE1e" would be read as one longer hex escape. The "%u Bytes"
    // format is itself looked up, so its word is translated.
    lines->Field("Kopfgr\x94\xE1" "e", Formatted(lines->Shown("%u Bytes"), h.headerSize));
    lines->Field("Kopf-CRC32", Formatted("%08X ", h.headerCrc) + Validity(h.headerCrcGood, *lines));
    lines->Field("LBA dieses Kopfes", Formatted("%llu", (unsigned long long)h.myLba));
    lines->Field("LBA des anderen Kopfes", Formatted("%llu", (unsigned long long)h.alternateLba));
    lines->Field("erste nutzbare LBA", Formatted("%llu", (unsigned long long)h.firstUsable));
    lines->Field("letzte nutzbare LBA", Formatted("%llu", (unsigned long long)h.lastUsable));
    lines->Field("Datentr\x84ger-GUID", structures::GuidText(h.diskGuid));
    lines->Field("LBA der Partitionseintr\x84ge", Formatted("%llu", (unsigned long long)h.entriesLba));
    lines->Field("Anzahl Partitionseintr\x84ge", Formatted("%u", h.entryCount));
    lines->Field("Bytes pro Eintrag", Formatted("%u", h.entrySize));
}

}  // namespace

std::vector<ViewLine> ComposeGptLines(const unsigned char *run, size_t runBytes, uint32_t unit, TextLookup shown)
{
    std::vector<ViewLine> lines;
    lines.push_back({shown("GPT-Kopf:"), 150, 40, true});
    LineStack stack(&lines, shown);
    // Below one full sector no header can be decoded, so only the message follows the heading.
    if (unit < kGptSmallestHeader || runBytes < unit) {
        stack.Add(shown(" Der Puffer ist kleiner als ein Sektor."), 30);
        return lines;
    }
    const structures::GptHeader h = structures::DecodeGptHeader(run, unit);
    AddHeader(h, run, &stack);

    size_t offset = 0;
    // Multiplying in 64 bits keeps a large entry count times entry size from wrapping.
    const uint64_t arrayBytes = uint64_t(h.entryCount) * h.entrySize;
    const bool sizesSane = h.entrySize >= kGptSmallestEntry && arrayBytes <= structures::kLargestGptArray;
    const bool inRun = sizesSane && ArrayInRun(h, runBytes, unit, &offset);
    std::string crcState = Formatted("%08X ", h.entriesCrc);
    // The CRC is checked only when the whole array fits in the run. A start inside the run with an
    // end beyond it reads "nicht im Puffer", yet the entries that fit are still listed.
    if (inRun && arrayBytes <= runBytes - offset)
        crcState += Validity(structures::Crc32(run + offset, arrayBytes) == h.entriesCrc, stack);
    else
        crcState += shown("(nicht im Puffer)");
    stack.Field("Eintr\x84ge-CRC32", crcState);
    if (!inRun) {
        stack.Add(shown(" Die Partitionseintr\x84ge liegen nicht im Puffer."), 30);
        return lines;
    }
    stack.Add(shown(" Nr.       Erste LBA      Letzte LBA  Typ"), 30);
    stack.Add(shown("       Typ-GUID                             Partitions-GUID"));
    // The number passed to DecodeGptEntry is the array index plus one, so skipped unused entries
    // leave gaps in the numbering.
    for (uint32_t i = 0; i < h.entryCount; ++i) {
        const size_t at = offset + size_t(i) * h.entrySize;
        // Because `at` advances by entrySize only after this check passes, it never exceeds
        // runBytes and the subtraction cannot wrap. The loop stops at the first entry cut off by
        // the run's end.
        if (runBytes - at < h.entrySize)
            break;
        const unsigned char *bytes = run + at;
        if (structures::IsUnusedGptEntry(bytes))
            continue;
        const structures::GptEntry e = structures::DecodeGptEntry(bytes, i + 1);
        const char *type = structures::GptTypeName(e.typeGuid);
        // GptTypeName answers null for a GUID it does not name, and that case is shown as
        // "unbekannt".
        stack.Add(Formatted(" %3u  %14llu  %14llu  %s \"%s\"", e.number, (unsigned long long)e.firstLba,
                            (unsigned long long)e.lastLba, type ? type : shown("unbekannt"), NameText(e.name).c_str()),
                  20);
        stack.Add("       " + structures::GuidText(e.typeGuid) + " " + structures::GuidText(e.uniqueGuid));
    }
    return lines;
}
