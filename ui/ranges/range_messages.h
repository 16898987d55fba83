// SPDX-License-Identifier: Apache-2.0
// The texts of the range commands (save, load, compare): German, code page 437, each
// "%s" filled in order with a number or a file name that may be longer than a core
// message's buffer.
#ifndef TARVIN_RANGE_MESSAGES_H
#define TARVIN_RANGE_MESSAGES_H

#include <cstdint>
#include <initializer_list>
#include <string>

enum RangeMessage : uint32_t {
    RangeMsgPastEnd,
    RangeMsgFileMissing,
    RangeMsgFileUnusable,
    RangeMsgFileNotWholeSectors,
    RangeMsgFileEmpty,
    RangeMsgFileTooLarge,
    RangeMsgOtherTooShort,
    RangeMsgConfirmLoad,
    RangeMsgMapWritten,
    RangeMsgReadFailed,
    RangeMsgWriteRefused,
    RangeMsgLoadStopped,
    RangeMsgNoDifference,
    RangeMsgNoFurtherDifference,
    RangeMsgDifferencesSummary,
    RangeMsgDifferenceItem,
    RangeMsgSaveTitle,
    RangeMsgLoadTitle,
    RangeMsgCompareTitle,
    kRangeMessageCount
};

extern const char *const rangeMessageTable[kRangeMessageCount];

// The text in the user's language with its "%s" replaced by `values` in order.
std::string RangeText(RangeMessage message, std::initializer_list<std::string> values = {});

// Shows the text in a modal box owned by the main frame, in the styles of ShowMessage
// (messages.h); returns the id of the button that closed it.
uint16_t ShowRangeMessage(RangeMessage message, uint32_t style, std::initializer_list<std::string> values = {});

#endif
