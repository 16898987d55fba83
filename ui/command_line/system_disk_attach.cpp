// SPDX-License-Identifier: Apache-2.0
#include "system_disk_attach.h"

#include <sys/stat.h>

#include <cinttypes>
#include <vector>

#include "machine.h"
#include "machine_setup.h"
#include "machine_system.h"
#include "terminal_text.h"
#include "udisks_access.h"

namespace {

PermissionPrompt permissionPrompt = PermissionPrompt::Allowed;

bool IsBlockDevice(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
}

// 0 or the attach's error code; `reported` when a line saying why is on `err` already,
// `needsPrompt` when only a permission prompt, which is not allowed now, could open it.
// `outcome` says what becomes of the path when it fails ("cannot attach", "skipped").
uint32_t AttachThroughSystemIfNeeded(const std::string &path, uint32_t flags, const char *outcome, std::FILE *err,
                                     bool *reported, bool *needsPrompt)
{
    *reported = false;
    *needsPrompt = false;
    const uint32_t code = MachineAttachDisk(path.c_str(), flags);
    if (code != ERROR_ACCESS_DENIED || !IsBlockDevice(path))
        return code;
    const bool readOnly = (flags & MACHINE_READ_ONLY) != 0;
    const std::string shown = TerminalText(path);
    // The polkit agent's window may be behind others, or on another screen. Progress, not
    // a refusal: straight to standard error, never among the lines a refusal box shows.
    if (permissionPrompt == PermissionPrompt::Allowed)
        std::fprintf(stderr, "tarvin: waiting for the system's disk service to open %s for %s (it may ask for your "
                          "permission)\n",
                     shown.c_str(), readOnly ? "reading" : "reading and writing");
    const SystemDiskAccess access = OpenThroughDiskService(path, readOnly, permissionPrompt);
    if (access.needsPrompt) {
        *needsPrompt = true;
        return code;
    }
    if (access.refused) {
        std::fprintf(err, "tarvin: access to %s refused by the system\n", shown.c_str());
        *reported = true;
        return code;
    }
    if (access.fd < 0) {
        std::fprintf(err, "tarvin: %s: %s (error %u: %s; the system's disk service: %s)\n", shown.c_str(), outcome,
                     code, MachineAttachErrorText(code), TerminalText(access.error).c_str());
        *reported = true;
        return code;
    }
    return MachineAttachDescriptor(access.fd, path.c_str(), flags);
}

constexpr char kPromptNotShown[] = "opening it needs the system's permission prompt, which --list does not show";

void ReportAttachFailure(const std::string &path, uint32_t code, bool needsPrompt, const char *outcome,
                         std::FILE *err)
{
    if (needsPrompt)
        std::fprintf(err, "tarvin: %s: %s (%s)\n", TerminalText(path).c_str(), outcome, kPromptNotShown);
    else
        std::fprintf(err, "tarvin: %s: %s (error %u: %s)\n", TerminalText(path).c_str(), outcome, code,
                     TerminalText(AttachFailureReason(path, code)).c_str());
}

constexpr char kCannotAttach[] = "cannot attach";
constexpr char kSkipped[] = "skipped";

}  // namespace

void AllowPermissionPrompt(bool allowed)
{
    permissionPrompt = allowed ? PermissionPrompt::Allowed : PermissionPrompt::Never;
}

int AttachPath(const std::string &path, uint32_t flags, std::FILE *err)
{
    bool reported = false, needsPrompt = false;
    const uint32_t code = AttachThroughSystemIfNeeded(path, flags, kCannotAttach, err, &reported, &needsPrompt);
    if (code != 0 && !reported)
        ReportAttachFailure(path, code, needsPrompt, kCannotAttach, err);
    return code == 0 ? 1 : 0;
}

int AttachSystemDisks(bool readOnly, std::FILE *err)
{
    const uint32_t flags = readOnly ? MACHINE_READ_ONLY : 0;
    const uint32_t count = MachineListSystemDisks();
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < count; ++i) {
        MachineSystemDisk disk = {};
        if (MachineQuerySystemDisk(i, &disk) == 0)
            paths.push_back(disk.path);
    }
    uint32_t attached = 0;
    // One disk that cannot be had (another system's, blocked by the machine, gone since
    // the listing, or one only a prompt would open while listing) leaves the others to
    // edit: it is named with the reason and passed over.
    for (const std::string &path : paths) {
        bool reported = false, needsPrompt = false;
        const uint32_t code = AttachThroughSystemIfNeeded(path, flags, kSkipped, err, &reported, &needsPrompt);
        if (code == 0)
            ++attached;
        else if (!reported)
            ReportAttachFailure(path, code, needsPrompt, kSkipped, err);
    }
    if (attached == 0) {
        std::fputs("tarvin: --system: this machine shows no disk Tarvin can attach\n", err);
        return 0;
    }
    return 1;
}

void PrintSystemDisks(std::FILE *out)
{
    const uint32_t count = MachineListSystemDisks();
    for (uint32_t i = 0; i < count; ++i) {
        MachineSystemDisk disk = {};
        if (MachineQuerySystemDisk(i, &disk) != 0)
            continue;
        std::fprintf(out, "system disk %s: %" PRIu64 " sectors%s, model \"%s\", serial \"%s\"\n",
                     TerminalText(disk.path).c_str(), disk.sectorCount, disk.removable ? ", removable" : "",
                     TerminalText(disk.model).c_str(), TerminalText(disk.serial).c_str());
    }
}
