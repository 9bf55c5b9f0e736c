/*
 * Checks that the last error belongs to its thread, and that host errno values turn into the
 * expected Win32 error codes, both directly and through the last error.
 */
#include "platform/kernel/LastError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {

TEST(LastError, IsKeptPerThread) {
    pf::SetLastError(pf::ERROR_ACCESS_DENIED);
    // Starts at a value that is not expected, so the 0 seen later must come from the new thread's
    // own, still unset, error.
    pf::DWORD seenByOther = 99;
    std::thread other([&] {
        seenByOther = pf::GetLastError();
        pf::SetLastError(pf::ERROR_SHARING_VIOLATION);
    });
    other.join();
    EXPECT_EQ(seenByOther, 0u);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_ACCESS_DENIED);
}

TEST(LastError, HostErrorsBecomeTheCodesTheMessagesName) {
    struct Case {
        int err;
        pf::DWORD code;
    };
    // Several errno values may share a code: EACCES, EPERM and EISDIR all give 5.
    const Case cases[] = {
        {0, 0},           {ENOENT, 2},     {ENOTDIR, 3},       {EACCES, 5},
        {EPERM, 5},       {EISDIR, 5},     {EROFS, 19},        {ENOMEDIUM, 21},
        {ENXIO, 21},      {EIO, 31},       {EBUSY, 32},        {ETXTBSY, 32},
        {EDEADLK, 33},    {EHOSTDOWN, 53}, {ENETUNREACH, 53},  {ESTALE, 67},
        {EEXIST, 183},    {ENOTEMPTY, 145}, {ENOSPC, 112},     {EDQUOT, 112},
        {ENOTCONN, 2118}, {ENAMETOOLONG, 206}, {EBADF, 6},     {EXDEV, 17},
        {EMFILE, 4},      {EINVAL, 87},    {EPROTO, 1117},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::errorFromErrno(c.err), c.code) << "errno " << c.err;
    }
    pf::setLastErrorFromErrno(ENOTEMPTY);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_DIR_NOT_EMPTY);
}

}  // namespace
