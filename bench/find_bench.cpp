// SPDX-License-Identifier: Apache-2.0
// The disk search over a whole image file in the page cache: RunSearch reading it with
// pread in 4 MiB blocks, the needle only at its very end. Plain text against
// `grep -c -F -a` on the same file ("ratio_to_grep") and against bare reads of the same
// blocks ("ratio_to_pread", the floor); case-insensitive and wildcard against plain
// ("ratio_to_plain"). A second needle lies every 4 KiB: one run reporting every hit
// (RunSearchReportingHits) against grep counting it ("ratio_to_grep"). Peak memory
// (maxrss) before and after each is shown, to stay flat. TARVIN_FIND_BENCH_MIB sets the
// image's size (1024 by default).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "search_pattern.h"
#include "search_run.h"

extern char **environ;

namespace {

using namespace disksearch;

constexpr std::size_t kBlockSize = std::size_t{4} << 20;
constexpr char kNeedle[] = "Tarvin-Nadel 7Q";
constexpr char kFoldedNeedle[] = "tARVIN-nADEL 7q";
constexpr char kWildcardNeedle[] = "54 61 72 76 69 6E 2D 4E ?? 64 65 6C 20 37 51";
// Bytes the needle above has none of, so its search meets no more candidates for it.
constexpr char kFrequentNeedle[] = "{Fund}";
constexpr std::size_t kFrequentEvery = 4096;

std::uint64_t ImageSize()
{
    const char *mib = std::getenv("TARVIN_FIND_BENCH_MIB");
    return (mib ? std::strtoull(mib, nullptr, 10) : 1024) << 20;
}

// Alternating stretches of printable text and binary bytes, pseudo-random, with the
// frequent needle every 4 KiB and the needle as the last bytes; written once and read
// back once so it lies in the page cache.
class Image {
public:
    Image() : size_(ImageSize())
    {
        char folder[] = "/tmp/find_bench_XXXXXX";
        folder_ = mkdtemp(folder);
        path_ = folder_ + "/image.bin";
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        std::vector<std::uint8_t> block(kBlockSize);
        std::uint64_t state = 0x9E3779B97F4A7C15u;
        for (std::uint64_t at = 0; at < size_; at += block.size()) {
            for (std::size_t i = 0; i < block.size(); i += 8) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                std::memcpy(block.data() + i, &state, 8);
            }
            for (std::size_t stretch = 0; stretch < block.size(); stretch += 2 * 65536)
                for (std::size_t i = stretch; i < stretch + 65536; ++i)
                    block[i] = static_cast<std::uint8_t>(0x20 + block[i] % 95);
            for (std::size_t i = 1000; i < block.size(); i += kFrequentEvery)
                std::memcpy(block.data() + i, kFrequentNeedle, sizeof kFrequentNeedle - 1);
            const std::size_t length = std::min<std::uint64_t>(block.size(), size_ - at);
            if (at + length == size_)
                std::memcpy(block.data() + length - (sizeof kNeedle - 1), kNeedle, sizeof kNeedle - 1);
            if (pwrite(fd_, block.data(), length, static_cast<off_t>(at)) != static_cast<ssize_t>(length))
                std::abort();
        }
        for (std::uint64_t at = 0; at < size_; at += block.size())
            if (pread(fd_, block.data(), block.size(), static_cast<off_t>(at)) < 0)
                std::abort();
    }

    ~Image()
    {
        close(fd_);
        std::filesystem::remove_all(folder_);
    }

    std::uint64_t Size() const { return size_; }
    int Fd() const { return fd_; }
    const std::string &Path() const { return path_; }
    std::string CountPath() const { return folder_ + "/count.txt"; }
    std::uint64_t NeedleAt() const { return size_ - (sizeof kNeedle - 1); }
    std::uint64_t FrequentNeedles() const { return (size_ + kFrequentEvery - 1 - 1000) / kFrequentEvery; }

private:
    std::uint64_t size_;
    std::string folder_;
    std::string path_;
    int fd_ = -1;
};

const Image &TheImage()
{
    static const Image image;
    return image;
}

long MaxRssKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void ReportMemory(benchmark::State &state, long before)
{
    const long after = MaxRssKib();
    state.counters["maxrss_MiB"] = static_cast<double>(after) / 1024;
    state.counters["maxrss_growth_MiB"] = static_cast<double>(after - before) / 1024;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TheImage().Size()));
}

void BM_Pread(benchmark::State &state)
{
    const Image &image = TheImage();
    const long before = MaxRssKib();
    std::vector<std::uint8_t> block(kBlockSize);
    for (auto _ : state)
        for (std::uint64_t at = 0; at < image.Size(); at += block.size())
            benchmark::DoNotOptimize(pread(image.Fd(), block.data(), block.size(), static_cast<off_t>(at)));
    ReportMemory(state, before);
}

void Grep(benchmark::State &state, const char *fixed)
{
    const Image &image = TheImage();
    const long before = MaxRssKib();
    std::string needle = fixed;
    std::string path = image.Path();
    char *argv[] = {const_cast<char *>("grep"), const_cast<char *>("-c"), const_cast<char *>("-F"),
                    const_cast<char *>("-a"), needle.data(), path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Not /dev/null: there grep takes -c for -q and stops at the first match.
    const std::string countPath = image.CountPath();
    posix_spawn_file_actions_addopen(&actions, 1, countPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawnp(&child, "grep", &actions, nullptr, argv, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("grep did not find the needle");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    ReportMemory(state, before);
}

void BM_Grep(benchmark::State &state) { Grep(state, kNeedle); }
void BM_GrepFrequent(benchmark::State &state) { Grep(state, kFrequentNeedle); }

BlockSource ImageSource(const Image &image)
{
    return {image.Size(), [fd = image.Fd()](std::uint64_t offset, std::size_t length, std::uint8_t *buffer) {
                ReadOutcome outcome;
                if (pread(fd, buffer, length, static_cast<off_t>(offset)) != static_cast<ssize_t>(length))
                    outcome.failure = 1;
                return outcome;
            }};
}

void Search(benchmark::State &state, const char *typed, PatternKind kind, bool ignoreCase)
{
    const Image &image = TheImage();
    const long before = MaxRssKib();
    const BlockSource source = ImageSource(image);
    const SearchRequest request{CompilePattern(typed, kind, ignoreCase).bytes, Direction::Forward, 0};
    const std::atomic<bool> cancel{false};
    for (auto _ : state) {
        const RunResult result = RunSearch(source, request, cancel, {});
        if (result.end != RunEnd::Found || result.hit != image.NeedleAt()) {
            state.SkipWithError("the search did not find the needle at the end");
            break;
        }
    }
    ReportMemory(state, before);
}

// Every hit of the frequent needle in one run, as --find takes them.
void BM_EveryFrequentHit(benchmark::State &state)
{
    const Image &image = TheImage();
    const long before = MaxRssKib();
    const BlockSource source = ImageSource(image);
    const SearchRequest request{CompilePattern(kFrequentNeedle, PatternKind::Text, false).bytes, Direction::Forward, 0};
    const std::atomic<bool> cancel{false};
    for (auto _ : state) {
        std::uint64_t hits = 0;
        const RunResult result = RunSearchReportingHits(
            source, request, cancel, [&hits](std::uint64_t) { ++hits; return AfterHit::GoOn; }, {});
        if (result.end != RunEnd::NotFound || hits != image.FrequentNeedles()) {
            state.SkipWithError("the run did not report every hit of the frequent needle");
            break;
        }
    }
    state.counters["hits"] = static_cast<double>(image.FrequentNeedles());
    ReportMemory(state, before);
}

void BM_Plain(benchmark::State &state) { Search(state, kNeedle, PatternKind::Text, false); }
void BM_IgnoreCase(benchmark::State &state) { Search(state, kFoldedNeedle, PatternKind::Text, true); }
void BM_Wildcard(benchmark::State &state) { Search(state, kWildcardNeedle, PatternKind::Hex, false); }

BENCHMARK(BM_Pread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grep)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepFrequent)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IgnoreCase)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wildcard)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryFrequentHit)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, [](const std::string &name) -> std::vector<RatioTo> {
        if (name == "BM_Plain")
            return {{"BM_Grep", "ratio_to_grep"}, {"BM_Pread", "ratio_to_pread"}};
        if (name == "BM_IgnoreCase" || name == "BM_Wildcard")
            return {{"BM_Plain", "ratio_to_plain"}};
        if (name == "BM_EveryFrequentHit")
            return {{"BM_GrepFrequent", "ratio_to_grep"}, {"BM_Plain", "ratio_to_plain"}};
        return {};
    });
}
