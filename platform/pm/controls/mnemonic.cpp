// SPDX-License-Identifier: Apache-2.0
#include "mnemonic.h"

#include "cp437.h"

namespace pmwin {

// The bytes are decoded first, so the marks are matched as Unicode characters; for example "~Datei
// & Ende" becomes "&Datei && Ende".
QString MnemonicText(std::string_view text)
{
    QString result;
    for (const QChar c : FromCp437(text)) {
        if (c == QLatin1Char('~'))
            result += QLatin1Char('&');
        else if (c == QLatin1Char('&'))
            result += QStringLiteral("&&");
        else
            result += c;
    }
    return result;
}

// Searches the raw bytes, not the decoded text.
bool HasMnemonic(std::string_view text)
{
    return text.find('~') != std::string_view::npos;
}

}  // namespace pmwin
