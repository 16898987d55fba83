// SPDX-License-Identifier: Apache-2.0
// Presentation parameters: only the font ("N.Face", N in points).
#include <QFontDatabase>
#include <charconv>
#include <cstring>
#include <string_view>

#include "api_guard.h"
#include "cp437.h"
#include "window_table.h"

namespace {

// The name under which the system offers its fixed-pitch font.
constexpr std::string_view kSystemMonospaced = "System Monospaced";

// The system's fixed font where it is fixed-pitch, else the first fixed-pitch one of
// a short list. Asked of the font database, which knows each family's pitch, so only
// the chosen font is ever matched and loaded.
QFont FixedPitchFont(int points)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontDatabase::isFixedPitch(font.family())) {
        for (const char *family : {"DejaVu Sans Mono", "Monospace"}) {
            if (QFontDatabase::isFixedPitch(QString::fromLatin1(family))) {
                font = QFont(QString::fromLatin1(family));
                break;
            }
        }
    }
    font.setPointSize(points);
    font.setStyleHint(QFont::Monospace);
    // Text in a fixed-pitch font is one glyph per character, each as wide as the next:
    // shaping it (OpenType, through HarfBuzz) changes nothing on screen and costs most
    // of laying out a screenful of hex dump. Scripts that need shaping still get it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// "10.System Monospaced": points, a dot, the face name. False when malformed.
bool ParseFontNameSize(std::string_view value, int &points, std::string_view &face)
{
    const size_t dot = value.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= value.size())
        return false;
    const auto [end, error] = std::from_chars(value.data(), value.data() + dot, points);
    if (error != std::errc() || end != value.data() + dot || points <= 0)
        return false;
    face = value.substr(dot + 1);
    return true;
}

}  // namespace

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG length, PVOID value)
{
    const pmwin::WindowRecord *record = pmwin::FindWindow(hwnd);
    if (!record || !record->widget || id != PP_FONTNAMESIZE || !value)
        return FALSE;
    return pmwin::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const char *text = static_cast<const char *>(value);
        const std::string_view given(text, strnlen(text, length));
        int points = 0;
        std::string_view face;
        if (!ParseFontNameSize(given, points, face))
            return FALSE;
        const QFont font = face == kSystemMonospaced ? FixedPitchFont(points)
                                                     : QFont(pmwin::FromCp437(face), points);
        record->widget->setFont(font);
        return TRUE;
    });
}
