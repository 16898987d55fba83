// SPDX-License-Identifier: Apache-2.0
// UniqueFd closes what it holds exactly once, wherever it ends up: at the end of its
// scope, when it takes another, and never after it was moved or released.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "unique_fd.h"

namespace {


int NewDescriptor() { return ::memfd_create("unique-fd-test", MFD_CLOEXEC); }

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

TEST(UniqueFd, ClosesWhatItHoldsWhenItGoes)
{
    const int fd = NewDescriptor();
    ASSERT_GE(fd, 0);
    {
        const UniqueFd owner(fd);
        EXPECT_TRUE(owner.valid());
        EXPECT_EQ(owner.get(), fd);
        EXPECT_TRUE(IsOpen(fd));
    }
    EXPECT_FALSE(IsOpen(fd));
}

TEST(UniqueFd, ResetClosesTheOldOneAndHoldsTheNew)
{
    const int first = NewDescriptor(), second = NewDescriptor();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    UniqueFd owner(first);
    owner.reset(second);
    EXPECT_FALSE(IsOpen(first));
    EXPECT_EQ(owner.get(), second);
    owner.reset();
    EXPECT_FALSE(owner.valid());
    EXPECT_FALSE(IsOpen(second));
}

TEST(UniqueFd, MovingHandsOverWithoutClosing)
{
    const int fd = NewDescriptor(), other = NewDescriptor();
    ASSERT_GE(fd, 0);
    ASSERT_GE(other, 0);
    UniqueFd from(fd);
    UniqueFd to(std::move(from));
    EXPECT_FALSE(from.valid());
    EXPECT_EQ(to.get(), fd);

    UniqueFd assigned(other);
    assigned = std::move(to);  // the one it held goes
    EXPECT_FALSE(IsOpen(other));
    EXPECT_EQ(assigned.get(), fd);

    std::vector<UniqueFd> owners;
    owners.push_back(std::move(assigned));
    owners.reserve(64);  // the vector moves its owners; the descriptor stays open
    EXPECT_TRUE(IsOpen(fd));
    owners.clear();
    EXPECT_FALSE(IsOpen(fd));
}

TEST(UniqueFd, ReleaseLeavesTheDescriptorOpenToItsNewOwner)
{
    const int fd = NewDescriptor();
    ASSERT_GE(fd, 0);
    {
        UniqueFd owner(fd);
        EXPECT_EQ(owner.release(), fd);
        EXPECT_FALSE(owner.valid());
    }
    EXPECT_TRUE(IsOpen(fd));
    ::close(fd);
}

}  // namespace
