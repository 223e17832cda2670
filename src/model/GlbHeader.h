#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A binary glTF (GLB) starts with a 12-byte header (magic "glTF", version, total length) and the
// 8-byte header of its JSON chunk (length, "JSON"). Assimp takes both lengths on trust and
// allocates the JSON chunk's before it reads it: a file of a few hundred bytes that claims
// gigabytes would take them.
constexpr std::size_t glbHeadBytes = 20;

// Why a GLB's lengths cannot be right for a file of fileSize bytes whose first bytes are
// `head` (up to glbHeadBytes of them); empty when they can, and for anything that is not a GLB.
std::string glbLengthRefusal(const unsigned char* head, std::size_t headSize, std::uint64_t fileSize);
