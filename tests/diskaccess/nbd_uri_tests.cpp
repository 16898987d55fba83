// SPDX-License-Identifier: Apache-2.0
// NBD exports named by URI: served by nbdkit in the test, over a Unix socket and over
// TCP on the loopback, they attach as the raw disk does and round-trip writes through
// every access method; the journal finds the export again by its URI; a server that
// dies turns every later transfer into a read or write fault, and nothing hangs.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "backend_fixture.h"
#include "kelmor.h"
#include "kelmor_access_methods.h"
#include "machine.h"
#include "machine_journal.h"
#include "machine_testing.h"
#include "nbd_support.h"

namespace kelmortest {

namespace {

class UriTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = MissingPrograms({"nbdkit"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        MachineReset();
        MachineJournalConfigure(journal_.file("journal").c_str(), 0);
        testimg::MakeStandardDisk(raw_);
    }
    void TearDown() override
    {
        MachineReset();
        MachineJournalConfigure("", 0);  // the default journal again, for the suites after
    }

    // nbdkit's file plugin serving the raw disk on a Unix socket; its URI.
    std::string serveOnSocket()
    {
        server_ = std::make_unique<BackgroundServer>(
            std::vector<std::string>{"nbdkit", "--foreground", "--exit-with-parent", "--unix", socket_, "file", raw_},
            socket_);
        return "nbd+unix:///?socket=" + socket_;
    }

    // nbdkit serving file `name` of `folder` as the default export "" under that name, as
    // the only server on the socket; its URI, which asks for no export by name.
    std::string serveDefaultExport(const std::string &folder, const std::string &name)
    {
        server_.reset();
        ::unlink(socket_.c_str());
        server_ = std::make_unique<BackgroundServer>(
            std::vector<std::string>{"nbdkit", "--foreground", "--exit-with-parent", "--unix", socket_,
                                     "--filter=exportname", "file", "dir=" + folder, "default-export=" + name},
            socket_);
        return "nbd+unix:///?socket=" + socket_;
    }

    testimg::TempDir dir_, journal_;
    std::string raw_ = dir_.file("disk.img");
    std::string socket_ = dir_.file("nbd.sock");
    std::unique_ptr<BackgroundServer> server_;
};

TEST_F(UriTest, AnExportOnASocketAttachesAndRoundTripsWrites)
{
    const std::string uri = serveOnSocket();
    ASSERT_TRUE(server_->running());
    const uint32_t rc = MachineAttachDisk(uri.c_str(), 0);
    ASSERT_EQ(rc, 0u) << MachineAttachErrorText(rc);
    MachineDevice c{};
    ASSERT_EQ(MachineQueryDevice(0, &c), 0u);
    EXPECT_EQ(c.name, 'C');
    EXPECT_EQ(c.startSector, kHiddenSectorsC);
    EXPECT_STREQ(c.mediumKind, "NBD export");
    EXPECT_STREQ(c.source, uri.c_str());

    uint32_t rba = 200;
    for (const AccessMethod &m : kAllMethods) {
        SCOPED_TRACE(m.name);
        const Bytes pattern = Pattern(16, rba);
        ASSERT_EQ(m.write(m.device, rba, 16, pattern.data()), 0u);
        EXPECT_EQ(testimg::ReadFileBytes(raw_, uint64_t(m.diskSector + rba) * kSectorSize, pattern.size()), pattern);
        Bytes back(pattern.size());
        ASSERT_EQ(m.read(m.device, rba, 16, back.data()), 0u);
        EXPECT_EQ(back, pattern);
        rba += 1000;
    }
}

TEST_F(UriTest, AnExportOnTheLoopbackAttachesByHostAndPort)
{
    const int port = FreePort();
    ASSERT_GT(port, 0);
    BackgroundServer server({"nbdkit", "--foreground", "--exit-with-parent", "--ipaddr", "127.0.0.1", "--port",
                             std::to_string(port), "file", raw_},
                            "", port);
    ASSERT_TRUE(server.running());
    const std::string uri = "nbd://localhost:" + std::to_string(port);
    const uint32_t rc = MachineAttachDisk(uri.c_str(), 0);
    ASSERT_EQ(rc, 0u) << MachineAttachErrorText(rc);
    const Bytes pattern = Pattern(2, 5);
    ASSERT_EQ(ABS_WriteSectors(kDisk1, 300, 2, pattern.data(), 1), 0u);
    EXPECT_EQ(testimg::ReadFileBytes(raw_, 300 * kSectorSize, pattern.size()), pattern);
}

TEST_F(UriTest, ReadOnlyAndUnreachableExports)
{
    const std::string uri = serveOnSocket();
    ASSERT_EQ(MachineAttachDisk(uri.c_str(), MACHINE_READ_ONLY), 0u);
    const Bytes pattern = Pattern(1, 1);
    for (const AccessMethod &m : kAllMethods)
        EXPECT_EQ(m.write(m.device, 10, 1, pattern.data()), 19u) << m.name;
    MachineReset();

    const std::string nowhere = "nbd+unix:///?socket=" + dir_.file("nobody.sock");
    EXPECT_EQ(MachineAttachDisk(nowhere.c_str(), 0), MACHINE_ERROR_NBD_REFUSED);
    // nbds requires TLS, which this server does not offer.
    const std::string secure = "nbds+unix:///?socket=" + socket_;
    EXPECT_EQ(MachineAttachDisk(secure.c_str(), 0), MACHINE_ERROR_NBD_REFUSED);
    // A URI asking libnbd to read a local file is refused by libnbd's own rule.
    const std::string local = uri + "&tls-psk-file=" + raw_;
    EXPECT_EQ(MachineAttachDisk(local.c_str(), 0), MACHINE_ERROR_NBD_REFUSED);
}

TEST_F(UriTest, TheJournalUndoesAWriteByTheUri)
{
    const std::string uri = serveOnSocket();
    ASSERT_EQ(MachineAttachDisk(uri.c_str(), 0), 0u);
    const Bytes before = testimg::ReadFileBytes(raw_, 400 * kSectorSize, 2 * kSectorSize);
    const Bytes pattern = Pattern(2, 11);
    ASSERT_EQ(ABS_WriteSectors(kDisk1, 400, 2, pattern.data(), 1), 0u);
    MachineReset();

    struct Newest {
        uint64_t number = 0;
        std::string path;
    } newest;
    ASSERT_EQ(MachineJournalVisit(nullptr, 0,
                                  [](const MachineJournalEntry *e, void *context) {
                                      auto *n = static_cast<Newest *>(context);
                                      n->number = e->number;
                                      n->path = e->path;
                                      return 1;
                                  },
                                  &newest),
              0u);
    EXPECT_EQ(newest.path, uri);
    MachineJournalUndoReport report{};
    EXPECT_EQ(MachineJournalUndo(newest.number, 0, &report), MACHINE_UNDO_DONE) << report.errorCode;
    EXPECT_EQ(testimg::ReadFileBytes(raw_, 400 * kSectorSize, before.size()), before);
}

// Two exports of one size offered at one URI in turn, as a server restarted with another
// default export, or with another file under the same name, would: an undo tells them
// apart by the name the server gives and by what sector 0 held, and never writes to the
// other export unless forced (which the same name allows alone).
TEST_F(UriTest, AnUndoNeverWritesToAnotherExportAtTheSameUri)
{
    const std::string exports = dir_.file("exports"), renamed = dir_.file("renamed");
    ASSERT_EQ(::mkdir(exports.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(renamed.c_str(), 0700), 0);
    const std::string first = exports + "/disk.img", second = exports + "/other.img";
    testimg::MakeStandardDisk(first);
    testimg::MakeStandardDisk(second);
    testimg::WriteFileBytes(second, 440, Bytes{0x0D, 0x15, 0xC2, 0x00});  // another disk signature
    ASSERT_EQ(::link(second.c_str(), (renamed + "/disk.img").c_str()), 0);

    std::string uri = serveDefaultExport(exports, "disk.img");
    ASSERT_TRUE(server_->running());
    ASSERT_EQ(MachineAttachDisk(uri.c_str(), 0), 0u);
    const Bytes before = testimg::ReadFileBytes(first, 400 * kSectorSize, 2 * kSectorSize);
    ASSERT_EQ(ABS_WriteSectors(kDisk1, 400, 2, Pattern(2, 7).data(), 1), 0u);
    MachineReset();
    const Bytes other = testimg::ReadFileBytes(second, 0, 1024 * kSectorSize);

    MachineJournalUndoReport report{};
    ASSERT_EQ(serveDefaultExport(exports, "other.img"), uri);
    EXPECT_EQ(MachineJournalUndo(1, MACHINE_UNDO_FORCE, &report), MACHINE_UNDO_OTHER_MEDIUM) << "another name";
    serveDefaultExport(renamed, "disk.img");
    EXPECT_EQ(MachineJournalUndo(1, 0, &report), MACHINE_UNDO_UNSEEN_EXPORT) << "the same name, another sector 0";
    EXPECT_EQ(testimg::ReadFileBytes(second, 0, 1024 * kSectorSize), other);

    serveDefaultExport(exports, "disk.img");
    EXPECT_EQ(MachineJournalUndo(1, 0, &report), MACHINE_UNDO_DONE) << report.errorCode;
    EXPECT_EQ(testimg::ReadFileBytes(first, 400 * kSectorSize, before.size()), before);
}

// The export's own sector 0 written since the entry's attach: the journal saw what that
// write left, so the export is still known for itself.
TEST_F(UriTest, AnExportWhoseSectorZeroWasWrittenIsStillItself)
{
    const std::string uri = serveOnSocket();
    ASSERT_EQ(MachineAttachDisk(uri.c_str(), 0), 0u);
    const Bytes before = testimg::ReadFileBytes(raw_, 0, kSectorSize);
    ASSERT_EQ(ABS_WriteSectors(kDisk1, 400, 1, Pattern(1, 3).data(), 1), 0u);
    ASSERT_EQ(ABS_WriteSectors(kDisk1, 0, 1, Pattern(1, 4).data(), 1), 0u);
    MachineReset();

    EXPECT_EQ(MachineJournalUndo(1, 0, nullptr), MACHINE_UNDO_DONE);
    EXPECT_EQ(MachineJournalUndo(2, 0, nullptr), MACHINE_UNDO_DONE);
    EXPECT_EQ(testimg::ReadFileBytes(raw_, 0, kSectorSize), before);
    std::vector<uint32_t> states;
    ASSERT_EQ(MachineJournalVisit(nullptr, 0,
                                  [](const MachineJournalEntry *e, void *context) {
                                      static_cast<std::vector<uint32_t> *>(context)->push_back(e->state);
                                      return 0;
                                  },
                                  &states),
              0u);
    EXPECT_EQ(states, (std::vector<uint32_t>{MACHINE_JOURNAL_WRITTEN, MACHINE_JOURNAL_WRITTEN, MACHINE_JOURNAL_OLD,
                                             MACHINE_JOURNAL_OLD}))
        << "every entry, whichever sector 0 it was attached with, is of this export";
}

// Without the journal, whose reading of the old contents would fail a write first.
TEST_F(UriTest, AServerThatDiesGivesFaultsAndNoHang)
{
    MachineJournalConfigure(nullptr, 0);
    const std::string uri = serveOnSocket();
    ASSERT_EQ(MachineAttachDisk(uri.c_str(), 0), 0u);
    Bytes buffer(16 * kSectorSize);
    ASSERT_EQ(ABS_ReadSectors(kDisk1, 100, 16, buffer.data(), 0), 0u);
    server_->kill();
    // A write first: it meets the closed socket itself, which must not raise SIGPIPE.
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const AccessMethod &m : kAllMethods) {
            SCOPED_TRACE(m.name);
            EXPECT_EQ(m.write(m.device, 100, 16, buffer.data()), 29u);
            EXPECT_EQ(m.read(m.device, 100, 16, buffer.data()), 30u);
        }
    }
}

// A server that stops answering without closing its socket: the transfer waiting on it
// gives up after the medium's answer time (about 30 s), every later one fails at once,
// and detaching does not wait on the server either.
TEST_F(UriTest, AServerThatStopsAnsweringGivesFaultsAfterTheAnswerTime)
{
    MachineJournalConfigure(nullptr, 0);
    const std::string uri = serveOnSocket();
    ASSERT_EQ(MachineAttachDisk(uri.c_str(), 0), 0u);
    Bytes buffer(16 * kSectorSize);
    ASSERT_EQ(ABS_ReadSectors(kDisk1, 100, 16, buffer.data(), 0), 0u);
    ASSERT_EQ(::kill(server_->pid(), SIGSTOP), 0);
    ASSERT_TRUE(ProcessStopped(server_->pid()));
    EXPECT_EQ(ABS_ReadSectors(kDisk1, 100, 16, buffer.data(), 0), 30u);
    for (const AccessMethod &m : kAllMethods) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.read(m.device, 100, 16, buffer.data()), 30u);
        EXPECT_EQ(m.write(m.device, 100, 16, buffer.data()), 29u);
    }
    MachineReset();
}

}  // namespace

}  // namespace kelmortest
