// SPDX-License-Identifier: Apache-2.0
#include "file_tree_dialog.h"

#include <string>
#include <vector>

#include "cp437_text.h"
#include "device_files.h"
#include "dialog_buttons.h"
#include "run_reading.h"
#include "resources.h"
#include "run_position.h"
#include "session.h"
#include "shown_text.h"

namespace {

// Each German text is a key: it is passed through ShownText before it is shown, and fileTreeTexts
// below hands the whole set to the catalog's checks.
constexpr const char *kDeleted = "(gelöscht)";
constexpr const char *kReading = "Dateisystem wird gelesen";
constexpr const char *kNoFileSystem = "Unbekanntes Dateisystem: hier sind keine Dateien zu finden.";
constexpr const char *kUnreadable = "Das Laufwerk kann nicht gelesen werden.";
constexpr const char *kInFile = "in: %s (Byte %s)";

// The dialog's lines and the volumes they belong to, while it is open.
const std::vector<FilesVolume> *volumes = nullptr;
std::vector<FilesLine> lines;
// Open reads the run into this window; it is set before the dialog opens because the dialog
// procedure has no other way to reach it.
HWND mainWindow = NULLHANDLE;

// A disk's volumes each come under a heading line: their number on the disk.
bool Headed(const FilesLine &line)
{
    // Only a disk's volumes carry a name; a drive's single volume has "" and so gets no heading
    // line.
    return !(*volumes)[line.volume].name.empty();
}

std::string LineText(const FilesLine &line)
{
    const FilesVolume &volume = (*volumes)[line.volume];
    const filesystems::TreeEntry entry = volume.index->Entry(line.entry);
    // Two spaces per level indent the entry, so "a.txt" at depth 2 becomes "    a.txt"; a
    // directory then gets a trailing "/" and a deleted entry the shown deleted mark.
    std::string text(2 * line.depth, ' ');
    text += Cp437FromUtf8(entry.name);
    if (entry.directory)
        text += "/";
    if (entry.deleted)
        text += std::string(" ") + ShownText(kDeleted);
    return text;
}

void ListTree(HWND dialog)
{
    const HWND list = WinWindowFromID(dialog, kIdFileTreeList);
    // volumes->size() is never a valid index, so the first line of a named volume always gets its
    // heading; after that, a heading is inserted whenever a named volume's line follows a line of
    // another volume.
    size_t volumeHeading = volumes->size();
    for (const FilesLine &line : lines) {
        if (Headed(line) && line.volume != volumeHeading) {
            volumeHeading = line.volume;
            const FilesVolume &volume = (*volumes)[line.volume];
            const std::string heading = "[" + volume.name + "] " + volume.fileSystem;
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(heading.c_str()));
        }
        const std::string text = LineText(line);
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
    }
    // Item 0 is selected so that Öffnen has a pick from the start; when it is a heading,
    // PickedLine maps it to no entry.
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
}

// The line behind a list item: a heading stands for no entry.
const FilesLine *PickedLine(HWND dialog)
{
    // A negative value means no item is selected.
    const LONG picked = LONGFROMMR(
        WinSendDlgItemMsg(dialog, kIdFileTreeList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
    if (picked < 0)
        return nullptr;
    // The items are numbered again under exactly ListTree's heading rule; if the two rules differ,
    // the numbers drift and a different entry opens. Example: two lines of named volume 0, then
    // one of named volume 1, give items 0 heading, 1-2 lines, 3 heading, 4 line; picking 4 returns
    // the third line and picking 3 returns null.
    size_t item = 0;
    size_t volumeHeading = volumes->size();
    for (const FilesLine &line : lines) {
        if (Headed(line) && line.volume != volumeHeading) {
            volumeHeading = line.volume;
            if (item++ == size_t(picked))
                return nullptr;
        }
        if (item++ == size_t(picked))
            return &line;
    }
    return nullptr;
}

void Open(HWND dialog)
{
    const FilesLine *line = PickedLine(dialog);
    if (line == nullptr)
        return;
    const std::vector<filesystems::SectorSpan> runs = DeviceRuns((*volumes)[line->volume], line->entry);
    const HWND list = WinWindowFromID(dialog, kIdFileRunsList);
    // The runs list is emptied first, so it holds only the picked file's runs: first device sector
    // and sector count, one run per item.
    WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
    for (const filesystems::SectorSpan &run : runs) {
        const std::string text = std::to_string(run.first) + " " + std::to_string(run.count);
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
    }
    // The session's start sector has 32 bits. A file with no runs, or whose first run lies at or
    // past kReachableSectors, has its runs listed but nothing is read.
    if (runs.empty() || runs.front().first >= kReachableSectors)
        return;
    sessionState.startSector = uint32_t(runs.front().first);
    ReadRunAndShowHex(mainWindow);
}

void Close(HWND dialog)
{
    WinDismissDlg(dialog, DID_CANCEL);
}

MRESULT FileTreeDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        ListTree(dialog);
        return 0;
    case WM_COMMAND:
        return PressDialogButton(dialog, mp1, {{kIdFileTreeOpen, Open}, {kIdFileTreeClose, Close}});
    default:
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

void Say(const char *german)
{
    WinMessageBox(HWND_DESKTOP, hwndFrame, ShownText(german), nullptr, 0,
                  MB_OK | MB_WARNING | MB_MOVEABLE | MB_APPLMODAL | MB_DEFBUTTON1);
}

}  // namespace

const char *const fileTreeTexts[] = {kDeleted, kReading, kNoFileSystem, kUnreadable, kInFile};
const size_t fileTreeTextCount = sizeof fileTreeTexts / sizeof fileTreeTexts[0];

void ShowFileTreeDialog(HWND window)
{
    // Only the first time for a device shows progress; Cancelled, NoFileSystem and Unreadable all
    // return before any of the dialog's state is set.
    const RunDevice device = FindRunDevice(sessionState.currentDrive, sessionState.accessMethod);
    const std::string name = MachineDeviceName(device.name);
    switch (ReadFilesUnderProgress(name, ShownText(kReading))) {
    case FilesRead::Read:
        break;
    case FilesRead::Cancelled:
        return;
    case FilesRead::NoFileSystem:
        Say(kNoFileSystem);
        return;
    case FilesRead::Unreadable:
        Say(kUnreadable);
        return;
    }
    volumes = KnownFiles(name);
    lines = TreeLines(*volumes);
    mainWindow = window;
    // WinDlgBox is modal and returns only after Close, so the dialog procedure reads volumes and
    // lines only while they are set; they are cleared as soon as it returns.
    WinDlgBox(HWND_DESKTOP, hwndFrame, FileTreeDlgProc, NULLHANDLE, kDlgFileTree, nullptr);
    lines.clear();
    volumes = nullptr;
}

std::string FilePositionText(char deviceName, uint64_t start)
{
    std::string path;
    uint64_t byte = 0;
    // With no file known at that sector, the position line stays empty.
    if (!FileAtSector(MachineDeviceName(deviceName), start, &path, &byte))
        return "";
    // The path goes in after the lookup: a "%s" in a file's name stays as it is.
    std::string text = "   ";
    const std::string format = ShownText(kInFile);
    const std::string values[] = {Cp437FromUtf8(path), std::to_string(byte)};
    size_t used = 0;
    // Only the first two "%s" are replaced, by the path and then the byte; every other character
    // is copied. Example: "in: %s (Byte %s)" with "/A" and 1024 gives "   in: /A (Byte 1024)".
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%s") == 0 && used < 2) {
            text += values[used++];
            // Skips the "s" of the replaced pair.
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}
