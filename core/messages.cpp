// SPDX-License-Identifier: Apache-2.0
#include "messages.h"

#include <cstdio>

#include "pmwin.h"
#include "session.h"
#include "shown_text.h"

namespace {

constexpr size_t kMessageTextSize = 100;

// The last line names the version, so that a user can say which Tarvin they run. The
// version is the text's argument, so a release leaves the catalog's entry as it is.
constexpr char kAboutText[] =
    "Tarvin\n"
    "\n"
    "Disk-Editor für Datenträger\n"
    "\n"
    "Herausgegeben von den Tarvin-Entwicklern\n"
    "Version %s";
static_assert(sizeof kAboutText - sizeof "%s" + sizeof TARVIN_VERSION <= kMessageTextSize,
              "the About text fits the text buffer of a message");

}  // namespace

const char *const messageTable[kMessageCount] = {
    "Anzahl Sektoren muß zwischen 1 und 16 liegen!",
    "DOS-Fehler %u beim Lesen von Sektoren!",
    "Wollen Sie wirklich abspeichern?",
    "Abzuspeichernde Daten sind inkonsistent! Bitte Eingabefeld korrigieren!",
    "DOS-Fehler %u beim Schreiben von Sektoren!",
    "Format der Eingabefelder inkorrekt!",
    "DOS_Fehler %u bei Sektorumrechnung!",
    kAboutText,
    "Laufwerk beginnt jenseits von 2 TiB: verborgene Sektoren passen nicht in 32 Bit!",
    "Ende des Laufwerks erreicht.",
    "Anfang des Laufwerks erreicht.",
    "Ende des Datenträgers erreicht.",
    "Anfang des Datenträgers erreicht.",
    "Suchbegriff nicht gefunden.",
    "Suchbegriff nicht gefunden; %u Sektoren waren nicht lesbar.",
    "DOS-Fehler %u beim Durchsuchen; die Suche ist abgebrochen.",
    "Bitte einen Suchbegriff eingeben!",
    "Hex-Suchbegriff: jedes Byte braucht zwei Ziffern!",
    "Hex-Suchbegriff: nur Hex-Ziffern, Leerzeichen und ?? erlaubt!",
    "Hex-Suchbegriff: mindestens ein Byte muß feststehen!",
    "Suchbegriff: ein Zeichen fehlt in Codepage 437!",
    "Suchbegriff: ungültiger Text!",
};

namespace {

// Bit 16 chooses buttons and icon over bit 0, but the title follows bit 0 alone.
ULONG BoxStyle(uint32_t style)
{
    ULONG buttonsAndIcon = MB_OK | MB_INFORMATION;
    if (style & MsgStyleConfirm)
        buttonsAndIcon = MB_OKCANCEL | MB_QUERY;
    else if (style & MsgStyleError)
        buttonsAndIcon = MB_OK | MB_WARNING;
    return buttonsAndIcon | MB_MOVEABLE | MB_APPLMODAL | MB_DEFBUTTON1;
}

PCSZ BoxTitle(uint32_t style)
{
    return (style & MsgStyleError) ? nullptr : "";
}

}  // namespace

uint16_t ShowMessage(uint32_t index, uint32_t style, uint32_t argument)
{
    // An index outside the table shows nothing.
    if (index >= kMessageCount)
        return 0;
    // The text in the user's language, its arguments in the German order.
    const char *format = ShownText(messageTable[index]);
    char text[kMessageTextSize];
    if (index == MsgAbout)
        std::snprintf(text, sizeof text, format, TARVIN_VERSION);
    else
        std::snprintf(text, sizeof text, format, argument);
    const ULONG pressed = WinMessageBox(HWND_DESKTOP, hwndFrame, text, BoxTitle(style), 0, BoxStyle(style));
    return static_cast<uint16_t>(pressed);
}
