// The one translation unit of the program that compiles stb_image's decoder.
//
// Its allocations are zero-filled: a JPEG may use a huffman table that no table segment ever
// defined, and the decoder would then read the table's uninitialised memory (finding symbol
// indices far outside the table). A zeroed table decodes every code as symbol 0 instead, which
// stays inside the table and turns such a file into a plain, if wrong, picture.
#include <cstdlib>

#define STBI_MALLOC(size) std::calloc(1, (size))
#define STBI_REALLOC(pointer, newSize) std::realloc((pointer), (newSize))
#define STBI_FREE(pointer) std::free(pointer)
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
