// SPDX-License-Identifier: Apache-2.0
// Sectors in and out of a raw disk image in the page cache, attached as disk 1: the whole
// of it exported (against `dd bs=4M` of the same file, "ratio_to_dd"), compared with an
// identical copy (against `cmp` of the two files, "ratio_to_cmp"), and a file of the same
// size imported over it with the journal on (against `dd bs=4M conv=fdatasync,notrunc`,
// "ratio_to_dd"; reported, no goal). Imports alternate between two files, so each one
// changes every sector and the journal takes all of them.
// TARVIN_RANGE_BENCH_MIB sets the image's size (1024 by default).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "machine.h"
#include "machine_journal.h"
#include "range_compare.h"
#include "range_export.h"
#include "range_import.h"
#include "ratio_reporter.h"

extern char **environ;

namespace {

// WriteRandomFile writes whole blocks of this size, so a file size that is not a multiple of 4 MiB
// is rounded up. For example, 6 MiB gives an 8 MiB file.
constexpr std::size_t kBlock = std::size_t{4} << 20;

std::uint64_t ImageSize()
{
    const char *mib = std::getenv("TARVIN_RANGE_BENCH_MIB");
    // The value is read as a decimal number of MiB and shifted by 20. If it is unset, the size is
    // 1024 MiB; a value with no leading digits gives 0.
    return (mib ? std::strtoull(mib, nullptr, 10) : 1024) << 20;
}

// Pseudo-random bytes, written and read back once so they lie in the page cache.
void WriteRandomFile(const std::string &path, std::uint64_t size, std::uint64_t seed)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    std::vector<std::uint8_t> block(kBlock);
    std::uint64_t state = seed;
    for (std::uint64_t at = 0; at < size; at += block.size()) {
        for (std::size_t i = 0; i < block.size(); i += 8) {
            // These are xorshift64 steps with shifts 13, 7 and 17, one 8-byte word per step, so
            // each seed yields its own fixed stream.
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            std::memcpy(block.data() + i, &state, 8);
        }
        if (pwrite(fd, block.data(), block.size(), static_cast<off_t>(at)) != static_cast<ssize_t>(block.size()))
            std::abort();
    }
    // The read-back loads the whole file into the page cache, so the timed runs read memory rather
    // than the device.
    for (std::uint64_t at = 0; at < size; at += block.size())
        if (pread(fd, block.data(), block.size(), static_cast<off_t>(at)) < 0)
            std::abort();
    close(fd);
}

class Setting {
public:
    Setting() : size_(ImageSize())
    {
        char folder[] = "/tmp/range_bench_XXXXXX";
        folder_ = mkdtemp(folder);
        WriteRandomFile(Path("disk.img"), size_, 0x9E3779B97F4A7C15u);
        // The copy is byte-identical to disk.img, which is what BM_Compare and cmp expect to find.
        std::filesystem::copy_file(Path("disk.img"), Path("copy.img"));
        // The two import files use different seeds from the disk and from each other. Alternating
        // between them therefore rewrites every sector on each import.
        WriteRandomFile(Path("import-a.img"), size_, 0x2545F4914F6CDD1Du);
        WriteRandomFile(Path("import-b.img"), size_, 0x94D049BB133111EBu);
        // The newest entry always stays; the older ones go, so the folder holds about one.
        MachineJournalConfigure(Path("journal").c_str(), 1u << 20);
        // The image becomes disk 1, which every request below names as "1:".
        if (MachineAttachDisk(Path("disk.img").c_str(), MACHINE_FORMAT_RAW) != 0)
            std::abort();
    }
    ~Setting() { std::filesystem::remove_all(folder_); }

    std::string Path(const char *name) const { return folder_ + "/" + name; }
    std::uint64_t Size() const { return size_; }

private:
    std::uint64_t size_;
    std::string folder_;
};

const Setting &TheSetting()
{
    // The setting is built once, on first use, by whichever benchmark runs first; the call comes
    // before the timed loop. Its destructor removes the whole folder at exit.
    static const Setting setting;
    return setting;
}

// No file actions are passed, so the child writes to this program's stdout and stderr. The
// function returns true only on a normal exit with status 0, so cmp reporting differences (status
// 1) also counts as a failure.
bool Spawn(std::vector<std::string> words)
{
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    return posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
           waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Processed(benchmark::State &state)
{
    // Each iteration is credited with the full image size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TheSetting().Size()));
}

void BM_DdExport(benchmark::State &state)
{
    const Setting &s = TheSetting();
    for (auto _ : state)
        if (!Spawn({"dd", "if=" + s.Path("disk.img"), "of=" + s.Path("dd-out.img"), "bs=4M", "status=none"})) {
            state.SkipWithError("dd failed");
            break;
        }
    Processed(state);
}

void BM_Export(benchmark::State &state)
{
    const Setting &s = TheSetting();
    // Each iteration exports disk 1 into the same export.img, overwriting the previous one.
    const sectorrange::ExportRequest request{"1:", 0, 0, true, s.Path("export.img")};
    for (auto _ : state)
        if (sectorrange::ExportRange(request, {}).outcome.end != sectorrange::RangeEnd::Done) {
            state.SkipWithError("the export failed");
            break;
        }
    Processed(state);
}

void BM_Cmp(benchmark::State &state)
{
    const Setting &s = TheSetting();
    for (auto _ : state)
        if (!Spawn({"cmp", s.Path("disk.img"), s.Path("copy.img")})) {
            state.SkipWithError("cmp failed or found differences");
            break;
        }
    Processed(state);
}

void BM_Compare(benchmark::State &state)
{
    const Setting &s = TheSetting();
    const sectorrange::CompareRequest request{"1:", s.Path("copy.img"), true, 0, 0, false};
    for (auto _ : state) {
        const sectorrange::CompareResult result = sectorrange::CompareRange(request, nullptr, {});
        // A successful run with any differing run is treated as an error, since the two files are
        // identical.
        if (result.outcome.end != sectorrange::RangeEnd::Done || result.differingRuns != 0) {
            state.SkipWithError("the comparison failed or found differences");
            break;
        }
    }
    Processed(state);
}

void BM_DdImport(benchmark::State &state)
{
    const Setting &s = TheSetting();
    bool b = false;
    for (auto _ : state) {
        // The flag flips before each run, so the first import uses import-b and the second
        // import-a.
        b = !b;
        // conv=fdatasync flushes once at the end, making the baseline durable like the import.
        // notrunc keeps the existing target instead of truncating it.
        if (!Spawn({"dd", "if=" + s.Path(b ? "import-b.img" : "import-a.img"), "of=" + s.Path("dd-target.img"),
                    "bs=4M", "conv=fdatasync,notrunc", "status=none"})) {
            state.SkipWithError("dd failed");
            break;
        }
    }
    Processed(state);
}

void BM_Import(benchmark::State &state)
{
    const Setting &s = TheSetting();
    bool b = false;
    for (auto _ : state) {
        b = !b;
        // The chosen file is imported onto disk 1 from offset 0, so each import passes every
        // sector through the journal.
        const sectorrange::ImportRequest request{s.Path(b ? "import-b.img" : "import-a.img"), "1:", 0};
        const sectorrange::RangeOutcome outcome = sectorrange::ImportFile(request, {});
        if (outcome.end != sectorrange::RangeEnd::Done) {
            state.SkipWithError(("the import failed: " + sectorrange::ProblemText(outcome, "1:", "")).c_str());
            break;
        }
    }
    Processed(state);
}

BENCHMARK(BM_DdExport)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cmp)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare)->UseRealTime()->Unit(benchmark::kMillisecond);
// With two fixed iterations, each import file is used exactly once, given the alternation in the
// loop.
BENCHMARK(BM_DdImport)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Import)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, [](const std::string &name) -> std::vector<RatioTo> {
        // rfind(prefix, 0) == 0 tests whether the name starts with the prefix, so any benchmark
        // name beginning with "BM_Export" gets this ratio.
        if (name.rfind("BM_Export", 0) == 0)
            return {{"BM_DdExport", "ratio_to_dd"}};
        if (name.rfind("BM_Compare", 0) == 0)
            return {{"BM_Cmp", "ratio_to_cmp"}};
        if (name.rfind("BM_Import", 0) == 0)
            return {{"BM_DdImport", "ratio_to_dd"}};
        return {};
    });
}
