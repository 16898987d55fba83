// SPDX-License-Identifier: Apache-2.0
/* A medium with one bad sector, for the tests of what a bad sector may fail: serves an
 * image file as the single file "disk" of a FUSE mount, passing every transfer through
 * unchanged (direct I/O, so the kernel sends the very ranges asked for), except that any
 * transfer touching the bad 512-byte sector fails with EIO, as a failing disk's would.
 * Given GONE_SECTOR, the server ends as soon as a read touches that sector, as one that
 * crashes or is killed does: the mount stays, every transfer on it fails.
 *
 *   faulty_medium IMAGE BAD_SECTOR MOUNT_POINT [GONE_SECTOR]   (stays in the foreground)
 */
#define FUSE_USE_VERSION 31
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int image = -1;
static off_t imageSize;
static off_t badOffset;
static off_t goneOffset = -1;
static const char kFileName[] = "disk";

static int Touches(off_t sectorOffset, off_t offset, size_t size)
{
    return offset < sectorOffset + 512 && sectorOffset < offset + (off_t)size;
}

static int TouchesBadSector(off_t offset, size_t size) { return Touches(badOffset, offset, size); }

static int IsDisk(const char *path) { return path[0] == '/' && strcmp(path + 1, kFileName) == 0; }

static int GetAttributes(const char *path, struct stat *st, struct fuse_file_info *fi)
{
    (void)fi;
    memset(st, 0, sizeof *st);
    if (strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (!IsDisk(path))
        return -ENOENT;
    st->st_mode = S_IFREG | 0644;
    st->st_nlink = 1;
    st->st_size = imageSize;
    return 0;
}

static int ReadFolder(const char *path, void *entries, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info *fi, enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)fi;
    (void)flags;
    if (strcmp(path, "/") != 0)
        return -ENOENT;
    fill(entries, ".", NULL, 0, 0);
    fill(entries, "..", NULL, 0, 0);
    fill(entries, kFileName, NULL, 0, 0);
    return 0;
}

static int Open(const char *path, struct fuse_file_info *fi)
{
    if (!IsDisk(path))
        return -ENOENT;
    fi->direct_io = 1;
    return 0;
}

static int Read(const char *path, char *buffer, size_t size, off_t offset, struct fuse_file_info *fi)
{
    (void)path;
    (void)fi;
    if (goneOffset >= 0 && Touches(goneOffset, offset, size))
        _exit(3);
    if (TouchesBadSector(offset, size))
        return -EIO;
    const ssize_t n = pread(image, buffer, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int Write(const char *path, const char *buffer, size_t size, off_t offset, struct fuse_file_info *fi)
{
    (void)path;
    (void)fi;
    if (TouchesBadSector(offset, size))
        return -EIO;
    const ssize_t n = pwrite(image, buffer, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int Sync(const char *path, int dataOnly, struct fuse_file_info *fi)
{
    (void)path;
    (void)fi;
    return (dataOnly ? fdatasync(image) : fsync(image)) == 0 ? 0 : -errno;
}

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        fprintf(stderr, "usage: faulty_medium IMAGE BAD_SECTOR MOUNT_POINT [GONE_SECTOR]\n");
        return 2;
    }
    image = open(argv[1], O_RDWR | O_CLOEXEC);
    struct stat st;
    if (image < 0 || fstat(image, &st) != 0) {
        perror(argv[1]);
        return 1;
    }
    imageSize = st.st_size;
    badOffset = (off_t)strtoull(argv[2], NULL, 10) * 512;
    if (argc == 5)
        goneOffset = (off_t)strtoull(argv[4], NULL, 10) * 512;

    static const struct fuse_operations operations = {
        .getattr = GetAttributes,
        .open = Open,
        .read = Read,
        .write = Write,
        .fsync = Sync,
        .readdir = ReadFolder,
    };
    char *fuseArgs[] = {argv[0], "-f", "-s", argv[3], NULL};
    return fuse_main(4, fuseArgs, &operations, NULL);
}
