// qr-encode --structured -o PATH replaces PATH-01, PATH-02, ... as one set:
// each failure it can see, put at its exact system call with strace, leaves
// the old set whole; a kill during the renames leaves backups that the next
// run removes; a shorter set removes the longer one's extra parts.
#include "process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using qrtest::ProcessOptions;
using qrtest::ProcessResult;
using Set = std::map<std::string, std::string>; // name -> content

const std::string kThreeParts(40, 'a'); // at version 1, level L
const std::string kTwoParts(25, 'a');
const Set kOldSet = {
    {"code-01.png", "old part 1"}, {"code-02.png", "old part 2"}, {"code-03.png", "old part 3"}};

class StructuredFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto &[name, content] : kOldSet) {
            qrtest::WriteFile(directory_.path() + "/" + name, content);
        }
    }

    ProcessOptions InDirectory() const {
        ProcessOptions options;
        options.cwd = directory_.path();
        return options;
    }

    std::vector<std::string> Args(const std::string &text) const {
        return {"--structured", "-v", "1", "-l", "L", "-o", "code.png", text};
    }

    Set Contents() const {
        Set set;
        for (const std::string &name : qrtest::ListDir(directory_.path())) {
            set[name] = qrtest::ReadFile(directory_.path() + "/" + name);
        }
        return set;
    }

    qrtest::TempDir directory_;
};

// The new parts: `count` files that are none of the old ones.
void ExpectNewSet(const Set &files, size_t count) {
    EXPECT_EQ(files.size(), count);
    for (size_t i = 1; i <= count; ++i) {
        const std::string name = "code-0" + std::to_string(i) + ".png";
        ASSERT_EQ(files.count(name), 1U) << name;
        EXPECT_EQ(files.at(name).compare(0, 4, "\x89PNG"), 0) << name;
    }
}

TEST_F(StructuredFiles, AFailureAtAnyStepLeavesTheOldSetWhole) {
    std::string why;
    const std::string strace = qrtest::UsableStrace(why);
    const struct {
        const char *what;
        const char *inject; // "": no strace, a write error instead
        const std::string &text;
        int status;
    } kCases[] = {
        {"a write error (file size limit)", "", kThreeParts, 3},
        {"a backup link refused", "link:error=EPERM:when=2", kThreeParts, 3},
        {"the second rename fails", "rename:error=EIO:when=2", kThreeParts, 3},
        {"the third rename fails", "rename:error=ENOSPC:when=3", kThreeParts, 3},
        {"an extra old part cannot be removed", "unlink:error=EACCES:when=1", kTwoParts, 3},
        {"SIGTERM at the second rename", "rename:signal=SIGTERM:when=2", kThreeParts,
         128 + SIGTERM},
        {"SIGINT at the first backup", "link:signal=SIGINT:when=1", kThreeParts, 128 + SIGINT},
        {"SIGHUP at the extra part's removal", "unlink:signal=SIGHUP:when=1", kTwoParts,
         128 + SIGHUP},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        if (*c.inject != '\0' && strace.empty()) {
            std::printf("skipped (%s): %s\n", c.what, why.c_str());
            continue;
        }
        SetUp();
        ProcessResult run;
        if (*c.inject == '\0') {
            ProcessOptions limited = InDirectory();
            limited.inChild = [] { qrtest::LimitFileSize(16); };
            run = qrtest::RunProcess(QR_ENCODE_PATH, Args(c.text), limited);
        } else {
            ProcessOptions options = InDirectory();
            // A job in the background inherits SIGINT ignored.
            options.inChild = [] {
                for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
                    std::signal(signal, SIG_DFL);
                }
            };
            run = qrtest::RunInjected(strace, c.inject, QR_ENCODE_PATH, Args(c.text), options);
        }
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 3) {
            EXPECT_EQ(run.err.compare(0, 17, "qr-encode: cannot"), 0) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        }
        EXPECT_EQ(Contents(), kOldSet);
    }
}

// An immutable part (chattr +i) refuses its backup link: nothing is replaced.
TEST_F(StructuredFiles, AnImmutablePartLeavesTheOldSetWhole) {
    const std::string part = directory_.path() + "/code-02.png";
    if (qrtest::RunProcess("/usr/bin/chattr", {"+i", part}).status != 0) {
        GTEST_SKIP() << "chattr +i is not supported here";
    }
    const ProcessResult run = qrtest::RunProcess(QR_ENCODE_PATH, Args(kThreeParts), InDirectory());
    qrtest::RunProcess("/usr/bin/chattr", {"-i", part});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("code-02.png"), std::string::npos) << run.err;
    EXPECT_EQ(Contents(), kOldSet);
}

// A shorter set removes the longer one's extra parts; a longer one adds its
// own.
TEST_F(StructuredFiles, ANewSetReplacesTheWholeOldOne) {
    ProcessResult run = qrtest::RunProcess(QR_ENCODE_PATH, Args(kTwoParts), InDirectory());
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectNewSet(Contents(), 2);
    run = qrtest::RunProcess(QR_ENCODE_PATH, Args(kTwoParts), InDirectory());
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectNewSet(Contents(), 2);
}

// SIGKILL between the renames cannot be undone: the first part is new, the
// others old; every old part survives under a backup name and the parts not
// yet in place under temporary names. The next run removes them all and
// writes the whole set; so does a shorter set after a kill that had removed
// an extra part but not yet its backup.
TEST_F(StructuredFiles, AKillDuringTheRenamesLeavesBackupsTheNextRunRemoves) {
    std::string why;
    const std::string strace = qrtest::UsableStrace(why);
    if (strace.empty()) {
        GTEST_SKIP() << why;
    }
    ProcessResult run = qrtest::RunInjected(strace, "rename:signal=SIGKILL:when=2", QR_ENCODE_PATH,
                                            Args(kThreeParts), InDirectory());
    EXPECT_EQ(run.status, 128 + SIGKILL) << run.err;
    Set files = Contents();
    EXPECT_EQ(files.size(), 8U);
    EXPECT_EQ(files["code-01.png"].compare(0, 4, "\x89PNG"), 0);
    EXPECT_EQ(files["code-02.png"], "old part 2");
    EXPECT_EQ(files["code-03.png"], "old part 3");
    std::map<std::string, std::string> backups; // part -> its backup's content
    int temporary = 0;
    for (const auto &[name, content] : files) {
        for (const auto &part : kOldSet) {
            if (qrtest::IsTaggedName(name, part.first, "old")) {
                backups[part.first] = content;
            }
            temporary += qrtest::IsTaggedName(name, part.first) ? 1 : 0;
        }
    }
    EXPECT_EQ(backups, kOldSet);
    EXPECT_EQ(temporary, 2);
    run = qrtest::RunProcess(QR_ENCODE_PATH, Args(kThreeParts), InDirectory());
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectNewSet(Contents(), 3);

    // Killed once the extra third part is removed, before the backups go: a
    // shorter set still finds that part's backup, and removes it.
    run = qrtest::RunInjected(strace, "unlink:signal=SIGKILL:when=2", QR_ENCODE_PATH,
                              Args(kTwoParts), InDirectory());
    EXPECT_EQ(run.status, 128 + SIGKILL) << run.err;
    files = Contents();
    EXPECT_EQ(files.size(), 5U);
    EXPECT_EQ(files.count("code-03.png"), 0U);

    run = qrtest::RunProcess(QR_ENCODE_PATH, Args(kTwoParts), InDirectory());
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectNewSet(Contents(), 2);
}

// A part, or an extra old part, that the user may not write is refused with
// status 3 (the old set whole) unless --force is given, as a single file is.
// PATH itself, which --structured never writes, may be protected. Run as
// "nobody" when the test runs as root, in a directory open to all.
TEST_F(StructuredFiles, WriteProtectedFilesAreReplacedOnlyWithForce) {
    qrtest::TempDir programDirectory;
    ASSERT_EQ(chmod(programDirectory.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(directory_.path().c_str(), 0777), 0);
    const std::string program = qrtest::CopyExecutable(QR_ENCODE_PATH, programDirectory.path());
    ProcessOptions unprivileged = InDirectory();
    unprivileged.inChild = [] { qrtest::DropRootToNobody(); };
    const struct {
        const char *what;
        std::vector<std::string> args;
        const char *protectedFile;
        size_t parts; // written with --force; 0: a single file
    } kCases[] = {
        {"a single file", {"-o", "one.png", "x"}, "one.png", 0},
        {"a part", Args(kThreeParts), "code-02.png", 3},
        {"an extra old part", Args(kTwoParts), "code-03.png", 2},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        for (const bool force : {false, true}) {
            for (const std::string &name : qrtest::ListDir(directory_.path())) {
                unlink((directory_.path() + "/" + name).c_str());
            }
            SetUp();
            Set old = kOldSet;
            const std::string protectedPath = directory_.path() + "/" + c.protectedFile;
            if (c.parts == 0) {
                qrtest::WriteFile(protectedPath, "old single file");
                old[c.protectedFile] = "old single file";
            }
            for (const auto &file : old) {
                const std::string path = directory_.path() + "/" + file.first;
                ASSERT_EQ(chmod(path.c_str(), path == protectedPath ? 0444 : 0644), 0);
                if (geteuid() == 0) {
                    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
                }
            }
            if (c.parts != 0) {
                // PATH itself is never replaced: its protection does not count.
                const std::string stem = directory_.path() + "/code.png";
                qrtest::WriteFile(stem, "not a part");
                ASSERT_EQ(chmod(stem.c_str(), 0444), 0);
                old["code.png"] = "not a part";
            }
            std::vector<std::string> args = c.args;
            if (force) {
                args.insert(args.begin(), "--force");
            }
            const ProcessResult run = qrtest::RunProcess(program, args, unprivileged);
            if (!force) {
                EXPECT_EQ(run.status, 3) << run.err;
                EXPECT_EQ(run.err, std::string("qr-encode: cannot replace ") + c.protectedFile +
                                       ": it is write-protected (--force replaces it)\n");
                EXPECT_EQ(Contents(), old);
            } else if (c.parts == 0) {
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(Contents().at(c.protectedFile).compare(0, 4, "\x89PNG"), 0);
            } else {
                EXPECT_EQ(run.status, 0) << run.err;
                Set files = Contents();
                EXPECT_EQ(files["code.png"], "not a part");
                files.erase("code.png");
                ExpectNewSet(files, c.parts);
            }
        }
    }
}

} // namespace
