// SPDX-License-Identifier: Apache-2.0
// Reading a 16-sector run through each access method of Kelmor from media served over
// NBD, against the same read from the raw image, all measured in the same run: a qcow2
// image (Tarvin's own qemu-nbd child) and an NBD export on a Unix socket (nbdkit's file
// plugin). Each NBD line carries "ratio_to_raw": its time per run over the same
// method's on the raw image.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "disk_images.h"
#include "kelmor.h"
#include "ratio_reporter.h"
#include "read_loop.h"
#include "machine.h"
#include "machine_journal.h"
#include "machine_testing.h"
#include "standard_disk_run.h"

extern char **environ;

namespace {

pid_t Spawn(std::vector<std::string> arguments)
{
    std::vector<char *> argv;
    for (std::string &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

bool RunToEnd(std::vector<std::string> arguments)
{
    const pid_t pid = Spawn(std::move(arguments));
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Disk 1 the raw image (drive C:), disk 2 the same disk as qcow2 (D:), disk 3 a copy
// of it exported by nbdkit on a Unix socket (E:); every run read once, so the raw
// image and the exported copy are in the page cache.
struct Media {
    Media()
    {
        MachineJournalConfigure(nullptr, 0);
        testimg::MakeStandardDisk(raw);
        if (!RunToEnd({"qemu-img", "convert", "-O", "qcow2", raw, qcow2}) || !RunToEnd({"cp", raw, exported}))
            Fail("qemu-img convert failed: is qemu-utils installed?");
        server = Spawn({"nbdkit", "--foreground", "--exit-with-parent", "--unix", socket, "file", exported});
        struct stat st;
        for (int i = 0; server > 0 && i < 500 && stat(socket.c_str(), &st) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string uri = "nbd+unix:///?socket=" + socket;
        for (const std::string &disk : {raw, qcow2, uri})
            if (MachineAttachDisk(disk.c_str(), MACHINE_READ_ONLY) != 0)
                Fail(("cannot attach " + disk).c_str());
        std::vector<unsigned char> warm(kRunBytes);
        for (char disk : {'1', '2', '3'})
            if (ABS_ReadSectors(disk, kHiddenSectors + kStartRba, kRunSectors, warm.data(), 0) != 0)
                Fail("cannot read a disk");
    }
    ~Media()
    {
        MachineReset();
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    testimg::TempDir dir;
    std::string raw = dir.file("disk.img"), qcow2 = dir.file("disk.qcow2"), exported = dir.file("exported.img");
    std::string socket = dir.file("nbd.sock");
    pid_t server = -1;
};

Media &Attached()
{
    static Media media;
    return media;
}

struct Medium {
    const char *name;
    char drive, disk;
};
constexpr Medium kRaw{"raw", 'C', '1'}, kQcow2{"qcow2", 'D', '2'}, kExport{"nbd_export", 'E', '3'};

template <typename Read>
void ReadRuns(benchmark::State &state, Read read)
{
    Attached();
    ReadLoop(state, kRunBytes, read);
}

void Log1(benchmark::State &state, Medium m)
{
    ReadRuns(state, [m](unsigned char *b) { return LOG1_ReadSectors(m.drive, kStartRba, kRunSectors, b, 0) == 0; });
}

void Log2(benchmark::State &state, Medium m)
{
    ReadRuns(state, [m](unsigned char *b) { return LOG2_ReadBytes(m.drive, kStartRba * kSectorSize, kRunBytes, b) == 0; });
}

void Abs(benchmark::State &state, Medium m)
{
    ReadRuns(state, [m](unsigned char *b) {
        return ABS_ReadSectors(m.disk, kHiddenSectors + kStartRba, kRunSectors, b, 0) == 0;
    });
}

// The raw image's lines are registered first, so they are reported before the rest.
BENCHMARK_CAPTURE(Log1, raw, kRaw);
BENCHMARK_CAPTURE(Log2, raw, kRaw);
BENCHMARK_CAPTURE(Abs, raw, kRaw);
BENCHMARK_CAPTURE(Log1, qcow2, kQcow2);
BENCHMARK_CAPTURE(Log2, qcow2, kQcow2);
BENCHMARK_CAPTURE(Abs, qcow2, kQcow2);
BENCHMARK_CAPTURE(Log1, nbd_export, kExport);
BENCHMARK_CAPTURE(Log2, nbd_export, kExport);
BENCHMARK_CAPTURE(Abs, nbd_export, kExport);

}  // namespace

int main(int argc, char **argv)
{
    // A captured benchmark is named "method/medium".
    return RunBenchmarksWithRatios(argc, argv, [](const std::string &name) -> std::vector<RatioTo> {
        const std::string method = name.substr(0, name.find('/'));
        if (name.substr(name.find('/') + 1) == kRaw.name)
            return {};
        return {{method + "/" + kRaw.name, "ratio_to_raw"}};
    });
}
