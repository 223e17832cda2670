#include "model/BoundedAssimpIO.h"

#include "common/InputFile.h"

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace {

class BoundedStream : public Assimp::IOStream {
public:
    explicit BoundedStream(OpenedInputFile&& file)
        : file(std::move(file))
    {
    }

    size_t Read(void* buffer, size_t size, size_t count) override
    {
        if (size == 0 || count == 0 || position >= file.size || count > SIZE_MAX / size)
            return 0;
        // As fread: every byte there is, counted in whole elements.
        const size_t got = file.readAt(position, buffer, std::min(size * count, file.size - position));
        position += got;
        return got / size;
    }

    size_t Write(const void*, size_t, size_t) override { return 0; }

    aiReturn Seek(size_t offset, aiOrigin origin) override
    {
        size_t base = 0;
        switch (origin) {
        case aiOrigin_SET:
            base = 0;
            break;
        case aiOrigin_CUR:
            base = position;
            break;
        case aiOrigin_END:
            // Assimp passes the distance back from the end as an unsigned count.
            if (offset > file.size)
                return aiReturn_FAILURE;
            position = file.size - offset;
            return aiReturn_SUCCESS;
        default:
            return aiReturn_FAILURE;
        }
        if (offset > file.size - std::min(base, file.size))
            return aiReturn_FAILURE;
        position = base + offset;
        return aiReturn_SUCCESS;
    }

    size_t Tell() const override { return position; }
    size_t FileSize() const override { return file.size; }
    void Flush() override {}

private:
    OpenedInputFile file;
    size_t position = 0;
};

class BoundedFileSystem : public Assimp::IOSystem {
public:
    explicit BoundedFileSystem(std::shared_ptr<RefusedFiles> refused)
        : refused(std::move(refused))
    {
    }

    // Asked before a file is opened; only the name is looked at, so nothing here can block.
    // Anything that is there counts, so that a pipe or a folder reaches Open and is named.
    bool Exists(const char* path) const override
    {
        struct stat info {};
        return path != nullptr && ::stat(path, &info) == 0;
    }

    char getOsSeparator() const override { return '/'; }

    Assimp::IOStream* Open(const char* path, const char* mode) override
    {
        // An import only ever reads.
        if (path == nullptr || mode == nullptr || std::strpbrk(mode, "wa+") != nullptr)
            return nullptr;
        OpenedInputFile file = openInputFile(path, maxImportFileBytes);
        if (!file.open()) {
            if (!file.missing())
                note(path, file.reason);
            return nullptr;
        }
        return new BoundedStream(std::move(file));
    }

    void Close(Assimp::IOStream* stream) override { delete stream; }

private:
    void note(const std::string& path, const std::string& reason)
    {
        const bool known = std::any_of(
            refused->begin(), refused->end(), [&](const RefusedFile& file) { return file.path == path; });
        if (!known)
            refused->push_back({path, reason});
    }

    std::shared_ptr<RefusedFiles> refused;
};

} // namespace

std::shared_ptr<const RefusedFiles> readThroughBoundedFiles(Assimp::Importer& importer)
{
    auto refused = std::make_shared<RefusedFiles>();
    // The importer owns its file system from here on.
    importer.SetIOHandler(new BoundedFileSystem(refused));
    return refused;
}
