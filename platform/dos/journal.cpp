/*
 * Keeps the journal's folder, limit and on/off switch in one mutex-guarded singleton, and records
 * the bytes a write is about to replace. ConfigureJournal sets the switch, folder and limit;
 * CurrentJournalSettings copies them out under the lock and resolves the default folder afresh on
 * each call. JournalBeforeWrite takes that copy, reads the old bytes from the medium, and passes
 * them with their checksums to AppendJournalEntry; any failure comes back as a code.
 */
#include "journal.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

#include "device_io.h"
#include "doscalls.h"
#include "error_codes.h"
#include "journal_identity.h"
#include "journal_store.h"
#include "machine_journal.h"
#include "nbd_uri.h"

namespace dos {

namespace {

constexpr size_t kLongestName = 0xFFFF;  // path and identity lengths are 16-bit fields

// Shared by all threads; its fields are read or written only while the mutex is held.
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

// $XDG_STATE_HOME/tarvin/journal, where XDG_STATE_HOME defaults to ~/.local/state and
// must be absolute to count.
std::string DefaultFolder()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/tarvin/journal";
    const char *home = std::getenv("HOME");
    // An unset or relative HOME falls back to the passwd entry; if that is missing or relative
    // too, "/" gives "/.local/state/tarvin/journal".
    if (!home || home[0] != '/') {
        const struct passwd *user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    return std::string(home && home[0] == '/' ? home : "/") + "/.local/state/tarvin/journal";
}

}  // namespace

std::string JournalPathOf(const std::string &path)
{
    // An NBD URI names no local file, so it is kept as given.
    if (IsNbdUri(path))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    if (!path.empty() && path[0] == '/')
        return path;
    // Not there (yet): the journal's own folder may be made only on the first write.
    char *here = ::getcwd(nullptr, 0);
    // With cwd /home/u, "data/disk.img" becomes "/home/u/data/disk.img"; if getcwd fails, the
    // relative path is returned unchanged.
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
    settings.folder = config.ownFolder ? config.folder : DefaultFolder();
    settings.limit = config.limit;
    return settings;
}

void ConfigureJournal(const char *folder, uint64_t limit)
{
    Configuration &config = Config();
    std::lock_guard<std::mutex> guard(config.mutex);
    // A null folder turns the journal off, "" keeps it on in the default folder, and a limit of 0
    // means the default.
    config.enabled = folder != nullptr;
    config.ownFolder = folder && *folder;
    config.folder = config.ownFolder ? JournalPathOf(folder) : "";
    config.limit = limit ? limit : MACHINE_JOURNAL_DEFAULT_LIMIT;
}

APIRET JournalBeforeWrite(Medium &medium, uint64_t offset, const void *newData, size_t count)
{
    if (!medium.journaled() || count == 0)
        return NO_ERROR;
    const JournalSettings settings = CurrentJournalSettings();
    if (!settings.enabled)
        return NO_ERROR;
    // The identity is fetched once and cached on the medium; an empty one cannot be recorded, so
    // the write is refused.
    if (medium.journalIdentity.empty())
        medium.journalIdentity = medium.identity();
    if (medium.journalIdentity.empty())
        return ERROR_WRITE_FAULT;

    JournalEntry entry;
    entry.time = int64_t(std::time(nullptr));
    entry.path = JournalPathOf(medium.source);
    entry.identity = medium.journalIdentity;
    // The 16-bit length fields and 32-bit count cannot hold more, so these are refused before
    // anything is read.
    if (entry.path.size() > kLongestName || entry.identity.size() > kLongestName || count > UINT32_MAX)
        return ERROR_INVALID_PARAMETER;
    entry.offset = offset;
    entry.oldContents.resize(count);
    if (int rc = medium.readAt(offset, entry.oldContents.data(), count))
        return ErrnoToCode(rc, Transfer::Read);
    // A write that brings what the medium holds already has nothing to take back.
    if (std::memcmp(entry.oldContents.data(), newData, count) == 0)
        return NO_ERROR;
    entry.oldSum = Crc32c(entry.oldContents.data(), count);
    entry.newPieceSums = PieceSums(newData, count);
    // A failed append is reported as a write error, and the caller's write must then not go ahead.
    if (int rc = AppendJournalEntry(settings.folder, settings.limit, &entry))
        return ErrnoToCode(rc, Transfer::Write);
    return NO_ERROR;
}

}  // namespace dos
