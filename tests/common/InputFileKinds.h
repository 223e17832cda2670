#pragma once

// Files of the kinds a careless or hostile user leaves where the program reads its input, made
// for the tests of every reader: each must be refused at once with one line.

#include "common/InputFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

enum class InputFileKind { NamedPipe, Directory, LinkToDevZero, OverTheLimit, GrowsWhileRead };

struct InputFileKindCase {
    const char* name;
    InputFileKind kind;
};

inline const InputFileKindCase inputFileKindCases[] = {
    {"NamedPipe", InputFileKind::NamedPipe},
    {"Directory", InputFileKind::Directory},
    {"LinkToDevZero", InputFileKind::LinkToDevZero},
    {"OverTheLimit", InputFileKind::OverTheLimit},
    {"GrowsWhileRead", InputFileKind::GrowsWhileRead},
};

inline std::string inputFileKindName(const ::testing::TestParamInfo<InputFileKindCase>& info)
{
    return info.param.name;
}

// Puts a file of that kind at path for a reader whose limit is limitBytes; returns the reason the
// reader must give for refusing it.
inline std::string makeInputFileOfKind(InputFileKind kind, const std::string& path, std::size_t limitBytes)
{
    switch (kind) {
    case InputFileKind::NamedPipe:
        // Nobody ever writes to it: a reader that waits for a writer hangs the test.
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
        return "a named pipe, not a regular file";
    case InputFileKind::Directory:
        std::filesystem::create_directory(path);
        return "a directory, not a regular file";
    case InputFileKind::LinkToDevZero:
        std::filesystem::create_symlink("/dev/zero", path);
        return "a character device, not a regular file";
    case InputFileKind::OverTheLimit:
        {
            // One byte too many; sparse, so even a large limit costs no disk.
            const std::filesystem::path file(path);
            { std::ofstream create(file); }
            std::filesystem::resize_file(file, limitBytes + 1);
            return std::to_string(limitBytes + 1) + " bytes, over the limit of " + sizeText(limitBytes);
        }
    case InputFileKind::GrowsWhileRead:
        // A regular file that says it is empty and then never ends: the kernel's page map of the
        // reading process, eight bytes for every page of its address space.
        std::filesystem::create_symlink("/proc/self/pagemap", path);
        return "grew past the limit of " + sizeText(limitBytes) + " while being read";
    }
    return "";
}
