// SPDX-License-Identifier: Apache-2.0
#include "qemu_image_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "block_device.h"
#include "doscalls.h"
#include "file_io.h"
#include "image_format.h"
#include "machine_errors.h"
#include "qemu_info_json.h"
#include "qemu_nbd_child.h"
#include "unique_fd.h"

extern char **environ;

namespace dos {

namespace {

constexpr int kLongestChain = 16;
constexpr size_t kHeaderRead = 64 * 1024;  // qcow2 header extensions and VMDK descriptors fit in it
constexpr size_t kLongestReport = 1024 * 1024;

uint32_t BigEndian32(const unsigned char *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint64_t BigEndian64(const unsigned char *p) { return uint64_t(BigEndian32(p)) << 32 | BigEndian32(p + 4); }
uint64_t LittleEndian64(const unsigned char *p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

std::string ReadPart(int fd, uint64_t offset, size_t count)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || offset >= uint64_t(st.st_size))
        return "";
    count = size_t(std::min<uint64_t>(count, uint64_t(st.st_size) - offset));
    std::string bytes(count, '\0');
    return ReadFully(fd, bytes.data(), count, offset) == 0 ? bytes : "";
}

// A file name an image's own header gives, and where a relative one is taken from: the
// image's folder, or (qcow2's data file) the working folder.
struct HeaderName {
    std::string name;
    bool fromWorkingFolder = false;
};

// The backing file name and the external data file name a qcow2 header gives.
std::vector<HeaderName> Qcow2Names(const std::string &header)
{
    constexpr uint32_t kDataFileExtension = 0x44415441;  // "DATA"
    std::vector<HeaderName> names;
    if (header.size() < 104)
        return names;
    const auto *h = reinterpret_cast<const unsigned char *>(header.data());
    const uint64_t backingOffset = BigEndian64(h + 8);
    const uint32_t backingSize = BigEndian32(h + 16);
    if (backingOffset != 0 && backingOffset < header.size())
        names.push_back({header.substr(size_t(backingOffset), backingSize)});
    if (BigEndian32(h + 4) < 3)
        return names;
    for (uint64_t at = BigEndian32(h + 100); at + 8 <= header.size();) {
        const uint32_t type = BigEndian32(h + at);
        const uint32_t length = BigEndian32(h + at + 4);
        if (type == 0 || at + 8 + length > header.size())
            break;
        if (type == kDataFileExtension)
            names.push_back({header.substr(size_t(at + 8), length), true});
        at += 8 + ((uint64_t(length) + 7) & ~uint64_t(7));
    }
    return names;
}

// The extent files and the parent a VMDK descriptor names, each between quotes.
std::vector<HeaderName> DescriptorNames(const std::string &descriptor)
{
    std::vector<HeaderName> names;
    size_t start = 0;
    while (start < descriptor.size()) {
        size_t end = descriptor.find('\n', start);
        if (end == std::string::npos)
            end = descriptor.size();
        const std::string line = descriptor.substr(start, end - start);
        start = end + 1;
        const bool extent = line.starts_with("RW ") || line.starts_with("RDONLY ") || line.starts_with("NOACCESS ");
        if (!extent && !line.starts_with("parentFileNameHint"))
            continue;
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close != std::string::npos)
            names.push_back({line.substr(open + 1, close - open - 1)});
    }
    return names;
}

// Read from the image itself, before qemu-img opens anything it names.
std::vector<HeaderName> NamesInHeader(int fd, const std::string &format)
{
    const std::string head = ReadPart(fd, 0, kHeaderRead);
    if (format == "qcow2")
        return Qcow2Names(head);
    if (format != "vmdk")
        return {};
    if (!head.starts_with("KDMV"))
        return DescriptorNames(head);
    if (head.size() < 44)
        return {};
    const auto *h = reinterpret_cast<const unsigned char *>(head.data());
    const uint64_t descriptorSector = LittleEndian64(h + 28);
    const uint64_t descriptorSectors = LittleEndian64(h + 36);
    if (descriptorSector == 0 || descriptorSectors == 0 || descriptorSector > UINT64_MAX / 512)
        return {};
    return DescriptorNames(ReadPart(fd, descriptorSector * 512, size_t(std::min<uint64_t>(descriptorSectors * 512, kHeaderRead))));
}

std::string FolderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A relative name as qemu takes it: from `folder`, or from the working folder for "".
std::string Resolved(const std::string &name, const std::string &folder)
{
    return name.starts_with('/') ? name : folder + name;
}

// qemu-img's report on the image alone: `info` opens neither the backing chain nor (with
// -U) takes qemu's lock, so an image a virtual machine runs on can still be examined.
// Without a format qemu-img finds one as qemu-nbd would for a backing file.
Status ImageReport(const std::string &qemuImg, const std::string &image, const std::string &format, std::string *report)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return Status::LastErrno();
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> arguments = {qemuImg, "info", "--output=json", "-U"};
    if (!format.empty())
        arguments.insert(arguments.end(), {"-f", format});
    arguments.insert(arguments.end(), {"--", image});
    std::vector<char *> argv;
    for (std::string &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, qemuImg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.reset();
    if (spawned != 0)
        return Status::Errno(spawned);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(readEnd.get(), buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (report->size() < kLongestReport)
            report->append(buffer, size_t(n));
    }
    readEnd.reset();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Status::Ok() : Status::Errno(EIO);
}

bool IsRefusedWrite(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Whether a loop device shows some of the file and it, or one of its partitions, is
// mounted or held: a write through the image would land under that file system.
bool BacksAClaimedLoopDevice(const struct stat &file)
{
    for (const LoopBacking &loop : LoopDevicesBackedBy(file.st_dev, file.st_ino)) {
        std::vector<std::string> nodes = {loop.node};
        for (const KernelPartition &partition : ListKernelPartitions(loop.device))
            nodes.push_back(partition.node);
        for (const std::string &node : nodes) {
            const UniqueFd claim(::open(node.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
            if (!claim.valid() && errno == EBUSY)
                return true;
        }
    }
    return false;
}

// How qemu opens a file an image names: a backing file only to read it, extents and data
// files as the image itself is opened.
enum class Use { Read, AsTheImage };

// One image's whole chain, checked from its top: what it names, level by level, before
// qemu-img or qemu-nbd opens it, and the files it may open, for what the server holds.
class ReferenceCheck {
public:
    ReferenceCheck(std::string qemuImg, bool writing, const struct stat &top)
        : qemuImg_(std::move(qemuImg)), writing_(writing), top_(top)
    {
        files.push_back(top);
    }

    // `format` "" for a backing file whose image leaves its format to probing.
    Status level(const std::string &image, const std::string &format, int depth)
    {
        if (depth > kLongestChain)
            return Status::Code(MACHINE_ERROR_UNSAFE_BACKING);
        UniqueFd fd(::open(image.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (!fd.valid())
            return Status::Code(MACHINE_ERROR_UNSAFE_BACKING);
        struct stat st;
        const bool regular = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
        if (regular && depth == 0 && !IsSameFile(st, top_))
            return Status::Code(MACHINE_ERROR_NBD_REFUSED);
        // qemu probes a backing file's format, and takes a descriptor whatever its name.
        const std::string found = SniffImageFormat(fd.get(), DescriptorText::Counts).qemuName;
        const std::string told = format.empty() ? found : format;
        const std::vector<HeaderName> names = regular ? NamesInHeader(fd.get(), told) : std::vector<HeaderName>{};
        fd.reset();
        if (!regular)
            return Status::Code(MACHINE_ERROR_UNSAFE_BACKING);
        for (const HeaderName &name : names)
            if (!IsRegularLocalFile(Resolved(name.name, name.fromWorkingFolder ? "" : FolderOf(image))))
                return Status::Code(MACHINE_ERROR_UNSAFE_BACKING);
        if (told == "raw" && !format.empty())
            return Status::Ok();

        std::string report;
        QemuImageInfo info;
        if (ImageReport(qemuImg_, image, format, &report).failed() || !ReadQemuImageInfo(report, &info))
            return Status::Code(MACHINE_ERROR_NBD_REFUSED);
        if (info.format != told)
            return Status::Code(MACHINE_ERROR_UNSAFE_BACKING);  // probed as something its header was not read as
        for (const std::string &name : info.names)
            if (!IsPlainLocalName(name))
                return Status::Code(MACHINE_ERROR_UNSAFE_BACKING);
        const Use use = depth == 0 ? Use::AsTheImage : Use::Read;
        for (const std::vector<std::string> *list : {&info.parts, &info.dataFiles})
            for (const std::string &name : *list)
                if (Status rc = file(Resolved(name, ""), use); rc.failed())
                    return rc;
        if (info.backing.empty())
            return Status::Ok();
        if (Status rc = file(info.backing, Use::Read); rc.failed())
            return rc;
        return level(info.backing, info.backingFormat, depth + 1);
    }

    std::vector<struct stat> files;

private:
    static bool IsRegularLocalFile(const std::string &name)
    {
        struct stat st;
        return IsPlainLocalName(name) && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    // A file the image makes qemu open: a regular file (a link to a device is the
    // device), opened as qemu will open it; one written through the image belongs to
    // the image's owner, so an image never writes into someone else's file.
    Status file(const std::string &name, Use use)
    {
        struct stat named;
        if (!IsPlainLocalName(name) || ::stat(name.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
            return Status::Code(MACHINE_ERROR_UNSAFE_BACKING);
        const bool written = writing_ && use == Use::AsTheImage;
        UniqueFd fd(::open(name.c_str(), (written ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (!fd.valid())
            return Status::Code(written && IsRefusedWrite(errno) ? MACHINE_ERROR_UNWRITABLE_PART
                                                                  : MACHINE_ERROR_UNSAFE_BACKING);
        struct stat st;
        const bool same = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && IsSameFile(st, named);
        fd.reset();
        if (!same)
            return Status::Code(MACHINE_ERROR_UNSAFE_BACKING);
        if (written && st.st_uid != top_.st_uid)
            return Status::Code(MACHINE_ERROR_UNWRITABLE_PART);
        if (written && BacksAClaimedLoopDevice(st))
            return Status::Code(ERROR_SHARING_VIOLATION);
        files.push_back(st);
        return Status::Ok();
    }

    const std::string qemuImg_;
    const bool writing_;
    const struct stat top_;
};

}  // namespace

bool IsPlainLocalName(const std::string &name)
{
    if (name.empty() || name.starts_with("json:"))
        return false;
    const size_t first = name.find_first_of(":/");
    return first == std::string::npos || name[first] == '/';
}

Status CheckImageReferences(const std::string &image, const char *format, const struct stat &attached, bool writing,
                             std::vector<struct stat> *files)
{
    const std::string qemuImg = FindProgram("qemu-img");
    if (qemuImg.empty())
        return Status::Code(MACHINE_ERROR_NO_QEMU_NBD);
    if (writing && BacksAClaimedLoopDevice(attached))
        return Status::Code(ERROR_SHARING_VIOLATION);
    ReferenceCheck check(qemuImg, writing, attached);
    if (Status rc = check.level(image, format, 0); rc.failed())
        return rc;
    *files = std::move(check.files);
    return Status::Ok();
}

}  // namespace dos
