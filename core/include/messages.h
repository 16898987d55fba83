// SPDX-License-Identifier: Apache-2.0
// The program's messages and the one function that shows them.
#ifndef TARVIN_MESSAGES_H
#define TARVIN_MESSAGES_H

#include <cstdint>

enum MessageIndex : uint32_t {
    MsgSectorCount = 0,
    MsgReadError = 1,
    MsgConfirmSave = 2,
    MsgInconsistent = 3,
    MsgWriteError = 4,
    MsgFieldFormat = 5,
    MsgConvertError = 6,
    MsgAbout = 7,
    MsgHiddenSectorsTooLarge = 8,
    MsgEndOfDrive = 9,
    MsgStartOfDrive = 10,
    MsgEndOfDisk = 11,
    MsgStartOfDisk = 12,
    MsgNotFound = 13,
    MsgNotFoundUnreadable = 14,
    MsgSearchFailed = 15,
    MsgPatternEmpty = 16,
    MsgPatternOddHex = 17,
    MsgPatternNotHex = 18,
    MsgPatternOnlyWildcards = 19,
    MsgPatternNoCp437 = 20,
    MsgPatternInvalidText = 21,
};

constexpr uint32_t kMessageCount = 22;
// German, code page 437; "%u" takes the number given to ShowMessage, the About text's
// "%s" the version.
extern const char *const messageTable[kMessageCount];

// Styles are bit sets; every bit but these two is ignored.
constexpr uint32_t MsgStyleNotice = 0;
constexpr uint32_t MsgStyleError = 0x00000001;
constexpr uint32_t MsgStyleConfirm = 0x00010000;

// Shows messageTable[index] in the user's language (with `argument` for the texts that take a number) in a
// modal box owned by the main frame; returns the id of the button that closed it.
uint16_t ShowMessage(uint32_t index, uint32_t style, uint32_t argument = 0);

#endif
