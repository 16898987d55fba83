// SPDX-License-Identifier: Apache-2.0
#include "nbd_open.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <vector>

#include "doscalls.h"
#include "machine_errors.h"
#include "medium_identity.h"
#include "nbd_library.h"
#include "nbd_medium.h"
#include "nbd_uri.h"
#include "qemu_image_check.h"

namespace dos {

namespace {

// Only 4096 counts as a larger unit; any other minimum block size the export reports leaves the
// medium at kSectorSize.
constexpr uint32_t k4KSectorSize = 4096;

// Owns a libnbd handle until it is released to an NbdMedium, so every early return from the
// openers closes a handle still held here and a failed open leaves no connection open.
struct Connection {
    nbd_handle *handle = nullptr;
    ~Connection()
    {
        if (handle)
            Nbd().close(handle);
    }
    // Hands over ownership; afterwards the destructor sees null and closes nothing.
    nbd_handle *release()
    {
        nbd_handle *h = handle;
        handle = nullptr;
        return h;
    }
};

// The export's own smallest unit where it names one; a 4K image said so by its user.
uint32_t SectorSizeOf(nbd_handle *handle, const MediumRequest &request)
{
    // A user's request for 4096 gives 4096 even when the export reports a smaller minimum, but
    // nothing the request says lowers a reported 4096.
    if (request.sectorSize == k4KSectorSize || Nbd().getBlockSize(handle, LIBNBD_SIZE_MINIMUM) == k4KSectorSize)
        return k4KSectorSize;
    return kSectorSize;
}

Status MakeMedium(const std::string &source, const char *kind, Connection &connection,
                  std::unique_ptr<QemuNbdChild> server, bool readOnly, const MediumRequest &request,
                  std::shared_ptr<NbdMedium> *out)
{
    // A negative size means libnbd failed; its errno is reported as an open failure.
    const int64_t size = Nbd().getSize(connection.handle);
    if (size < 0)
        return Status::Errno(Nbd().getErrno(), Transfer::Open);
    const int serverReadOnly = Nbd().isReadOnly(connection.handle);
    // A read-write request to a read-only export fails outright, while a read-only request is
    // accepted whatever the server allows.
    if (request.access == MediumAccess::ReadWrite && serverReadOnly == 1)
        return Status::Code(ERROR_WRITE_PROTECT);
    // NbdMedium reopens this memory file for each handle's description.
    UniqueFd companion(::memfd_create("tarvin nbd locks", MFD_CLOEXEC));
    if (!companion.valid())
        return Status::LastErrno(Transfer::Open);
    // Taken before release(), which nulls connection.handle.
    const uint32_t sectorSize = SectorSizeOf(connection.handle, request);
    // From here the medium owns the handle, so Connection's destructor no longer closes it.
    auto medium = std::make_shared<NbdMedium>(source, kind, connection.release(), std::move(server),
                                              std::move(companion), sectorSize);
    // The size splits into whole kSectorSize sectors and leftover bytes; with 512-byte sectors,
    // 1,000,000 bytes gives 1953 sectors and 64 tail bytes.
    medium->sectors = uint64_t(size) / kSectorSize;
    medium->tailBytes = uint64_t(size) % kSectorSize;
    // Any non-zero answer from isReadOnly, an error included, marks the medium read-only.
    medium->readOnly = readOnly || serverReadOnly != 0;
    *out = std::move(medium);
    return Status::Ok();
}

// Connecting and the handshake wait no longer than a transfer would: a host that drops
// every packet, or a server that never speaks, would otherwise hold the program.
bool ConnectInTime(nbd_handle *handle, const std::string &uri)
{
    using namespace std::chrono;
    if (Nbd().aioConnectUri(handle, uri.c_str()) != 0)
        return false;
    // One deadline covers the whole handshake: each poll waits only for what is left of
    // kAnswerTime.
    const steady_clock::time_point deadline = steady_clock::now() + NbdMedium::kAnswerTime;
    while (Nbd().aioIsConnecting(handle) == 1) {
        const int64_t left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0 || Nbd().poll(handle, int(left)) < 0)
            return false;
    }
    // Connecting ended without timing out, yet only a handle in the ready state counts, so a
    // server that closed the handshake fails here.
    return Nbd().aioIsReady(handle) == 1;
}

// The export's name as the server tells it, else as the URI asked for it.
std::string ExportNameOf(nbd_handle *handle)
{
    // Whichever call gives the name, the string is the caller's and is freed below.
    char *name = Nbd().getCanonicalExportName(handle);
    if (!name)
        name = Nbd().getExportName(handle);
    // An export with no name from either source gives the empty string.
    const std::string text = name ? name : "";
    std::free(name);
    return text;
}

Status NewConnection(Connection *connection)
{
    // libnbd is loaded at run time; a missing library is reported as MACHINE_ERROR_NO_LIBNBD.
    if (!LoadNbd())
        return Status::Code(MACHINE_ERROR_NO_LIBNBD);
    // A null handle from create is reported as lack of memory.
    connection->handle = Nbd().create();
    return connection->handle ? Status::Ok() : Status::Code(ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace

Status OpenNbdUri(const std::string &uri, const MediumRequest &request, std::shared_ptr<Medium> *out)
{
    Connection connection;
    if (Status rc = NewConnection(&connection); rc.failed())
        return rc;
    // libnbd's safe defaults, said out loud: a URI never makes it read a local file
    // (tls-psk-file and the like), and nbds:// requires TLS.
    // Full information, so the server names the export it chose for the URI.
    if (Nbd().setUriAllowLocalFile(connection.handle, false) != 0 || Nbd().setFullInfo(connection.handle, true) != 0 ||
        !ConnectInTime(connection.handle, uri))
        return Status::Code(MACHINE_ERROR_NBD_REFUSED);
    // Asked while this function still holds the handle, before MakeMedium hands it to the medium.
    const std::string exportName = ExportNameOf(connection.handle);
    std::shared_ptr<NbdMedium> medium;
    // MakeMedium may still make the medium read-only when the server is.
    const bool readOnly = request.access == MediumAccess::ReadOnly;
    if (Status rc = MakeMedium(uri, "NBD export", connection, nullptr, readOnly, request, &medium); rc.failed())
        return rc;
    // Stays zeros for an empty export, so its identity then rests on the URI, size and name alone.
    unsigned char sector0[kSectorSize] = {};
    if (medium->sectors != 0) {
        if (Status rc = medium->readAt(0, sector0, kSectorSize); rc.failed())
            return rc.during(Transfer::Read);
    }
    // The identity uses the URI without user information or query secrets, the size rounded down
    // to whole sectors, the export name and the first sector.
    medium->setIdentity(
        NbdExportIdentity(UriWithoutSecrets(uri), medium->sectors * kSectorSize, exportName, sector0));
    *out = std::move(medium);
    return Status::Ok();
}

Status OpenImageThroughQemu(const std::string &path, UniqueFd fd, const ImageFormat &format, bool readOnly,
                            const MediumRequest &request, std::shared_ptr<Medium> *out)
{
    // Taken while the descriptor is still open; an empty result leaves the whole identity empty
    // instead of just the format name.
    const std::string file = MediumIdentity(fd.get());
    const std::string identity = file.empty() ? "" : std::string(format.qemuName) + " " + file;
    struct stat attached;
    const bool examined = ::fstat(fd.get(), &attached) == 0;
    // The descriptor closes once examined; only its stat stays, to recognise the same file through
    // the canonical path and in the server.
    fd.reset();
    char canonical[PATH_MAX];
    // errno from fstat or realpath becomes the open failure.
    if (!examined || !::realpath(path.c_str(), canonical))
        return Status::LastErrno(Transfer::Open);
    std::vector<struct stat> files;
    // The whole chain the image names is checked before any server starts; files receives the stat
    // of each file the server may open.
    if (Status rc = CheckImageReferences(canonical, format.qemuName, attached, !readOnly, &files); rc.failed())
        return rc;
    Connection connection;
    if (Status rc = NewConnection(&connection); rc.failed())
        return rc;
    auto server = std::make_unique<QemuNbdChild>();
    if (Status rc = server->start(connection.handle, canonical, format.qemuName, readOnly); rc.failed())
        return rc;
    // The server must hold the very file examined, so a file swapped in at the path since fstat is
    // refused.
    if (!server->holds(attached))
        return Status::Code(MACHINE_ERROR_NBD_REFUSED);
    // Anything the server holds beyond the checked files makes the backing unsafe.
    if (!server->holdsOnly(files))
        return Status::Code(MACHINE_ERROR_UNSAFE_BACKING);
    std::shared_ptr<NbdMedium> medium;
    // The medium's source is the path as given, not the canonical one.
    if (Status rc = MakeMedium(path, format.kind, connection, std::move(server), readOnly, request, &medium);
        rc.failed())
        return rc;
    medium->setIdentity(identity);
    *out = std::move(medium);
    return Status::Ok();
}

}  // namespace dos
