/*
 * Runs model imports in a separate importer process and checks what comes back to the caller: the
 * same model as an import made in place, or one line of text saying why the file was refused. An
 * environment variable names the program to run, so a short shell script can take the importer's
 * place and end in a chosen way. That variable is shared by the whole process, so tests hold it
 * through a scoped object. The sandbox test runs the importer in its probe mode instead and reads
 * its report.
 */
#include "scene/ImportProcess.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// One triangle whose corners share one normal. OBJ counts from 1 and "2//1" skips the texture
// coordinate: position 2 with normal 1.
const char* const triangleObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n";

// ELDVARRA_IMPORTER for the length of a test.
class ChosenImporter {
public:
    explicit ChosenImporter(const std::string& path) { setenv("ELDVARRA_IMPORTER", path.c_str(), 1); }
    // Runs even when an ASSERT returns early from a test, so the next test does not inherit the
    // path.
    ~ChosenImporter() { unsetenv("ELDVARRA_IMPORTER"); }
};

// The returned path lies inside dir, so dir has to outlive the import that runs the script.
std::string writeScript(const TempDir& dir, const std::string& body)
{
    const std::string path = dir.write("importer.sh", "#!/bin/sh\n" + body + "\n");
    // Without the execute permission the script could not be started as a program.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(ImportProcess, AFileImportsAsItDoesInTheViewer)
{
    TempDir dir;
    const std::string path = dir.write("triangle.obj", triangleObj);
    const UserModelImport there = importUserModelIsolated(path, 4096, ImportLimits());
    const UserModelImport here = importUserModel(path, 4096);
    ASSERT_TRUE(there.ok()) << there.error;
    EXPECT_EQ(there.name, "triangle.obj");
    EXPECT_EQ(there.path, path);
    ASSERT_EQ(there.model.meshes.size(), here.model.meshes.size());
    EXPECT_EQ(there.model.meshes[0].indices, here.model.meshes[0].indices);
    EXPECT_EQ(there.model.meshes[0].vertices[1].position, here.model.meshes[0].vertices[1].position);
    EXPECT_EQ(there.boundsMax, here.boundsMax);
}

TEST(ImportProcess, AFileThatCrashesTheImporterIsRefusedWithTheSignal)
{
    // Assimp's COLLADA reader dereferences null on a joints' name array without its count.
    const UserModelImport import = importUserModelIsolated(
        "fuzz/known-assimp-faults/collada_name_array_without_count.dae", 4096, ImportLimits());
    // The crash happens in the child, so this process lives on to compare the text. The model's
    // path is relative: the test has to run from the folder that holds fuzz/.
    EXPECT_EQ(import.error, "the importer stopped: Segmentation fault");
}

TEST(ImportProcess, AGltfSkinWithoutInverseBindMatricesImports)
{
    // Once the fault above in Assimp's glTF reader; glTF now has a reader of its own.
    const UserModelImport import = importUserModelIsolated(
        "fuzz/known-assimp-faults/gltf_skin_without_inverse_bind_matrices.gltf", 4096, ImportLimits());
    EXPECT_TRUE(import.ok()) << import.error;
    EXPECT_FALSE(import.boundClips.empty());
}

TEST(ImportProcess, RefusalsThatNeedNoImporterComeFirst)
{
    TempDir dir;
    ChosenImporter none(dir.file("nowhere"));
    // Both the model and the importer are missing here, and the answer names the model: that check
    // comes first.
    EXPECT_EQ(importUserModelIsolated(dir.file("missing.obj"), 4096, ImportLimits()).error, "no such file");
    const std::string path = dir.write("triangle.obj", triangleObj);
    EXPECT_EQ(importUserModelIsolated(path, 4096, ImportLimits()).error,
        "the importer " + dir.file("nowhere") + " is missing");
}

// Importers that end badly, each with the line the viewer gives the file.
struct BadEnding {
    // Becomes the end of the test's name, so it has to be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // In these scripts $$ is the shell's own process id, so kill ends the importer itself.
    const char* script;
    const char* refusal;
};

class BadEndings : public ::testing::TestWithParam<BadEnding> {};

TEST_P(BadEndings, RefuseTheFileWithOneReason)
{
    TempDir dir;
    const std::string path = dir.write("triangle.obj", triangleObj);
    ChosenImporter importer(writeScript(dir, GetParam().script));
    ImportLimits limits;
    limits.deadlineSeconds = 1;
    // Differs from the deadline of 1 s, so the number in the refusal shows which of the two limits
    // was quoted.
    limits.cpuSeconds = 7;
    EXPECT_EQ(importUserModelIsolated(path, 4096, limits).error, GetParam().refusal);
}

// The XCPU case sends the signal directly and so needs no 7 s of work. "garbage" and "nothing" end
// with status 0, so only their output can give them away. With exec, sleep replaces the shell and
// is itself the process to be ended, leaving no child behind.
INSTANTIATE_TEST_SUITE_P(Cases, BadEndings,
    ::testing::Values(BadEnding {"segfault", "kill -SEGV $$", "the importer stopped: Segmentation fault"},
        BadEnding {"abort", "kill -ABRT $$", "the importer stopped: Aborted"},
        BadEnding {"processor_time", "kill -XCPU $$", "took longer than 7 s of processor time"},
        BadEnding {"out_of_memory", "exit 3", "ran out of memory"},
        BadEnding {"other_status", "exit 9", "the importer stopped with status 9"},
        BadEnding {"garbage", "echo this is not an import", "sent a malformed result"},
        BadEnding {"nothing", "exit 0", "sent a malformed result"},
        BadEnding {"never_ends", "exec sleep 30", "took longer than 1 s"}),
    [](const ::testing::TestParamInfo<BadEnding>& info) { return std::string(info.param.name); });

TEST(ImportProcess, AClosingViewerEndsARunningImportAtOnce)
{
    TempDir dir;
    const std::string path = dir.write("triangle.obj", triangleObj);
    ChosenImporter importer(writeScript(dir, "exec sleep 30"));
    std::atomic<bool> closing {false};
    std::chrono::steady_clock::time_point closed;
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        closed = std::chrono::steady_clock::now();
        closing.store(true);
    });
    const UserModelImport import = importUserModelIsolated(path, 4096, ImportLimits(), &closing);
    // Taken before the join, so the time the other thread needs to finish is not counted.
    const auto ended = std::chrono::steady_clock::now();
    // The join also makes it sound to read closed, which the other thread wrote without a lock.
    closer.join();
    EXPECT_EQ(import.error, "the viewer is closing");
    // Ended, not waited for: the importer would have run for 30 s.
    EXPECT_LT(std::chrono::duration<double>(ended - closed).count(), 10.0);
    // Later files are refused without starting anything.
    EXPECT_EQ(importUserModelIsolated(path, 4096, ImportLimits(), &closing).error, "the viewer is closing");
}

// The sandbox as the import process enters it: one allowed read, and every forbidden step refused.
TEST(ImportSandbox, LeavesReadingTheModelsFolderAndNothingElse)
{
    TempDir dir;
    dir.write("readable", "x");
    const std::string command = importerPath() + " --probe " + dir.path().string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char block[256];
    while (std::fgets(block, sizeof block, pipe) != nullptr)
        output += block;
    // The probe has to exit with status 0; a refused step is a line in its report, not a failure.
    ASSERT_EQ(pclose(pipe), 0) << output;
    EXPECT_NE(output.find("read inside: allowed\n"), std::string::npos) << output;
    for (const char* refused : {"create: refused", "open for writing: refused", "socket: refused", "fork: refused",
             "exec: refused"})
        EXPECT_NE(output.find(refused), std::string::npos) << refused << "\n" << output;
    // Reads outside the folder are refused only where the kernel has Landlock.
    if (output.find("landlock: on") != std::string::npos) {
        EXPECT_NE(output.find("read outside: refused"), std::string::npos) << output;
    }
    // Looks at the folder itself and does not rely on the probe's word alone.
    EXPECT_FALSE(std::filesystem::exists(dir.file("created")));
}

} // namespace
