/*
 * Writes to a path where something may already stand and checks both the outcome and what is left
 * there. A table of targets goes through two routes: one replaceFileContents call, or
 * openPartialFile, writeAllBytes twice and commitPartialFile, with discardPartialFile ending a
 * sequence whose write failed. The bytes must land in a regular file, a new file or the target of
 * a link, while pipes, devices and folders keep their kind, and a refusal must give its exact
 * reason. The tests after the table cover a discarded write, a pipe whose reader has gone, and
 * standard output redirected to a file.
 */
#include "common/AtomicFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 23 bytes, so writing in pieces splits them 11 and 12, inside the second line: a lost or swapped
// part shows in the comparison.
const std::string contents = "frame,ms\n2,16.5\n3,16.7\n";

// What stands at the written path before the write.
enum class Standing {
    RegularFile,
    Missing,
    CharDevice, // a twin of /dev/null
    PipeWithReader,
    PipeWithoutReader,
    LinkToFile,
    DanglingLink,
    Folder,
    BlockDevice,
};

// replaceFileContents at once, or the pieces a recording uses: open, write in two parts, commit.
enum class Way { AtOnce, InPieces };

struct TargetCase {
    const char* name;
    Standing standing;
    // The write succeeds; otherwise it fails with this reason.
    const char* refusal;
};

// A refusal is compared as the whole error text, so rewording a message in the writer means
// changing it here too. A null refusal expects success.
const TargetCase targetCases[] = {
    {"RegularFile", Standing::RegularFile, nullptr},
    {"MissingFile", Standing::Missing, nullptr},
    {"CharacterDevice", Standing::CharDevice, nullptr},
    {"PipeWithAReader", Standing::PipeWithReader, nullptr},
    {"PipeWithoutAReader", Standing::PipeWithoutReader, "a named pipe with no reader"},
    {"LinkToAFile", Standing::LinkToFile, nullptr},
    {"DanglingLink", Standing::DanglingLink, nullptr},
    {"Folder", Standing::Folder, "Is a directory"},
    {"BlockDevice", Standing::BlockDevice, "a block device, not written to"},
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

// Uses lstat, not stat, so a link counts as a link and not as the file it leads to. A path with
// nothing at it is false for every kind.
bool isKind(const std::string& path, mode_t kind)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

// Searches the subfolders too, because a write through a link may leave its partial file beside
// the target in kept/ and not beside the link. The paths are returned so that a failed check names
// them.
std::string partialFilesUnder(const fs::path& root)
{
    std::string found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.path().extension() == ".partial")
            found += entry.path().string() + " ";
    return found;
}

// Writes contents to path the given way; false with the reason in error.
bool writeTo(Way way, const std::string& path, std::string& error)
{
    if (way == Way::AtOnce)
        return replaceFileContents(path, contents, error);
    const int fd = openPartialFile(path, error);
    if (fd < 0)
        return false;
    const std::size_t half = contents.size() / 2;
    if (!writeAllBytes(fd, contents.data(), half, error) ||
        !writeAllBytes(fd, contents.data() + half, contents.size() - half, error)) {
        // The descriptor goes to exactly one of discardPartialFile and commitPartialFile and is
        // not used here afterwards. The discard is not given error, so the reason from the failed
        // write is what the caller sees.
        discardPartialFile(fd, path);
        return false;
    }
    return commitPartialFile(fd, path, error);
}

// mknod needs privileges a user may not have; "" when made, else why not.
std::string makeDevice(const std::string& path, mode_t kind, dev_t device)
{
    if (::mknod(path.c_str(), kind | 0666, device) != 0)
        return std::string("mknod: ") + std::strerror(errno);
    // A file system mounted nodev keeps the node but refuses to open it.
    if (kind == S_IFCHR) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return std::string("the device does not open here: ") + std::strerror(errno);
        ::close(fd);
    }
    return "";
}

class WriteTargets : public ::testing::TestWithParam<std::tuple<TargetCase, Way>> {
protected:
    void TearDown() override
    {
        // Closed here and not in the test body, which a failed ASSERT leaves early. Zero is a
        // valid descriptor, so -1 stands for no reader.
        if (reader >= 0)
            ::close(reader);
    }

    TempDir dir;
    int reader = -1;
};

TEST_P(WriteTargets, OnlyARegularFileIsReplacedAndNothingElseIsReplacedByOne)
{
    const TargetCase& c = std::get<0>(GetParam());
    const Way way = std::get<1>(GetParam());
    const std::string path = dir.file("figures.csv");
    // Where the bytes should be found afterwards when they land in a file.
    std::string landing = path;
    switch (c.standing) {
    case Standing::RegularFile:
        dir.write("figures.csv", "older figures\n");
        break;
    case Standing::Missing:
        break;
    case Standing::CharDevice:
        if (const std::string why = makeDevice(path, S_IFCHR, makedev(1, 3)); !why.empty())
            GTEST_SKIP() << why;
        break;
    case Standing::BlockDevice:
        if (const std::string why = makeDevice(path, S_IFBLK, makedev(7, 250)); !why.empty())
            GTEST_SKIP() << why;
        break;
    case Standing::PipeWithReader:
    case Standing::PipeWithoutReader:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
        if (c.standing == Standing::PipeWithReader) {
            // Without O_NONBLOCK this open would wait for a writer, and the writer only comes
            // later in this same thread.
            reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0) << std::strerror(errno);
        }
        break;
    case Standing::LinkToFile:
        // The link and its target in different folders: the target is replaced in its own.
        landing = dir.write("kept/target.csv", "older figures\n");
        // A relative link is resolved from the folder that holds it, not from the working
        // directory, so a writer that opens the link's text as it stands misses the target.
        fs::create_symlink("kept/target.csv", path);
        break;
    case Standing::DanglingLink:
        // Only the folder is made: the write itself has to create made.csv through the link.
        fs::create_directory(dir.file("kept"));
        landing = dir.file("kept/made.csv");
        fs::create_symlink("kept/made.csv", path);
        break;
    case Standing::Folder:
        dir.write("figures.csv/inside.txt", "kept\n");
        break;
    }

    std::string error;
    const bool written = writeTo(way, path, error);
    if (c.refusal) {
        EXPECT_FALSE(written);
        EXPECT_EQ(error, c.refusal);
    } else {
        EXPECT_TRUE(written) << error;
    }

    switch (c.standing) {
    case Standing::RegularFile:
    case Standing::Missing:
        EXPECT_TRUE(isKind(path, S_IFREG));
        EXPECT_EQ(readWholeFile(path), contents);
        break;
    case Standing::CharDevice: {
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced";
        // The device numbers are compared as well, since a different character device at the path
        // would pass the check of its kind.
        EXPECT_EQ(info.st_rdev, makedev(1, 3));
        break;
    }
    case Standing::BlockDevice:
        EXPECT_TRUE(isKind(path, S_IFBLK)) << "the device was replaced";
        break;
    case Standing::PipeWithReader: {
        EXPECT_TRUE(isKind(path, S_IFIFO)) << "the pipe was replaced";
        char taken[256] = {};
        const ssize_t n = ::read(reader, taken, sizeof taken);
        // read gives -1 or 0 when nothing arrived; taking that as an empty string makes the
        // comparison fail instead of turning -1 into a huge length.
        EXPECT_EQ(std::string(taken, n > 0 ? static_cast<std::size_t>(n) : 0), contents);
        break;
    }
    case Standing::PipeWithoutReader:
        EXPECT_TRUE(isKind(path, S_IFIFO)) << "the pipe was replaced";
        break;
    case Standing::LinkToFile:
    case Standing::DanglingLink:
        // Has to stop the test on failure, because read_symlink throws when the path is no longer
        // a link.
        ASSERT_TRUE(isKind(path, S_IFLNK)) << "the link was replaced";
        EXPECT_EQ(fs::read_symlink(path).string(), c.standing == Standing::LinkToFile ? "kept/target.csv" : "kept/made.csv");
        EXPECT_TRUE(isKind(landing, S_IFREG));
        EXPECT_EQ(readWholeFile(landing), contents);
        break;
    case Standing::Folder:
        EXPECT_TRUE(isKind(path, S_IFDIR));
        EXPECT_EQ(readWholeFile(dir.file("figures.csv/inside.txt")), "kept\n");
        break;
    }
    // Checked for refused writes as well as for successful ones.
    EXPECT_EQ(partialFilesUnder(dir.path()), "") << "a partial file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Table, WriteTargets,
    ::testing::Combine(::testing::ValuesIn(targetCases), ::testing::Values(Way::AtOnce, Way::InPieces)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
            (std::get<1>(info.param) == Way::AtOnce ? "AtOnce" : "InPieces");
    });

TEST(WriteTarget, ADiscardedWriteRemovesOnlyItsPartialFile)
{
    TempDir dir;
    const std::string file = dir.write("layout.txt", "older layout\n");
    std::string error;
    int fd = openPartialFile(file, error);
    ASSERT_GE(fd, 0) << error;
    ASSERT_TRUE(writeAllBytes(fd, "half", 4, error)) << error;
    discardPartialFile(fd, file);
    EXPECT_EQ(readWholeFile(file), "older layout\n");
    EXPECT_FALSE(fs::exists(partialPathOf(file)));

    // Written in place: the pipe stays, and nothing beside it is touched.
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string beside = dir.write("pipe.partial", "not ours\n");
    // The reader must be open before openPartialFile, which refuses a pipe that has none.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    fd = openPartialFile(pipe, error);
    ASSERT_GE(fd, 0) << error;
    discardPartialFile(fd, pipe);
    ::close(reader);
    EXPECT_TRUE(isKind(pipe, S_IFIFO));
    EXPECT_EQ(readWholeFile(beside), "not ours\n");
}

TEST(WriteTarget, APipeWhoseReaderLeavesIsAFailedWriteNotTheEndOfTheProcess)
{
    TempDir dir;
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string error;
    const int fd = openPartialFile(pipe, error);
    ASSERT_GE(fd, 0) << error;
    ::close(reader);
    // Without care the write raises SIGPIPE, whose default ends this test program.
    EXPECT_FALSE(writeAllBytes(fd, "1 0 0 0 90 -15 60\n", 18, error));
    EXPECT_EQ(error, std::strerror(EPIPE));
    sigset_t pending;
    // A writer that merely blocks SIGPIPE would pass the checks above but leave the signal
    // waiting, to be delivered as soon as it is unblocked.
    sigemptyset(&pending);
    ASSERT_EQ(sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "a SIGPIPE was left pending";
    // The commit succeeds although the write before it failed, so a caller has to heed the result
    // of writeAllBytes and cannot rely on the commit to report it.
    EXPECT_TRUE(commitPartialFile(fd, pipe, error)) << "closing the pipe: " << error;
    EXPECT_TRUE(isKind(pipe, S_IFIFO));
}

TEST(WriteTarget, StandardOutputRedirectedToAFileGetsTheBytesAfterWhatItHolds)
{
    TempDir dir;
    const std::string log = dir.file("out.txt");
    // Text still buffered from earlier output must leave before descriptor 1 is switched, or it
    // would end up in the log and spoil the comparison.
    std::cout.flush();
    std::fflush(stdout);
    const int kept = ::dup(STDOUT_FILENO);
    ASSERT_GE(kept, 0);
    const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ::dup2(file, STDOUT_FILENO);
    ::close(file);
    const bool lineWritten = ::write(STDOUT_FILENO, "gl_vendor: Mesa\n", 16) == 16;
    std::string error;
    // /dev/stdout leads here too; this name cannot be replaced even by a writer that would try,
    // so a faulty build cannot turn the machine's /dev/stdout into a file.
    const bool written = replaceFileContents("/proc/self/fd/1", contents, error);
    // Shows that the writer moved the offset of the stream itself. The first line ends at 16 and
    // contents at 16 + 23 = 39, where this must land. Had the writer appended through a separately
    // opened descriptor, this one would still be at 16 and would overwrite the start of contents.
    const bool lastLine = ::write(STDOUT_FILENO, "done\n", 5) == 5;
    ::dup2(kept, STDOUT_FILENO);
    ::close(kept);

    // The results are held back until standard output is restored: a failure message printed
    // earlier would go into the log, and an early return would leave the stream redirected.
    EXPECT_TRUE(lineWritten && lastLine);
    EXPECT_TRUE(written) << error;
    EXPECT_EQ(readWholeFile(log), "gl_vendor: Mesa\n" + contents + "done\n")
        << "the stream's file was replaced, or written over from its start";
}

} // namespace
