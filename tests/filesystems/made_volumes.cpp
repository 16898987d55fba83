// SPDX-License-Identifier: Apache-2.0
#include "made_volumes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace madevolumes {

namespace {

// The files every volume gets, written into `tree` first.
void WriteTree(const std::string &tree)
{
    // Paths are single-quoted so the shell takes each one as a single word.
    Shell("mkdir -p '" + tree + "/" + kFolder + "'");
    std::ofstream(tree + "/" + kSmallFile) << "Hallo, Welt\n";
    std::ofstream large(tree + "/" + kLargeFile, std::ios::binary);
    // Byte i is 'A' + i % 26, so byte 27 is 'B'; this fills kLargeSize bytes with a repeating
    // alphabet.
    for (uint64_t i = 0; i < kLargeSize; ++i)
        large.put(char('A' + i % 26));
    // FAT volumes delete this file with mdel after copying it in. ext4 and ISO 9660 remove it from
    // the tree before building, so it never reaches them.
    std::ofstream(tree + "/" + kDeletedFile) << "soon gone\n";
}

// Output is thrown away and only the exit status counts. On failure `why` gets the command, so
// `why` must not be null.
bool Ok(const std::string &command, std::string *why)
{
    int status = 0;
    Shell(command + " >/dev/null 2>&1", &status);
    if (status != 0)
        *why = "'" + command + "' failed";
    return status == 0;
}

}  // namespace

// Reads all of standard output in 4096-byte chunks. `status` is -1 when popen fails or the child
// did not exit normally; otherwise it is the exit code.
std::string Shell(const std::string &command, int *status)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int result = pclose(pipe);
    if (status)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

bool Have(const std::string &program)
{
    int status = 0;
    // `command -v` exits 0 only when the program is found on the PATH.
    Shell("command -v " + program + " >/dev/null 2>&1", &status);
    return status == 0;
}

std::string MakeVolume(const std::string &kind, const std::string &folder, std::string *why)
{
    const std::string tree = folder + "/tree-" + kind;
    const std::string image = folder + "/" + kind + ".img";
    WriteTree(tree);
    const std::string small = "'" + tree + "/" + kSmallFile + "'";
    const std::string large = "'" + tree + "/" + kLargeFile + "'";
    const std::string gone = "'" + tree + "/" + kDeletedFile + "'";
    if (kind == "fat12" || kind == "fat16" || kind == "fat32") {
        // Sizes are in KiB for mkfs.fat -C: 4096, 32768 and 69632 KiB. `bits` is the text after
        // "fat", so "fat16" gives "16".
        const std::string sizeKiB = kind == "fat12" ? "4096" : kind == "fat16" ? "32768" : "69632";
        const std::string bits = kind.substr(3);
        if (!Have("mkfs.fat") || !Have("mcopy"))
            return *why = "dosfstools and mtools are needed", "";
        const std::string m = "MTOOLS_SKIP_CHECK=1 ";
        // The order matters: the file to be deleted is copied first, then the small file, then the
        // folder, then the large file into it, and finally the first file is deleted. The first
        // step that fails stops the chain, and its command is left in `why`.
        if (!Ok("mkfs.fat -C -F " + bits + " -n TARVIN '" + image + "' " + sizeKiB, why) ||
            !Ok(m + "mcopy -i '" + image + "' " + gone + " ::", why) ||
            !Ok(m + "mcopy -i '" + image + "' " + small + " ::", why) ||
            !Ok(m + "mmd -i '" + image + "' ::" + kFolder, why) ||
            !Ok(m + "mcopy -i '" + image + "' " + large + " ::" + kFolder, why) ||
            !Ok(m + "mdel -i '" + image + "' ::" + kDeletedFile, why))
            return "";
        return image;
    }
    if (kind == "ext4") {
        Shell("rm -f " + gone);
        if (!Have("mkfs.ext4"))
            return *why = "e2fsprogs is needed", "";
        // With -b 1024 each block spans 2 sectors, and -d fills the volume from `tree`.
        return Ok("mkfs.ext4 -q -b 1024 -d '" + tree + "' '" + image + "' 8M", why) ? image : "";
    }
    if (kind == "ntfs") {
        if (!Have("mkntfs") || !Have("ntfscp"))
            return *why = "ntfs-3g is needed", "";
        if (!Ok("truncate -s 16M '" + image + "'", why) || !Ok("mkntfs -q -F -f '" + image + "'", why) ||
            !Ok("ntfscp -f '" + image + "' " + small + " /" + kSmallFile, why))
            return "";
        // ntfscp makes no folders: the large file goes to the root as well.
        return Ok("ntfscp -f '" + image + "' " + large + " /LARGE.BIN", why) ? image : "";
    }
    if (kind == "exfat") {
        if (!Have("mkfs.exfat"))
            return *why = "exfatprogs is needed", "";
        // The exFAT volume is formatted but gets no files.
        return Ok("truncate -s 16M '" + image + "'", why) && Ok("mkfs.exfat '" + image + "'", why) ? image : "";
    }
    if (kind == "iso9660") {
        Shell("rm -f " + gone);
        if (!Have("xorriso"))
            return *why = "xorriso is needed", "";
        return Ok("xorriso -outdev '" + image + "' -map '" + tree + "' / -commit", why) ? image : "";
    }
    *why = "no such kind";
    return "";
}

std::string MakeDisk(const std::string &table, const std::string &folder, std::vector<uint64_t> *starts,
                     std::string *why)
{
    // ext4 is only made if FAT16 succeeded, so `why` keeps the first failure.
    const std::string fat = MakeVolume("fat16", folder, why);
    const std::string ext = fat.empty() ? "" : MakeVolume("ext4", folder, why);
    if (ext.empty())
        return "";
    const std::string disk = folder + "/disk-" + table + ".img";
    *starts = {2048, 2048 + 65536};
    const std::string layout = table == "gpt" ? "label: gpt\n2048,65536,EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\n"
                                                "67584,16384,0FC63DAF-8483-4772-8E7D-3D69D8477DE4\n"
                                              : "label: dos\n2048,65536,06\n67584,16384,83\n";
    // 48M is 98304 sectors, enough to hold the second partition's end at 83968. seek=2048 with
    // bs=512 puts each volume at its partition's start, and conv=notrunc leaves the partition
    // table and the rest of the disk in place.
    if (!Ok("truncate -s 48M '" + disk + "'", why) ||
        !Ok("printf '" + layout + "' | sfdisk -q '" + disk + "'", why) ||
        !Ok("dd if='" + fat + "' of='" + disk + "' bs=512 seek=2048 conv=notrunc", why) ||
        !Ok("dd if='" + ext + "' of='" + disk + "' bs=512 seek=67584 conv=notrunc", why))
        return "";
    return disk;
}

// sectorCount is the file size divided by 512, so a partial last sector is dropped.
FileSource::FileSource(const std::string &path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC))
{
    struct stat st {};
    if (fd_ >= 0 && fstat(fd_, &st) == 0)
        source_.sectorCount = uint64_t(st.st_size) / 512;
    // The lambda captures `this`, so the FileSource must outlive every use of Source(). Copying is
    // deleted, so no copy can carry the captured pointer.
    source_.read = [this](uint64_t sector, uint32_t count, uint8_t *buffer) -> uint32_t {
        // Only a read of the full count * 512 bytes returns 0; a short read or an error returns
        // 30.
        const ssize_t want = ssize_t(count) * 512;
        return pread(fd_, buffer, size_t(want), off_t(sector * 512)) == want ? 0 : 30;
    };
}

FileSource::~FileSource()
{
    // Only a descriptor that opened successfully is closed.
    if (fd_ >= 0)
        close(fd_);
}

}  // namespace madevolumes
