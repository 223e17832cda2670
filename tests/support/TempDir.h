#pragma once

#include <filesystem>
#include <string>

// A fresh directory under the system's temporary directory, removed with its content
// when the object goes out of scope. Tests write their fixture files here.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    // Full path of a file inside the directory.
    std::string file(const std::string& name) const { return (root / name).string(); }
    // Writes bytes (or text) into a file inside the directory and returns its full path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path root;
};

// The whole content of a file as bytes; empty when it cannot be read.
std::string readWholeFile(const std::string& path);
