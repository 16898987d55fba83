/*
 * Decides whether a virtual-machine image may be served by checking every file name it would make
 * qemu open. CheckImageReferences finds qemu-img and starts CheckLevel at depth 0 with the
 * attached file's stat. Each level opens the image, confirms at the top that it is the attached
 * file, and reads names straight from a qcow2 header or VMDK descriptor. Only when those are plain
 * does it run qemu-img info, whose JSON report must hold only plain names under its file-name
 * keys. The full backing name then becomes the next level, with its reported or sniffed format,
 * until a level has no backing, is raw, or the depth passes kLongestChain.
 */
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

#include "file_io.h"
#include "image_format.h"
#include "machine.h"
#include "qemu_nbd_child.h"

extern char **environ;

namespace dos {

namespace {

// CheckLevel refuses once depth exceeds 16, so a chain holds at most 17 images, the attached one
// included.
constexpr int kLongestChain = 16;
constexpr size_t kHeaderRead = 64 * 1024;  // qcow2 header extensions and VMDK descriptors fit in it
constexpr size_t kLongestReport = 1024 * 1024;

// The qcow2 fields read here are big-endian; BigEndian64 joins two 32-bit reads, high word first.
uint32_t BigEndian32(const unsigned char *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint64_t BigEndian64(const unsigned char *p) { return uint64_t(BigEndian32(p)) << 32 | BigEndian32(p + 4); }
// Used for the VMDK header fields: p[7] is read first and ends up most significant, so the bytes
// 01 00 00 00 00 00 00 00 give 1.
uint64_t LittleEndian64(const unsigned char *p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// Returns up to count bytes from offset, cut to what the file holds. The result is empty when
// fstat fails, the offset lies at or past st_size, or the read fails, so callers find no names
// rather than an error.
std::string ReadPart(int fd, uint64_t offset, size_t count)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || offset >= uint64_t(st.st_size))
        return "";
    count = size_t(std::min<uint64_t>(count, uint64_t(st.st_size) - offset));
    std::string bytes(count, '\0');
    return ReadFully(fd, bytes.data(), count, offset) == 0 ? bytes : "";
}

// The backing file name and the external data file name a qcow2 header gives.
std::vector<std::string> Qcow2Names(const std::string &header)
{
    constexpr uint32_t kDataFileExtension = 0x44415441;  // "DATA"
    std::vector<std::string> names;
    // With fewer than 104 bytes, the fields read below (the last ends at byte 104) are not all
    // present, and no names are given.
    if (header.size() < 104)
        return names;
    const auto *h = reinterpret_cast<const unsigned char *>(header.data());
    // The eight bytes at offset 8 say where the backing name starts and the four at 16 how long it
    // is; a name only partly inside the read is cut short by substr.
    const uint64_t backingOffset = BigEndian64(h + 8);
    const uint32_t backingSize = BigEndian32(h + 16);
    if (backingOffset != 0 && backingOffset < header.size())
        names.push_back(header.substr(size_t(backingOffset), backingSize));
    if (BigEndian32(h + 4) < 3)
        return names;
    // Header extensions are sought only when the field at byte 4 is 3 or more, starting where the
    // field at byte 100 points.
    for (uint64_t at = BigEndian32(h + 100); at + 8 <= header.size();) {
        const uint32_t type = BigEndian32(h + at);
        const uint32_t length = BigEndian32(h + at + 4);
        // Each extension is a type and a length followed by data padded to a multiple of 8, so a
        // length of 5 advances 8 + 8 = 16 bytes; a type of 0, or data running past the read, ends
        // the walk.
        if (type == 0 || at + 8 + length > header.size())
            break;
        if (type == kDataFileExtension)
            names.push_back(header.substr(size_t(at + 8), length));
        at += 8 + ((uint64_t(length) + 7) & ~uint64_t(7));
    }
    return names;
}

// The extent files and the parent a VMDK descriptor names, each between quotes.
std::vector<std::string> DescriptorNames(const std::string &descriptor)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < descriptor.size()) {
        size_t end = descriptor.find('\n', start);
        if (end == std::string::npos)
            end = descriptor.size();
        const std::string line = descriptor.substr(start, end - start);
        start = end + 1;
        // Only extent lines, which begin with an access mode, and parentFileNameHint lines are
        // read; the name is the text between the first two quotes, and a line with fewer than two
        // quotes is skipped.
        const bool extent = line.starts_with("RW ") || line.starts_with("RDONLY ") || line.starts_with("NOACCESS ");
        if (!extent && !line.starts_with("parentFileNameHint"))
            continue;
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close != std::string::npos)
            names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

// Read from the image itself, before qemu-img opens anything it names.
std::vector<std::string> NamesInHeader(int fd, const std::string &format)
{
    const std::string head = ReadPart(fd, 0, kHeaderRead);
    if (format == "qcow2")
        return Qcow2Names(head);
    if (format != "vmdk")
        return {};
    // A VMDK not starting with KDMV is taken to be descriptor text itself; otherwise its binary
    // header gives the descriptor's sector and length at bytes 28 and 36.
    if (!head.starts_with("KDMV"))
        return DescriptorNames(head);
    if (head.size() < 44)
        return {};
    const auto *h = reinterpret_cast<const unsigned char *>(head.data());
    const uint64_t descriptorSector = LittleEndian64(h + 28);
    const uint64_t descriptorSectors = LittleEndian64(h + 36);
    // This bound keeps descriptorSector * 512 from wrapping, and the read is capped at
    // kHeaderRead.
    if (descriptorSector == 0 || descriptorSectors == 0 || descriptorSector > UINT64_MAX / 512)
        return {};
    return DescriptorNames(ReadPart(fd, descriptorSector * 512, size_t(std::min<uint64_t>(descriptorSectors * 512, kHeaderRead))));
}

// qemu-img's report on the image alone: `info` opens neither the backing chain nor (with
// -U) takes qemu's lock, so an image a virtual machine runs on can still be examined.
int ImageReport(const std::string &qemuImg, const std::string &image, const std::string &format, std::string *report)
{
    int out[2];
    // O_CLOEXEC keeps the pipe out of the child except as its stdout, since the dup2 action's copy
    // does not inherit the flag.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return errno;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The -- keeps an image name that begins with '-' from being read as an option.
    std::vector<std::string> arguments = {qemuImg, "info", "--output=json", "-U", "-f", format, "--", image};
    std::vector<char *> argv;
    for (std::string &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, qemuImg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return spawned;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Output past kLongestReport is still read but dropped, so the child never blocks on a
        // full pipe.
        if (report->size() < kLongestReport)
            report->append(buffer, size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Only a normal exit with status 0 counts as success.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : EIO;
}

unsigned HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    if (c >= 'a' && c <= 'f')
        return unsigned(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return unsigned(c - 'A' + 10);
    // 16 marks a character that is not a hex digit.
    return 16;
}

// Every string value of `key` in a JSON text, unescaped; a \u escape beyond one byte
// becomes '?', which can never make a name look plainer than it is.
std::vector<std::string> JsonStrings(const std::string &json, const std::string &key)
{
    std::vector<std::string> values;
    const std::string quotedKey = "\"" + key + "\"";
    // The key is matched with its quotes, so filename does not match inside backing-filename;
    // every occurrence anywhere in the text is taken, including in nested objects.
    for (size_t at = json.find(quotedKey); at != std::string::npos; at = json.find(quotedKey, at + 1)) {
        size_t p = at + quotedKey.size();
        while (p < json.size() && (json[p] == ' ' || json[p] == ':'))
            ++p;
        // A key whose value is not a string, such as an object or a number, is skipped.
        if (p >= json.size() || json[p] != '"')
            continue;
        std::string value;
        for (++p; p < json.size() && json[p] != '"'; ++p) {
            if (json[p] != '\\' || p + 1 >= json.size()) {
                value += json[p];
                continue;
            }
            const char escaped = json[++p];
            if (escaped == 'u' && p + 4 < json.size()) {
                unsigned code = 0;
                for (int i = 1; i <= 4; ++i)
                    code = code * 16 + HexDigit(json[p + size_t(i)]);
                value += code < 0x80 ? char(code) : '?';
                p += 4;
            } else {
                value += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            }
        }
        values.push_back(value);
    }
    return values;
}

// True for an empty list.
bool AllPlain(const std::vector<std::string> &names)
{
    for (const std::string &name : names)
        if (!IsPlainLocalName(name))
            return false;
    return true;
}

// `expected` is the attached file at the top of the chain, null below it.
APIRET CheckLevel(const std::string &qemuImg, const std::string &image, std::string format, int depth,
                  const struct stat *expected)
{
    // The depth limit also stops a chain that loops back on itself.
    if (depth > kLongestChain)
        return MACHINE_ERROR_UNSAFE_BACKING;
    // O_NONBLOCK keeps the open from hanging on a FIFO, and O_NOCTTY keeps a terminal from
    // becoming the controlling one; a name that cannot be opened is refused.
    const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return MACHINE_ERROR_UNSAFE_BACKING;
    struct stat st;
    // Block devices count along with regular files; anything else fails plainHeader below.
    const bool regular = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
    // At the top level, the file opened by name must be the one already attached, and a different
    // one is refused.
    if (regular && expected && !IsSameFile(st, *expected)) {
        ::close(fd);
        return MACHINE_ERROR_NBD_REFUSED;
    }
    if (format.empty())
        format = SniffImageFormat(fd).qemuName;
    const bool plainHeader = regular && AllPlain(NamesInHeader(fd, format));
    ::close(fd);
    if (!plainHeader)
        return MACHINE_ERROR_UNSAFE_BACKING;
    // A raw image names no other file, so it is accepted without running qemu-img.
    if (format == "raw")
        return NO_ERROR;

    std::string report;
    if (ImageReport(qemuImg, image, format, &report) != 0)
        return MACHINE_ERROR_NBD_REFUSED;
    // Every name the report gives under these keys must also be plain.
    for (const char *key : {"filename", "backing-filename", "full-backing-filename", "data-file"})
        if (!AllPlain(JsonStrings(report, key)))
            return MACHINE_ERROR_UNSAFE_BACKING;
    // Recursion follows the first full backing name, with the first reported backing format or,
    // when there is none, a sniffed one; below the top level no identity is compared.
    const std::vector<std::string> backing = JsonStrings(report, "full-backing-filename");
    if (backing.empty())
        return NO_ERROR;
    const std::vector<std::string> backingFormat = JsonStrings(report, "backing-filename-format");
    return CheckLevel(qemuImg, backing.front(), backingFormat.empty() ? "" : backingFormat.front(), depth + 1,
                      nullptr);
}

}  // namespace

// A name is plain when it has no colon or a slash comes before its first colon: base.qcow2 and
// ./a:b pass, while nbd:host and C:/x do not.
bool IsPlainLocalName(const std::string &name)
{
    if (name.empty() || name.starts_with("json:"))
        return false;
    const size_t first = name.find_first_of(":/");
    return first == std::string::npos || name[first] == '/';
}

APIRET CheckImageReferences(const std::string &image, const char *format, const struct stat &attached)
{
    // Without qemu-img nothing can be checked, and the result is MACHINE_ERROR_NO_QEMU_NBD.
    const std::string qemuImg = FindProgram("qemu-img");
    if (qemuImg.empty())
        return MACHINE_ERROR_NO_QEMU_NBD;
    return CheckLevel(qemuImg, image, format, 0, &attached);
}

}  // namespace dos
