// The one translation unit that compiles stb_image_write's encoders, for the program, the asset
// generator, the tests and the benchmarks alike.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
