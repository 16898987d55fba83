// SPDX-License-Identifier: Apache-2.0
// The accelerator table (id 1): every letter in both cases, with and without Shift, but
// G, where Shift turns searching on into searching back; the keys for the next and
// previous run only with Ctrl.
#include "resource_parts.h"
#include "resources.h"

namespace {

constexpr USHORT kCtrl = AF_CHAR | AF_CONTROL;
constexpr USHORT kCtrlShift = AF_CHAR | AF_SHIFT | AF_CONTROL;

// Code page 437 bytes of the umlaut; spelt as numbers so no charset setting can change them.
constexpr USHORT kSmallUUmlaut = 0x81;
constexpr USHORT kCapitalUUmlaut = 0x9A;

const AccelEntry kEntries[] = {
    {kCtrl, 'p', kCmdSelectPartition},
    {kCtrl, 'P', kCmdSelectPartition},
    {kCtrlShift, 'p', kCmdSelectPartition},
    {kCtrlShift, 'P', kCmdSelectPartition},
    {kCtrl, 's', kCmdSelectSectors},
    {kCtrl, 'S', kCmdSelectSectors},
    {kCtrlShift, 's', kCmdSelectSectors},
    {kCtrlShift, 'S', kCmdSelectSectors},
    {kCtrl, 'u', kCmdConvertSector},
    {kCtrl, 'U', kCmdConvertSector},
    {kCtrlShift, 'u', kCmdConvertSector},
    {kCtrlShift, 'U', kCmdConvertSector},
    {kCtrl, kSmallUUmlaut, kCmdAbout},
    {kCtrl, kCapitalUUmlaut, kCmdAbout},
    {kCtrlShift, kSmallUUmlaut, kCmdAbout},
    {kCtrlShift, kCapitalUUmlaut, kCmdAbout},
    {AF_VIRTUALKEY, VK_F2, kCmdViewHex},
    {AF_VIRTUALKEY, VK_F3, kCmdViewPartitionTable},
    {AF_VIRTUALKEY, VK_F4, kCmdViewBootSector},
    {AF_VIRTUALKEY | AF_CONTROL, VK_PAGEDOWN, kCmdNextRun},
    {AF_VIRTUALKEY | AF_CONTROL, VK_PAGEUP, kCmdPreviousRun},
    {kCtrl, 'f', kCmdFind},
    {kCtrl, 'F', kCmdFind},
    {kCtrlShift, 'f', kCmdFind},
    {kCtrlShift, 'F', kCmdFind},
    {kCtrl, 'g', kCmdFindNext},
    {kCtrl, 'G', kCmdFindNext},
    {kCtrlShift, 'g', kCmdFindPrevious},
    {kCtrlShift, 'G', kCmdFindPrevious},
    {kCtrl, 'i', kCmdDataInspector},
    {kCtrl, 'I', kCmdDataInspector},
    {kCtrlShift, 'i', kCmdDataInspector},
    {kCtrlShift, 'I', kCmdDataInspector},
};

static_assert(sizeof kEntries / sizeof kEntries[0] == 33);

}  // namespace

const AccelTable mainAccelerators = {kMainResourceId, kResourceCodePage, kEntries,
                                     sizeof kEntries / sizeof kEntries[0]};
