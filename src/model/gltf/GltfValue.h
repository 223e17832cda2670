#pragma once

#include <tiny_gltf.h>

#include <string>

// Safe reads of tinygltf's loose values (extension objects): a member that is missing or of
// another kind gives the fallback.
namespace gltf {

inline const tinygltf::Value& member(const tinygltf::Value& object, const std::string& key)
{
    static const tinygltf::Value none;
    return object.Has(key) ? object.Get(key) : none;
}

inline double numberOr(const tinygltf::Value& value, double fallback)
{
    return value.IsNumber() ? value.GetNumberAsDouble() : fallback;
}

inline std::string stringOr(const tinygltf::Value& value, const std::string& fallback)
{
    return value.IsString() ? value.Get<std::string>() : fallback;
}

// Element i of an array, or none.
inline const tinygltf::Value& element(const tinygltf::Value& array, std::size_t i)
{
    static const tinygltf::Value none;
    return array.IsArray() && i < array.ArrayLen() ? array.Get(static_cast<int>(i)) : none;
}

inline const tinygltf::Value* extension(const tinygltf::ExtensionMap& extensions, const std::string& name)
{
    const auto found = extensions.find(name);
    return found != extensions.end() && found->second.IsObject() ? &found->second : nullptr;
}

} // namespace gltf
