// SPDX-License-Identifier: Apache-2.0
// A step's Status gives the exported calls the code they returned before it existed: an
// errno becomes a read or a write fault by what was being done, a code stays itself.
#include <gtest/gtest.h>

#include <cerrno>

#include "doscalls.h"
#include "status.h"

namespace {

using dos::Status;
using dos::Transfer;

TEST(Status, SuccessIsNoErrorWhateverItsSource)
{
    for (const Status &ok : {Status(), Status::Ok(), Status::Errno(0), Status::Code(NO_ERROR)}) {
        EXPECT_TRUE(ok.ok());
        EXPECT_FALSE(ok.failed());
        EXPECT_EQ(ok.code(), APIRET(NO_ERROR));
        EXPECT_TRUE(ok.during(Transfer::Write).ok());
    }
}

TEST(Status, AnErrnoIsAFaultOfWhatWasBeingDone)
{
    const Status io = Status::Errno(EIO);
    EXPECT_TRUE(io.failed());
    EXPECT_EQ(io.code(), APIRET(ERROR_READ_FAULT));
    EXPECT_EQ(io.during(Transfer::Write).code(), APIRET(ERROR_WRITE_FAULT));
    EXPECT_EQ(io.during(Transfer::Write).during(Transfer::Read).code(), APIRET(ERROR_READ_FAULT));
    EXPECT_EQ(Status::Errno(EIO, Transfer::Write).code(), APIRET(ERROR_WRITE_FAULT));
    EXPECT_EQ(Status::Errno(EACCES).during(Transfer::Write).code(), APIRET(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(io.during(Transfer::Write).isErrno(EIO));
}

TEST(Status, ACodeStaysItselfAndIsNoErrno)
{
    const Status locked = Status::Code(ERROR_DRIVE_LOCKED);
    EXPECT_TRUE(locked.failed());
    EXPECT_EQ(locked.during(Transfer::Write).code(), APIRET(ERROR_DRIVE_LOCKED));
    EXPECT_FALSE(locked.isErrno(0));
    EXPECT_FALSE(Status::Ok().isErrno(0));
    EXPECT_FALSE(Status::Errno(ENOENT).isErrno(EIO));
}

TEST(Status, LastErrnoTakesTheSystemsWord)
{
    errno = ENOENT;
    const Status missing = Status::LastErrno(Transfer::Open);
    EXPECT_TRUE(missing.isErrno(ENOENT));
    EXPECT_EQ(missing.code(), APIRET(ERROR_FILE_NOT_FOUND));
}

}  // namespace
