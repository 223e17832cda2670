#pragma once

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// Every file of the scene's content, each written by one job. Jobs are independent, so they
// run on two threads; each job's bytes depend only on the code, never on timing.
class AssetPack {
public:
    using Job = std::function<bool(const std::string& root)>;

    AssetPack();

    // Writes everything under `root` (created when missing). Returns false if any file failed;
    // the failures are listed on standard error.
    bool generate(const std::string& root, int threads = 2) const;

    // Paths of the generated files, relative to the root, in job order.
    std::vector<std::string> files() const;

private:
    struct Entry {
        std::vector<std::string> outputs;
        Job job;
    };
    void add(std::vector<std::string> outputs, Job job);
    std::vector<Entry> entries;
};

} // namespace assetgen
