// SPDX-License-Identifier: Apache-2.0
// The file systems' index of an ext4 volume of 10,000 files (mkfs.ext4 -d, in the page
// cache): building it against TSK's own `ils` and `fls -r` over the same volume
// ("ratio_to_tsk_tools"), and one lookup of a sector once it is built against one
// `ifind -d` ("ratio_to_ifind"; the goal is 1/1000 or less). The build also reports the
// index's bytes per file. TARVIN_WHERE_BENCH_FILES sets the number of files.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device_file_systems.h"
#include "ratio_reporter.h"

extern char **environ;

namespace {

using filesystems::DeviceFileSystems;

const std::atomic<bool> kNotCancelled{false};

uint64_t FileCount()
{
    const char *count = std::getenv("TARVIN_WHERE_BENCH_FILES");
    return count ? std::strtoull(count, nullptr, 10) : 10000;
}

// Runs a program with its output thrown away; false when it fails.
bool Spawn(std::vector<std::string> words)
{
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = 0;
    const bool ran = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ran;
}

// The volume: 100 folders of small files, each file a few hundred bytes, so the
// volume's size is the files' count, not their contents.
class Volume {
public:
    Volume()
    {
        char folder[] = "/tmp/where_bench_XXXXXX";
        folder_ = mkdtemp(folder);
        const std::string tree = folder_ + "/tree";
        const uint64_t files = FileCount();
        for (uint64_t i = 0; i < files; ++i) {
            const std::string dir = tree + "/D" + std::to_string(i / 100);
            if (i % 100 == 0)
                std::filesystem::create_directories(dir);
            std::ofstream(dir + "/F" + std::to_string(i) + ".TXT") << std::string(300 + i % 700, char('a' + i % 26));
        }
        path_ = folder_ + "/volume.img";
        const std::string size = std::to_string(files * 6 / 1000 + 32) + "M";
        ok_ = Spawn({"mkfs.ext4", "-q", "-N", std::to_string(files + 1000), "-d", tree, path_, size});
        fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd_ >= 0 && fstat(fd_, &st) == 0)
            source_.sectorCount = uint64_t(st.st_size) / 512;
        source_.read = [this](uint64_t sector, uint32_t count, uint8_t *buffer) -> uint32_t {
            const ssize_t want = ssize_t(count) * 512;
            return pread(fd_, buffer, size_t(want), off_t(sector * 512)) == want ? 0 : 30;
        };
    }
    ~Volume()
    {
        if (fd_ >= 0)
            close(fd_);
        std::filesystem::remove_all(folder_);
    }
    bool Ok() const { return ok_ && fd_ >= 0; }
    const std::string &Path() const { return path_; }
    const filesystems::SectorSource &Source() const { return source_; }

private:
    std::string folder_;
    std::string path_;
    bool ok_ = false;
    int fd_ = -1;
    filesystems::SectorSource source_;
};

Volume &TheVolume()
{
    static Volume volume;
    return volume;
}

// A sector of a file's data in the middle of the volume, found once with the index.
uint64_t ProbeSector(const filesystems::VolumeIndex &index)
{
    const std::optional<uint32_t> entry = index.FindPath("/D50/F5000.TXT");
    const uint32_t chosen = entry ? *entry : uint32_t(index.EntryCount() - 1);
    const std::vector<filesystems::SectorSpan> runs = index.DataRuns(chosen);
    return runs.empty() ? 0 : runs.front().first;
}

void BM_TskTools(benchmark::State &state)
{
    if (!TheVolume().Ok())
        return state.SkipWithError("mkfs.ext4 could not make the volume");
    for (auto _ : state)
        if (!Spawn({"ils", TheVolume().Path()}) || !Spawn({"fls", "-r", TheVolume().Path()}))
            return state.SkipWithError("TSK's tools (package sleuthkit) did not run");
}

void BM_BuildIndex(benchmark::State &state)
{
    if (!TheVolume().Ok())
        return state.SkipWithError("mkfs.ext4 could not make the volume");
    size_t bytes = 0, entries = 0;
    for (auto _ : state) {
        DeviceFileSystems device(TheVolume().Source());
        const filesystems::VolumeIndex *index = device.Index(0, nullptr, kNotCancelled);
        if (!index)
            return state.SkipWithError("no index");
        bytes = index->MemoryBytes();
        entries = index->EntryCount();
    }
    state.counters["entries"] = double(entries);
    state.counters["index_bytes_per_file"] = entries ? double(bytes) / double(entries) : 0;
}

void BM_Ifind(benchmark::State &state)
{
    if (!TheVolume().Ok())
        return state.SkipWithError("mkfs.ext4 could not make the volume");
    DeviceFileSystems device(TheVolume().Source());
    const filesystems::VolumeIndex *index = device.Index(0, nullptr, kNotCancelled);
    // ext4 blocks of 4 KiB here: ifind counts in them.
    const std::string block = std::to_string(ProbeSector(*index) / 8);
    for (auto _ : state)
        if (!Spawn({"ifind", "-d", block, TheVolume().Path()}))
            return state.SkipWithError("ifind did not run");
}

void BM_Lookup(benchmark::State &state)
{
    if (!TheVolume().Ok())
        return state.SkipWithError("mkfs.ext4 could not make the volume");
    DeviceFileSystems device(TheVolume().Source());
    const filesystems::VolumeIndex *index = device.Index(0, nullptr, kNotCancelled);
    const uint64_t sector = ProbeSector(*index);
    for (auto _ : state) {
        const std::optional<filesystems::SectorPlace> place = device.Where(sector, nullptr, kNotCancelled);
        benchmark::DoNotOptimize(place);
        if (!place || place->owners.empty())
            return state.SkipWithError("the sector has no owner");
    }
}

}  // namespace

BENCHMARK(BM_TskTools)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ifind)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, [](const std::string &name) -> std::vector<RatioTo> {
        if (name.rfind("BM_BuildIndex", 0) == 0)
            return {{"BM_TskTools", "ratio_to_tsk_tools"}};
        if (name.rfind("BM_Lookup", 0) == 0)
            return {{"BM_Ifind", "ratio_to_ifind"}};
        return {};
    });
}
