// The two interpretations of the first sector: partition table and boot sector.
#ifndef TARVIN_VIEWS_H
#define TARVIN_VIEWS_H

#include <cstdint>
#include <string>
#include <vector>
#include "../diskaccess/kelmor.h"
#include "pmwin.h"

struct ViewLine {
    std::string text;  // code page 437
    int x;             // pels from the window's left edge
    int depth;         // pels from the window's top edge down to the text's bottom
    bool underlined;
};

std::vector<ViewLine> ComposePartitionTableLines(const unsigned char *sector);  // 8 lines
std::vector<ViewLine> ComposeBootSectorLines(const unsigned char *sector);      // 14 lines
ChsAddress *UnpackCylinderSector(uint8_t head, uint16_t packed, ChsAddress *result);

BOOL DrawPartitionTable(HWND window, HPS hps);
BOOL DrawBootSector(HWND window, HPS hps);
BOOL DrawInterpretation(HWND window, HPS hps, int32_t viewMode);
MRESULT OverlayWindowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
