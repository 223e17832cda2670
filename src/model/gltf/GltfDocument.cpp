#include "model/gltf/GltfDocument.h"

#include "common/InputFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <set>

namespace gltf {

namespace {

using json = nlohmann::json;

// What the reader decodes itself; a file that requires anything else is refused by name.
const std::set<std::string>& handledExtensions()
{
    static const std::set<std::string> names {"KHR_mesh_quantization", "EXT_meshopt_compression",
        "KHR_texture_transform", "KHR_materials_emissive_strength"};
    return names;
}

constexpr const char* dracoExtension = "KHR_draco_mesh_compression";

// Required extensions that only change how surfaces look: the geometry reads the same without
// them, so the file is shown with its core materials (as other viewers do) rather than refused.
bool onlyChangesTheLook(const std::string& name)
{
    return name == "KHR_technique_webgl" || name == "KHR_techniques_webgl" || name.rfind("KHR_materials_", 0) == 0;
}

std::uint32_t le32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8)
        | (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

void putLe32(std::string& out, std::size_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// The pieces of a GLB: its JSON chunk and the rest (BIN chunk and beyond) as they are.
struct GlbParts {
    std::string json;
    std::size_t restOffset = 0;
};

bool splitGlb(const unsigned char* data, std::size_t size, GlbParts& parts, std::string& error)
{
    if (size < 20 || le32(data + 4) != 2 || le32(data + 8) > size || le32(data + 16) != 0x4E4F534Au) {
        error = "its GLB header is not glTF 2.0's";
        return false;
    }
    const std::size_t jsonLength = le32(data + 12);
    if (jsonLength > size - 20) {
        error = "its GLB JSON chunk is longer than the file";
        return false;
    }
    parts.json.assign(reinterpret_cast<const char*>(data + 20), jsonLength);
    parts.restOffset = 20 + jsonLength;
    return true;
}

// A buffer that only stands in for meshopt-compressed data has no bytes of its own; it gets a
// three-byte one so the parse goes through, and a view that would read it is refused later.
bool dropFallbackBuffers(json& root)
{
    const auto buffers = root.find("buffers");
    if (buffers == root.end() || !buffers->is_array())
        return false;
    bool changed = false;
    for (json& buffer : *buffers) {
        if (!buffer.is_object())
            continue;
        const json* extension = nullptr;
        const auto extensions = buffer.find("extensions");
        if (extensions != buffer.end() && extensions->is_object()) {
            const auto found = extensions->find("EXT_meshopt_compression");
            if (found != extensions->end())
                extension = &*found;
        }
        if (extension == nullptr || !extension->is_object() || extension->value("fallback", false) != true)
            continue;
        buffer["uri"] = "data:application/octet-stream;base64,AAAA";
        buffer["byteLength"] = 3;
        changed = true;
    }
    return changed;
}

// An image with neither a uri nor a buffer view (gltfpack writes one for a map its source named
// but could not find) would make the parse fail as a whole; it gets one byte instead, which the
// decoders refuse later, so the model shows with white in the map's place and its line.
bool standInForImagesWithoutSource(json& root)
{
    const auto images = root.find("images");
    if (images == root.end() || !images->is_array())
        return false;
    bool changed = false;
    for (json& image : *images) {
        if (!image.is_object() || image.contains("uri") || image.contains("bufferView"))
            continue;
        image["uri"] = "data:application/octet-stream;base64,AA==";
        changed = true;
    }
    return changed;
}

// The first required extension not handled here, else empty; notes Draco and those read without.
std::string firstUnhandled(const json& root, bool& needsDraco, std::vector<std::string>& readWithout)
{
    const auto required = root.find("extensionsRequired");
    if (required == root.end() || !required->is_array())
        return {};
    std::string unhandled;
    for (const json& name : *required) {
        if (!name.is_string())
            continue;
        const std::string text = name.get<std::string>();
        if (text == dracoExtension)
            needsDraco = true;
        else if (handledExtensions().count(text) == 0 && onlyChangesTheLook(text))
            readWithout.push_back(text);
        else if (handledExtensions().count(text) == 0 && unhandled.empty())
            unhandled = text;
    }
    return unhandled;
}

// tinygltf's file access, through the program's bounded reader. A failure's words are kept for
// the refusal's line.
struct FileAccess {
    std::string failure;
};

bool fileExists(const std::string&, void*)
{
    // Let the read say why a file cannot be had.
    return true;
}

std::string expandPath(const std::string& path, void*) { return path; }

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user)
{
    const InputFile file = readInputBytes(path, maxGltfFileBytes);
    if (!file.read()) {
        const std::string line = "cannot read " + path + ": " + file.reason;
        auto* access = static_cast<FileAccess*>(user);
        if (access != nullptr && access->failure.empty())
            access->failure = line;
        if (err != nullptr)
            *err = line;
        return false;
    }
    out->assign(file.text.begin(), file.text.end());
    return true;
}

bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*)
{
    if (err != nullptr)
        *err = "writing is not allowed";
    return false;
}

// Images keep the bytes the file holds: the program's decoders take them, with its limits.
bool keepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
    const unsigned char* bytes, int size, void*)
{
    if (bytes == nullptr || size <= 0)
        return false;
    image->image.assign(bytes, bytes + size);
    image->width = 0;
    image->height = 0;
    image->component = 0;
    return true;
}

std::string firstLine(const std::string& text)
{
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace

bool isGlb(const unsigned char* data, std::size_t size) { return size >= 4 && std::memcmp(data, "glTF", 4) == 0; }

GltfDocument loadGltfDocument(const unsigned char* data, std::size_t size, const std::string& directory)
{
    GltfDocument document;
    const bool binary = isGlb(data, size);
    GlbParts parts;
    std::string text;
    if (binary) {
        if (!splitGlb(data, size, parts, document.error))
            return document;
        text = parts.json;
    } else {
        text.assign(reinterpret_cast<const char*>(data), size);
        stripByteOrderMark(text);
    }
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        document.error = "its JSON cannot be parsed";
        return document;
    }
    const std::string unhandled = firstUnhandled(root, document.needsDraco, document.readWithout);
    if (!unhandled.empty()) {
        document.unsupported = "needs " + unhandled + ", which is not supported";
        return document;
    }
    if (document.needsDraco)
        return document;

    std::string rewritten;
    const bool droppedBuffers = dropFallbackBuffers(root);
    const bool filledImages = standInForImagesWithoutSource(root);
    if (droppedBuffers || filledImages) {
        const std::string dumped = root.dump();
        if (binary) {
            std::string padded = dumped;
            while (padded.size() % 4 != 0)
                padded += ' ';
            const std::size_t rest = size - parts.restOffset;
            rewritten = "glTF";
            putLe32(rewritten, 2);
            putLe32(rewritten, 20 + padded.size() + rest);
            putLe32(rewritten, padded.size());
            rewritten += "JSON" + padded;
            rewritten.append(reinterpret_cast<const char*>(data + parts.restOffset), rest);
        } else {
            rewritten = dumped;
        }
    } else if (!binary) {
        rewritten = text;
    }
    root = json();

    FileAccess access;
    tinygltf::TinyGLTF loader;
    tinygltf::FsCallbacks callbacks {};
    callbacks.FileExists = fileExists;
    callbacks.ExpandFilePath = expandPath;
    callbacks.ReadWholeFile = readWholeFile;
    callbacks.WriteWholeFile = refuseWrite;
    callbacks.user_data = &access;
    loader.SetFsCallbacks(callbacks);
    loader.SetImageLoader(keepImageBytes, nullptr);
    std::string error;
    std::string warning;
    bool loaded = false;
    try {
        if (binary) {
            const unsigned char* bytes
                = rewritten.empty() ? data : reinterpret_cast<const unsigned char*>(rewritten.data());
            const std::size_t length = rewritten.empty() ? size : rewritten.size();
            loaded = loader.LoadBinaryFromMemory(
                &document.model, &error, &warning, bytes, static_cast<unsigned>(length), directory);
        } else {
            loaded = loader.LoadASCIIFromString(&document.model, &error, &warning, rewritten.data(),
                static_cast<unsigned>(rewritten.size()), directory);
        }
    } catch (const std::exception& exception) {
        loaded = false;
        error = exception.what();
    }
    if (!loaded) {
        document.unreadableFile = access.failure;
        document.error = !access.failure.empty() ? access.failure
            : error.empty()                      ? "tinygltf could not read it"
                                                 : firstLine(error);
        document.model = tinygltf::Model();
        return document;
    }
    document.loaded = true;
    return document;
}

} // namespace gltf
