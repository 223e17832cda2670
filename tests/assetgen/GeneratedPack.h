#pragma once

#include "support/TempDir.h"

#include <string>

// The whole pack, generated once per test program into a temporary directory.
class GeneratedPack {
public:
    static const GeneratedPack& instance();
    std::string file(const std::string& relative) const { return dir.file(relative); }
    const TempDir& directory() const { return dir; }
    bool generated = false;

private:
    GeneratedPack();
    TempDir dir;
};
