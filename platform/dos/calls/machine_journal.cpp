// SPDX-License-Identifier: Apache-2.0
// The exported journal calls: where it lives, listing its entries, undoing one.
#include "machine_journal.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "device_io.h"
#include "journal.h"
#include "journal_check.h"
#include "journal_folder.h"
#include "medium_identity.h"
#include "journal_store.h"
#include "machine_state.h"
#include "no_throw.h"

using namespace dos;

namespace {

// A path as the history finds it now: opened, and which medium it is.
struct MediumNow {
    // A failed open is cached too, so a path that cannot be opened is tried only once per visit.
    std::shared_ptr<Medium> medium;  // null when the path cannot be opened
    // The identity as read at open. It stays empty when the open failed.
    std::string identity;
};

// Each path is opened at most once per visit through the `opened` cache. The result is MISSING
// when the path cannot be opened or its medium is anything but the recorded one, and CHANGED when
// the comparison itself fails. Otherwise the state comes from comparing the current sectors with
// the entry.
uint32_t StateNow(const JournalEntry &entry, std::map<std::string, MediumNow> *opened, SeenSector0s *seen)
{
    auto found = opened->find(entry.path);
    if (found == opened->end()) {
        MediumNow now;
        if (OpenJournalMedium(entry.path, entry.identity, false, &now.medium).ok())
            now.identity = now.medium->identity();
        else
            now.medium.reset();
        found = opened->emplace(entry.path, std::move(now)).first;
    }
    const MediumNow &now = found->second;
    MediumMatch match = MediumMatch::Other;
    // An unseen sector 0 counts as MISSING here, because only MediumMatch::Same passes.
    if (!now.medium || MatchMedium(entry.identity, now.identity, seen, &match).failed() || match != MediumMatch::Same)
        return MACHINE_JOURNAL_MISSING;
    EntryComparison comparison;
    if (CompareWithEntry(*now.medium, entry, &comparison).failed())
        return MACHINE_JOURNAL_CHANGED;
    return JournalStateOf(comparison);
}

// Sets the outcome and error code, then returns the outcome so callers can write `return
// Refuse(...)`. The success path uses it too, with the default Ok status.
uint32_t Refuse(MachineJournalUndoReport *report, uint32_t outcome, const Status &failure = Status::Ok())
{
    report->outcome = outcome;
    report->errorCode = failure.code();
    return outcome;
}

// The steps are: find the entry, open its medium for writing, check it is the same medium, then
// write the old contents back under the write guard. The compare runs inside that guard and can
// veto the write.
uint32_t Undo(uint64_t number, uint32_t flags, MachineJournalUndoReport *report)
{
    const JournalSettings settings = CurrentJournalSettings();
    if (!settings.enabled)
        return Refuse(report, MACHINE_UNDO_NO_ENTRY);
    JournalEntry entry;
    if (Status rc = FindJournalEntry(settings.place(), number, &entry); rc.failed()) {
        // ENOENT from the lookup means there is no entry with this number, not a read failure.
        if (rc.isErrno(ENOENT))
            return Refuse(report, MACHINE_UNDO_NO_ENTRY);
        return Refuse(report, MACHINE_UNDO_FAILED, rc.during(Transfer::Read));
    }

    std::shared_ptr<Medium> medium;
    if (Status rc = OpenJournalMedium(entry.path, entry.identity, true, &medium); rc.failed()) {
        // A path that is absent or not ready is reported as missing; any other open failure is a
        // plain failure.
        const bool gone = rc.code() == ERROR_FILE_NOT_FOUND || rc.code() == ERROR_NOT_READY;
        return Refuse(report, gone ? MACHINE_UNDO_MISSING : MACHINE_UNDO_FAILED, rc);
    }
    medium->journalIdentity = medium->identity();
    SeenSector0s seen(settings.place());
    MediumMatch match = MediumMatch::Other;
    if (Status rc = MatchMedium(entry.identity, medium->journalIdentity, &seen, &match); rc.failed())
        return Refuse(report, MACHINE_UNDO_FAILED, rc.during(Transfer::Read));
    if (match == MediumMatch::Other)
        return Refuse(report, MACHINE_UNDO_OTHER_MEDIUM);
    // MACHINE_UNDO_FORCE lets an unseen sector 0 through. A different medium is refused even when
    // forced.
    if (match == MediumMatch::UnseenSector0 && (flags & MACHINE_UNDO_FORCE) == 0)
        return Refuse(report, MACHINE_UNDO_UNSEEN_EXPORT);

    // Compared under the write's own guards: a write that lands before them is seen, and
    // none can land after them until the old contents are back.
    bool changed = false;
    // changedCount holds the full count, but at most MACHINE_UNDO_LISTED_SECTORS sector numbers
    // are copied. Unless forced, any change returns a write fault so the old contents are not
    // written. `changed` lets the caller tell that refusal from a real failure.
    const GuardedCheck compare = [&]() -> Status {
        EntryComparison comparison;
        if (Status rc = CompareWithEntry(*medium, entry, &comparison); rc.failed())
            return rc.during(Transfer::Read);
        report->changedCount = comparison.changedSectors.size();
        const size_t listed = std::min<size_t>(comparison.changedSectors.size(), MACHINE_UNDO_LISTED_SECTORS);
        std::copy_n(comparison.changedSectors.begin(), listed, report->changedSectors);
        changed = report->changedCount != 0 && (flags & MACHINE_UNDO_FORCE) == 0;
        return changed ? Status::Code(ERROR_WRITE_FAULT) : Status::Ok();
    };
    MachineState &machine = Machine();
    // The mutex is taken only for the guarded write, after the entry lookup and medium checks.
    std::lock_guard<std::mutex> guard(machine.mutex);
    if (Status rc = WriteMediumGuarded(machine, medium, entry.offset, entry.oldContents.data(),
                                       entry.oldContents.size(), entry.address, compare);
        rc.failed())
        return changed ? Refuse(report, MACHINE_UNDO_CHANGED) : Refuse(report, MACHINE_UNDO_FAILED, rc);
    return Refuse(report, MACHINE_UNDO_DONE);
}

}  // namespace

extern "C" {

uint32_t MachineJournalConfigure(const char *dir, uint64_t limitBytes)
{
    return NoThrow([&]() -> APIRET {
        // Returns NO_ERROR unless ConfigureJournal throws.
        ConfigureJournal(dir, limitBytes);
        return NO_ERROR;
    });
}

uint32_t MachineJournalVisit(const char *const *paths, uint32_t pathCount, MachineJournalVisitor visit, void *context)
{
    return NoThrow([&]() -> APIRET {
        // A null visitor is refused. A null path array is refused only when pathCount is nonzero.
        if (!visit || (pathCount != 0 && !paths))
            return ERROR_INVALID_PARAMETER;
        const JournalSettings settings = CurrentJournalSettings();
        if (!settings.enabled)
            return NO_ERROR;
        std::set<std::string> wanted;
        // Paths go through JournalPathOf so they compare equal to entry.path, and null entries are
        // skipped. If every entry is null, the set stays empty and all entries are shown.
        for (uint32_t i = 0; i < pathCount; ++i)
            if (paths[i])
                wanted.insert(JournalPathOf(paths[i]));

        std::map<std::string, MediumNow> opened;
        SeenSector0s seen(settings.place());
        const Status rc = VisitJournal(settings.place(), [&](const JournalEntry &entry) {
            // Returning true moves on to the next entry; a nonzero answer from the visitor returns
            // false and ends the visit.
            if (!wanted.empty() && wanted.count(entry.path) == 0)
                return true;
            MachineJournalEntry shown;
            shown.number = entry.number;
            shown.time = entry.time;
            // Points into the entry, so the visitor may use it only during its own call.
            shown.path = entry.path.c_str();
            shown.firstSector = entry.firstSector();
            shown.sectorCount = entry.sectorCount();
            shown.state = StateNow(entry, &opened, &seen);
            shown.device = entry.address.device;
            // A sector number counted from the device's start, e.g. askedOffset 1050624 and
            // deviceStart 1048576 give (2048) / 512 = 4.
            shown.deviceSector = (entry.askedOffset - entry.address.deviceStart) / kSectorSize;
            return visit(&shown, context) == 0;
        });
        return rc.during(Transfer::Read).code();
    });
}

uint32_t MachineJournalCheckFolder(char *folder, uint32_t size)
{
    return NoThrow([&]() -> APIRET {
        const JournalSettings settings = CurrentJournalSettings();
        // Copies at most size - 1 bytes and always terminates the copy. The folder reads as empty
        // when the journal is disabled.
        if (folder && size) {
            const std::string shown = settings.enabled ? settings.folder : "";
            const size_t length = std::min<size_t>(shown.size(), size - 1);
            std::copy_n(shown.begin(), length, folder);
            folder[length] = '\0';
        }
        if (!settings.enabled)
            return NO_ERROR;
        UniqueFd dir;
        const Status rc = OpenJournalFolder(settings.folder, settings.checkedFrom, false, &dir);
        // A folder that does not exist yet is not an error; any other failure to open it is.
        return rc.isErrno(ENOENT) ? NO_ERROR : rc.during(Transfer::Read).code();
    });
}

uint32_t MachineJournalVisitDamage(MachineJournalDamageVisitor visit, void *context)
{
    return NoThrow([&]() -> APIRET {
        if (!visit)
            return ERROR_INVALID_PARAMETER;
        const JournalSettings settings = CurrentJournalSettings();
        if (!settings.enabled)
            return NO_ERROR;
        // Once the visitor asks to stop, later damage reports are ignored and the entry callback
        // ends the visit.
        bool stopped = false;
        const Status rc = VisitJournal(
            settings.place(), [&](const JournalEntry &) { return !stopped; },
            [&](const std::string &segment, const JournalDamage &damage) {
                if (stopped)
                    return;
                const MachineJournalDamage shown = {segment.c_str(), damage.from, damage.to, damage.number};
                stopped = visit(&shown, context) != 0;
            });
        return rc.during(Transfer::Read).code();
    });
}

uint32_t MachineJournalUndo(uint64_t number, uint32_t flags, MachineJournalUndoReport *report)
{
    // Zero-initialized so the caller gets a whole report even when Undo throws. The outcome, not
    // an APIRET, is what is returned.
    MachineJournalUndoReport local = {};
    const APIRET thrown = NoThrow([&]() -> APIRET {
        Undo(number, flags, &local);
        return NO_ERROR;
    });
    if (thrown != NO_ERROR)
        Refuse(&local, MACHINE_UNDO_FAILED, Status::Code(thrown));
    if (report)
        *report = local;
    return local.outcome;
}

}  // extern "C"
