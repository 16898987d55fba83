// SPDX-License-Identifier: Apache-2.0
// The menu bar (id 1). Texts are code page 437; "\t" separates the shortcut text.
#include "resource_parts.h"
#include "resources.h"

namespace {

// Entries run in display order. A level-0 entry opens a submenu on the bar, and the level-1
// entries after it, up to the next level-0 entry, fill that submenu. The tilde marks the next
// letter as the mnemonic. The key named after the tab is shown text only and binds nothing by
// itself, so it has to agree with the accelerator table, such as mainAccelerators.
const MenuItemTemplate kItems[] = {
    {0, MIS_SUBMENU | MIS_TEXT, kMenuPartition, "~Partition"},
    {1, MIS_TEXT, kCmdSelectPartition, "~Partition auswählen\tCtrl+P"},
    {1, MIS_TEXT, kCmdSelectSectors, "~Sektor(en) auswählen\tCtrl+S"},
    {1, MIS_TEXT, kCmdConvertSector, "Sektorformat ~umrechnen\tCtrl+U"},
    {0, MIS_SUBMENU | MIS_TEXT, kMenuInterpretation, "~Interpretation"},
    {1, MIS_TEXT, kCmdViewHex, "Darstellung in Hex\tF2"},
    {1, MIS_TEXT, kCmdViewPartitionTable, "Darstellung als MBR\tF3"},
    {1, MIS_TEXT, kCmdViewBootSector, "Darstellung als Boot Sektor\tF4"},
    {1, MIS_TEXT, kCmdViewGpt, "Darstellung als GPT"},
    {1, MIS_TEXT, kCmdViewExtendedBootSector, "Darstellung als Boot Sektor (erweitert)"},
    {1, MIS_TEXT, kCmdDataInspector, "~Dateninspektor\tCtrl+I"},
    {0, MIS_SUBMENU | MIS_TEXT, kMenuSearch, "~Suchen"},
    {1, MIS_TEXT, kCmdFind, "~Suchen...\tCtrl+F"},
    {1, MIS_TEXT, kCmdFindNext, "~Weitersuchen\tCtrl+G"},
    {1, MIS_TEXT, kCmdFindPrevious, "~Rückwärts weitersuchen\tCtrl+Shift+G"},
    {1, MIS_TEXT, kCmdNextRun, "~Nächste Sektoren\tCtrl+Bild ab"},
    {1, MIS_TEXT, kCmdPreviousRun, "~Vorige Sektoren\tCtrl+Bild auf"},
    {0, MIS_SUBMENU | MIS_TEXT, kMenuGoTo, "~Gehe zu"},
    {1, MIS_TEXT, kCmdFileTree, "~Datei..."},
    {0, MIS_SUBMENU | MIS_TEXT, kMenuRange, "~Bereich"},
    {1, MIS_TEXT, kCmdSaveRange, "Sektoren ~sichern..."},
    {1, MIS_TEXT, kCmdLoadRange, "Sektoren ~laden..."},
    {1, MIS_TEXT, kCmdCompareRange, "~Vergleichen..."},
    {1, MIS_TEXT, kCmdNextDifference, "Nächster ~Unterschied"},
    {0, MIS_SUBMENU | MIS_TEXT, kMenuHelp, "~Hilfe"},
    {1, MIS_TEXT, kCmdAbout, "~Über..."},
};

}  // namespace

// The item count comes from sizeof, so entries can be added or removed without touching it. The
// code page tells the windowing layer how to read non-ASCII bytes such as the umlauts in Rückwärts
// and Über.
const MenuTemplate mainMenu = {kMainResourceId, kResourceCodePage, kItems,
                               sizeof kItems / sizeof kItems[0]};
