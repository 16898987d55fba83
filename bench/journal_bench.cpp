// SPDX-License-Identifier: Apache-2.0
// The price of the sector journal: a durable 16-sector write of drive C: (disk 1 for
// ABS) through each access method of Kelmor, to an image file on disk, with the journal
// and without it, in the same run. Each method's journaled line carries
// "ratio_to_unjournaled": its time per write over the same method's without the
// journal. A journaled write reads the old sectors and appends them to the journal
// with an fdatasync of its own before the write's fdatasync, so about 2 is expected.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "disk_images.h"
#include "kelmor.h"
#include "ratio_reporter.h"
#include "machine.h"
#include "machine_journal.h"
#include "machine_testing.h"
#include "standard_disk_run.h"

namespace {

constexpr uint64_t kJournalLimit = uint64_t(64) << 20;
constexpr char kJournaledSuffix[] = "_Journaled";
constexpr char kUnjournaledSuffix[] = "_Unjournaled";

// The standard test disk and a journal folder beside it, under $TMPDIR.
struct BenchDisk {
    BenchDisk()
    {
        testimg::MakeStandardDisk(image);
        if (MachineAttachDisk(image.c_str(), 0) != 0) {
            std::fprintf(stderr, "cannot attach %s\n", image.c_str());
            std::exit(1);
        }
    }
    ~BenchDisk() { MachineReset(); }
    testimg::TempDir dir;
    std::string image = dir.file("disk.img");
    std::string journal = dir.file("journal");
};

BenchDisk &Disk()
{
    static BenchDisk disk;
    return disk;
}

template <typename Write>
void WriteRuns(benchmark::State &state, bool journaled, Write write)
{
    const BenchDisk &disk = Disk();
    MachineJournalConfigure(journaled ? disk.journal.c_str() : nullptr, kJournalLimit);
    std::vector<unsigned char> data(kRunBytes);
    unsigned char round = 0;
    for (auto _ : state) {
        data[0] = ++round;  // every write changes something
        if (const uint32_t code = write(data.data())) {
            state.SkipWithError(("write failed with error " + std::to_string(code)).c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRunBytes);
}

uint32_t Log1Write(const unsigned char *data) { return LOG1_WriteSectors('C', kStartRba, kRunSectors, data, 1); }
uint32_t Log2Write(const unsigned char *data) { return LOG2_WriteBytes('C', kStartRba * kSectorSize, kRunBytes, data); }
uint32_t AbsWrite(const unsigned char *data)
{
    return ABS_WriteSectors('1', kHiddenSectors + kStartRba, kRunSectors, data, 1);
}

void BM_Log1WriteSectors_Unjournaled(benchmark::State &state) { WriteRuns(state, false, Log1Write); }
void BM_Log1WriteSectors_Journaled(benchmark::State &state) { WriteRuns(state, true, Log1Write); }
void BM_Log2WriteBytes_Unjournaled(benchmark::State &state) { WriteRuns(state, false, Log2Write); }
void BM_Log2WriteBytes_Journaled(benchmark::State &state) { WriteRuns(state, true, Log2Write); }
void BM_AbsWriteSectors_Unjournaled(benchmark::State &state) { WriteRuns(state, false, AbsWrite); }
void BM_AbsWriteSectors_Journaled(benchmark::State &state) { WriteRuns(state, true, AbsWrite); }

// Each baseline is registered before its journaled twin, so it is reported first.
BENCHMARK(BM_Log1WriteSectors_Unjournaled)->UseRealTime();
BENCHMARK(BM_Log1WriteSectors_Journaled)->UseRealTime();
BENCHMARK(BM_Log2WriteBytes_Unjournaled)->UseRealTime();
BENCHMARK(BM_Log2WriteBytes_Journaled)->UseRealTime();
BENCHMARK(BM_AbsWriteSectors_Unjournaled)->UseRealTime();
BENCHMARK(BM_AbsWriteSectors_Journaled)->UseRealTime();

bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, [](const std::string &name) -> std::vector<RatioTo> {
        if (!EndsWith(name, kJournaledSuffix))
            return {};
        const std::string method = name.substr(0, name.size() - (sizeof kJournaledSuffix - 1));
        return {{method + kUnjournaledSuffix, "ratio_to_unjournaled"}};
    });
}
