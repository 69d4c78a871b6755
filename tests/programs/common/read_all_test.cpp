// ReadAll at its limit, across many reads, after a signal, and on a failing
// descriptor. The programs' tests cover only inputs far beyond their limits.
#include "read_all.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qrtools::ReadAll;
using qrtools::ReadStatus;

// A file holding `bytes`, read from its start; closed by the caller.
int FileHolding(const std::string &bytes) {
    FILE *file = std::tmpfile();
    if (file == nullptr) {
        return -1;
    }
    // The duplicate keeps the open file alive after fclose. tmpfile's file has no lasting name, so
    // it goes when the caller closes this descriptor.
    const int fd = dup(fileno(file));
    std::fclose(file);
    // Writing leaves the offset at the end, so without the seek back to 0 ReadAll would find
    // nothing.
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        lseek(fd, 0, SEEK_SET) != 0) {
        return -1;
    }
    return fd;
}

// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, byte 256 is 1 (256 * 131
// wraps to 0, plus 256 / 251). A chunk lost or out of place therefore shows.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 131 + i / 251);
    }
    return bytes;
}

TEST(ReadAll, TakesExactlyTheLimitAndRefusesOneByteMore) {
    const std::string bytes = Pattern(200000); // more than one read's buffer
    for (size_t limit : {bytes.size(), bytes.size() - 1}) {
        const int fd = FileHolding(bytes);
        ASSERT_GE(fd, 0);
        // The earlier text must be gone afterwards, or the comparison with `bytes` fails.
        std::string content = "old";
        const ReadStatus status = ReadAll(fd, limit, content);
        close(fd);
        if (limit == bytes.size()) {
            EXPECT_EQ(status, ReadStatus::kComplete);
            EXPECT_TRUE(content == bytes);
        } else {
            EXPECT_EQ(status, ReadStatus::kTooLarge);
            EXPECT_GT(content.size(), limit);
        }
    }
}

// Does nothing, but has to be installed: SIGALRM's default action would end the process, and an
// ignored signal would not interrupt the read.
void OnAlarm(int) {}

TEST(ReadAll, ResumesAfterASignal) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        // Outlasts the 50 ms timer below, so that the signal finds the parent still waiting for
        // data.
        usleep(300 * 1000);
        const bool written = write(pipeFds[1], "late", 4) == 4;
        _exit(written ? 0 : 1);
    }
    // While the parent held a write end, its own read would never reach end of file.
    close(pipeFds[1]);
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = OnAlarm; // no SA_RESTART: the blocked read fails with EINTR
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
    itimerval timer = {};
    timer.it_value.tv_usec = 50 * 1000;
    ASSERT_EQ(setitimer(ITIMER_REAL, &timer, nullptr), 0);

    std::string content;
    const ReadStatus status = ReadAll(pipeFds[0], 100, content);
    sigaction(SIGALRM, &previous, nullptr);
    close(pipeFds[0]);
    int childStatus = 0;
    waitpid(child, &childStatus, 0);
    EXPECT_EQ(status, ReadStatus::kComplete);
    EXPECT_EQ(content, "late");
    EXPECT_EQ(childStatus, 0);
}

TEST(ReadAll, ReportsAFailedReadThroughErrno) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    close(pipeFds[0]);
    std::string content;
    // Cleared so that an EBADF left from earlier cannot pass for this one.
    errno = 0;
    EXPECT_EQ(ReadAll(pipeFds[1], 100, content), ReadStatus::kFailed); // the write end
    EXPECT_EQ(errno, EBADF);
    close(pipeFds[1]);
}

} // namespace
