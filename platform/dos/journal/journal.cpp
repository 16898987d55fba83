// SPDX-License-Identifier: Apache-2.0
#include "journal.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

#include "crc32c.h"
#include "doscalls.h"
#include "journal_store.h"
#include "journal_units.h"
#include "machine_journal_values.h"
#include "medium_identity.h"
#include "nbd_uri.h"

namespace dos {

namespace {

constexpr size_t kLongestName = 0xFFFF;  // path and identity lengths are 16-bit fields

struct Configuration {
    std::mutex mutex;
    bool ownFolder = false;  // else the default, resolved at each use
    bool enabled = true;
    std::string folder;
    uint64_t limit = MACHINE_JOURNAL_DEFAULT_LIMIT;
};

Configuration &Config()
{
    static Configuration config;
    return config;
}

// XDG_STATE_HOME, which defaults to ~/.local/state and must be absolute to count.
std::string StateHome()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return state;
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const struct passwd *user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    return std::string(home && home[0] == '/' ? home : "") + "/.local/state";
}

// A record says its length in 32 bits: the old contents widened to whole units (at most
// 4096 bytes on either side), a checksum per piece and the rest must fit there. A run
// near 4 GiB would otherwise wrap the length round and leave a record no reader finds.
bool RecordFits(size_t count, const JournalEntry &entry)
{
    constexpr uint64_t kLargestUnit = 4096;
    constexpr uint64_t kAddressAndSums = 64;
    const uint64_t widened = uint64_t(count) + 2 * kLargestUnit;
    const uint64_t length = kJournalHeaderSize + entry.path.size() + entry.identity.size() + kAddressAndSums +
                            (widened / kJournalPieceSize + 1) * sizeof(uint32_t) + widened + kJournalTrailerSize;
    return length <= UINT32_MAX;
}

// Reads the old contents of the range and the checksums of the new, as an entry holds them.
Status PrepareEntry(Medium &medium, uint64_t offset, const void *newData, size_t count, JournalEntry *entry)
{
    if (medium.journalIdentity.empty())
        medium.journalIdentity = medium.identity();
    if (medium.journalIdentity.empty())
        return Status::Code(ERROR_WRITE_FAULT);
    entry->time = int64_t(std::time(nullptr));
    entry->path = JournalPathOf(medium.source);
    entry->identity = medium.journalIdentity;
    if (entry->path.size() > kLongestName || entry->identity.size() > kLongestName || !RecordFits(count, *entry))
        return Status::Code(ERROR_INVALID_PARAMETER);
    entry->offset = offset;
    entry->askedOffset = offset;
    entry->askedCount = uint32_t(count);
    entry->oldContents.resize(count);
    if (Status rc = medium.readAt(offset, entry->oldContents.data(), count); rc.failed())
        return rc.during(Transfer::Read);
    entry->newPieceSums = PieceSums(newData, count);
    return Status::Ok();
}

// Whether an announced run already holds this piece: it lies on the run's piece grid,
// the medium still has there what the run kept, and the piece brings what the run expects.
bool AnnouncedRunHolds(const JournaledRun &run, const JournalEntry &piece)
{
    if (piece.offset < run.offset || (piece.offset - run.offset) % kJournalPieceSize != 0 ||
        piece.offset - run.offset > run.oldContents.size())
        return false;
    const size_t at = size_t(piece.offset - run.offset);
    if (piece.oldContents.size() > run.oldContents.size() - at)
        return false;
    const size_t firstPiece = at / kJournalPieceSize;
    const size_t lastLength = piece.oldContents.size() % kJournalPieceSize;
    // A last piece shorter than a whole one is checked against a sum of a whole one only
    // where the run ends there too.
    if (lastLength != 0 && at + piece.oldContents.size() != run.oldContents.size())
        return false;
    return std::equal(piece.newPieceSums.begin(), piece.newPieceSums.end(), run.newPieceSums.begin() + firstPiece) &&
           std::equal(piece.oldContents.begin(), piece.oldContents.end(), run.oldContents.begin() + at);
}

// A write that brings what the medium holds already has nothing to take back.
bool ChangesNothing(const JournalEntry &entry, const void *newData)
{
    return std::memcmp(entry.oldContents.data(), newData, entry.oldContents.size()) == 0;
}

bool JournalPasses(const Medium &medium, size_t count, JournalSettings *settings)
{
    if (!medium.journaled() || count == 0)
        return true;
    *settings = CurrentJournalSettings();
    return !settings->enabled;
}

}  // namespace

std::string JournalPathOf(const std::string &path)
{
    if (IsNbdUri(path))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    if (!path.empty() && path[0] == '/')
        return path;
    // Not there (yet): the journal's own folder may be made only on the first write.
    char *here = ::getcwd(nullptr, 0);
    const std::string absolute = here ? std::string(here) + "/" + path : path;
    std::free(here);
    return absolute;
}

JournalSettings CurrentJournalSettings()
{
    Configuration &config = Config();
    std::lock_guard<std::mutex> guard(config.mutex);
    JournalSettings settings;
    settings.enabled = config.enabled;
    if (config.ownFolder) {
        settings.folder = config.folder;
    } else {
        // The folders made for the journal in the state home are checked, not those above.
        const std::string state = StateHome();
        settings.folder = state + "/tarvin/journal";
        settings.checkedFrom = state.size();
    }
    settings.limit = config.limit;
    return settings;
}

void ConfigureJournal(const char *folder, uint64_t limit)
{
    Configuration &config = Config();
    std::lock_guard<std::mutex> guard(config.mutex);
    config.enabled = folder != nullptr;
    config.ownFolder = folder && *folder;
    config.folder = config.ownFolder ? JournalPathOf(folder) : "";
    config.limit = limit ? limit : MACHINE_JOURNAL_DEFAULT_LIMIT;
}

// Widens a prepared entry to the medium's whole units and appends it durably.
static Status AppendWidened(const JournalSettings &settings, Medium &medium, const void *newData,
                            const JournalAddress &address, JournalEntry *entry)
{
    entry->address = address;
    if (Status rc = WidenToWholeUnits(medium, newData, entry); rc.failed())
        return rc.during(Transfer::Read);
    entry->oldSum = Crc32c(entry->oldContents.data(), entry->oldContents.size());
    return AppendJournalEntry(settings.place(), settings.limit, entry).during(Transfer::Write);
}

Status JournalBeforeWrite(Medium &medium, uint64_t offset, const void *newData, size_t count,
                          const JournaledRun *announced, const JournalAddress &address)
{
    JournalSettings settings;
    if (JournalPasses(medium, count, &settings))
        return Status::Ok();
    JournalEntry entry;
    if (Status rc = PrepareEntry(medium, offset, newData, count, &entry); rc.failed())
        return rc;
    if (ChangesNothing(entry, newData) || (announced && AnnouncedRunHolds(*announced, entry)))
        return Status::Ok();
    return AppendWidened(settings, medium, newData, address, &entry);
}

Status JournalRun(Medium &medium, uint64_t offset, const void *newData, size_t count, JournaledRun *run,
                  const JournalAddress &address)
{
    *run = JournaledRun();
    JournalSettings settings;
    if (JournalPasses(medium, count, &settings))
        return Status::Ok();
    JournalEntry entry;
    if (Status rc = PrepareEntry(medium, offset, newData, count, &entry); rc.failed())
        return rc;
    if (ChangesNothing(entry, newData))
        return Status::Ok();
    if (Status rc = AppendWidened(settings, medium, newData, address, &entry); rc.failed())
        return rc;
    run->offset = entry.offset;
    run->oldContents = std::move(entry.oldContents);
    run->newPieceSums = std::move(entry.newPieceSums);
    return Status::Ok();
}

}  // namespace dos
