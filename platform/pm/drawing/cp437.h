// SPDX-License-Identifier: Apache-2.0
// Code page 437 at the Qt boundary: every text of the API is code page 437 bytes,
// Qt works in Unicode.
#ifndef TARVIN_PM_CP437_H
#define TARVIN_PM_CP437_H

#include <QChar>
#include <QString>
#include <string>
#include <string_view>

namespace pmwin {

QString FromCp437(std::string_view bytes);
QString FromCp437(const char *text);           // zero-terminated; NULL gives ""

// A character with no code page 437 form becomes '?'.
std::string ToCp437(const QString &text);
// -1 when the character has no code page 437 form.
int CharToCp437(QChar character);

// Replaces every character that code page 437 cannot hold by '?', as the text
// would come back out of the layer.
QString LimitToCp437(const QString &text);

}  // namespace pmwin

#endif
