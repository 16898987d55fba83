// SPDX-License-Identifier: Apache-2.0
// Control and menu texts mark their mnemonic letter with "~"; Qt uses "&".
#ifndef TARVIN_PM_MNEMONIC_H
#define TARVIN_PM_MNEMONIC_H

#include <QString>
#include <string_view>

namespace pmwin {

// Code page 437 text with "~" marks to Qt text with "&" marks; a literal "&" doubles.
QString MnemonicText(std::string_view text);
bool HasMnemonic(std::string_view text);

}  // namespace pmwin

#endif
