// SPDX-License-Identifier: Apache-2.0
#include "range_messages.h"

#include "messages.h"
#include "pmwin.h"
#include "session.h"
#include "shown_text.h"

// Indexed by RangeMessage, so the order must match the enum. The German texts are the source;
// RangeText passes each through ShownText for the user's language.
const char *const rangeMessageTable[kRangeMessageCount] = {
    "Der Bereich reicht über das Ende des Laufwerks/Datenträgers hinaus!",
    "Bitte einen Dateinamen eingeben!",
    "Die Datei %s ist nicht nutzbar (Fehler %s)!",
    "Die Datei %s besteht nicht aus ganzen Sektoren!",
    "Die Datei %s ist leer!",
    "Die Datei %s ist größer als der Platz ab dem ersten Sektor!",
    "Die Gegenseite ist kürzer als der Bereich!",
    "%s Sektoren aus %s auf %s ab Sektor %s schreiben?",
    "%s Sektoren waren nicht lesbar und sind als Nullen gesichert; %s nennt die fehlenden.",
    "DOS-Fehler %s beim Lesen; der Vorgang ist abgebrochen.",
    "Schreiben abgelehnt: DOS-Fehler %s.",
    "Laden nach %s Sektoren abgebrochen; das Journal kann sie zurücknehmen.",
    "Keine Unterschiede gefunden.",
    "Kein weiterer Unterschied.",
    "%s unterschiedliche Bereiche, %s Sektoren",
    "Sektor %s: %s Sektoren",
    "Sichern läuft",
    "Laden läuft",
    "Vergleich läuft",
};

std::string RangeText(RangeMessage message, std::initializer_list<std::string> values)
{
    // A value outside the enum gives an empty format and so an empty text.
    const std::string format = message < kRangeMessageCount ? ShownText(rangeMessageTable[message]) : "";
    std::string text;
    auto value = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // Each "%s" takes the next value in order. When the values run out, the remaining "%s" are
        // kept literally, and surplus values are ignored. Example: "Sektor %s: %s Sektoren" with
        // {"5"} gives "Sektor 5: %s Sektoren". No other escape, "%%" included, is treated
        // specially.
        if (format.compare(i, 2, "%s") == 0 && value != values.end()) {
            text += *value++;
            // Skips the 's' of the consumed "%s".
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

uint16_t ShowRangeMessage(RangeMessage message, uint32_t style, std::initializer_list<std::string> values)
{
    // Confirm takes precedence over error when both style bits are set.
    ULONG buttons = MB_OK | MB_INFORMATION;
    if (style & MsgStyleConfirm)
        buttons = MB_OKCANCEL | MB_QUERY;
    else if (style & MsgStyleError)
        buttons = MB_OK | MB_WARNING;
    const std::string text = RangeText(message, values);
    // Error boxes pass no title and all others an empty one.
    const ULONG pressed = WinMessageBox(HWND_DESKTOP, hwndFrame, text.c_str(), (style & MsgStyleError) ? nullptr : "",
                                        0, buttons | MB_MOVEABLE | MB_APPLMODAL | MB_DEFBUTTON1);
    // Narrowed to 16 bits for callers comparing against MBID_ values.
    return static_cast<uint16_t>(pressed);
}
