#pragma once

#include <GL/glew.h>

#include <utility>

// Which kind of GL object a name belongs to, and so which call deletes it.
enum class GlKind { Buffer, VertexArray, Texture };

// Deletes one name of that kind; nothing for 0. Needs the context the name was made in.
void deleteGlName(GlKind kind, GLuint name);

// Owns one GL name and deletes it when it goes. Not copyable: two owners of one name would
// delete it twice, the second time perhaps a newer object that got the name back. A move hands
// the name over and leaves 0 behind, which deletes nothing. Reads as its name where GL wants one.
template <GlKind Kind>
class GlObject {
public:
    GlObject() = default;
    explicit GlObject(GLuint name) noexcept
        : name(name)
    {
    }
    ~GlObject() { deleteGlName(Kind, name); }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    GlObject(GlObject&& other) noexcept
        : name(std::exchange(other.name, 0u))
    {
    }
    GlObject& operator=(GlObject&& other) noexcept
    {
        if (this != &other) {
            deleteGlName(Kind, name);
            name = std::exchange(other.name, 0u);
        }
        return *this;
    }

    // A new object of this kind, made with glCreate* so it exists before its first bind.
    static GlObject create();

    GLuint get() const noexcept { return name; }
    operator GLuint() const noexcept { return name; }
    // Deletes the object now; the owner holds 0 after.
    void reset() noexcept
    {
        deleteGlName(Kind, name);
        name = 0;
    }

private:
    GLuint name = 0;
};

using GlBuffer = GlObject<GlKind::Buffer>;
using GlVertexArray = GlObject<GlKind::VertexArray>;
// 2D textures: the only kind the owners make.
using GlTexture = GlObject<GlKind::Texture>;

template <>
GlBuffer GlBuffer::create();
template <>
GlVertexArray GlVertexArray::create();
template <>
GlTexture GlTexture::create();
