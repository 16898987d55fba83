// SPDX-License-Identifier: Apache-2.0
// Text from outside the program (paths, disk models and serials, other services'
// messages) as it goes to a terminal: nothing in it may move the cursor, recolour or
// retitle the user's terminal.
#ifndef TARVIN_TERMINAL_TEXT_H
#define TARVIN_TERMINAL_TEXT_H

#include <string>
#include <string_view>

// `text` with its control characters written out: \n, \r, \t, a backslash as \\, any
// other control byte or byte that is not UTF-8 as \xNN (ESC is \x1b), and the C1
// controls and bidirectional overrides as \uNNNN. Printable UTF-8 stays as it is.
std::string TerminalText(std::string_view text);

// How many characters wide `TerminalText`'s result is on a terminal: its UTF-8
// characters, for lining up columns.
size_t TerminalWidth(std::string_view terminalText);

#endif
