#pragma once

#include <cstddef>

// stb_image 2.27 (Debian's libstb) builds each JPEG huffman table into arrays of 257 entries
// without checking the code count the file declares, so a table declaring more than 256 codes
// makes it write past them before it rejects the file. This walks the file's marker segments
// as the decoder does and says whether every table fits; files that are not JPEG pass.
inline bool jpegHuffmanTablesFit(const unsigned char* bytes, std::size_t size)
{
    // Bytes past the end read as 0, as the decoder's reader does.
    auto at = [bytes, size](std::size_t i) -> unsigned { return i < size ? bytes[i] : 0u; };
    // The start marker, after any number of 0xFF fill bytes, as the decoder accepts it.
    std::size_t i = 1;
    while (i < size && bytes[i] == 0xFF)
        ++i;
    if (size < 2 || bytes[0] != 0xFF || i >= size || bytes[i] != 0xD8)
        return true;
    ++i;
    while (i + 1 < size) {
        const unsigned marker = bytes[i + 1];
        if (bytes[i] != 0xFF || marker == 0xFF) { // entropy-coded data or fill bytes
            ++i;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2; // stuffed byte, TEM, SOI, RSTn: no length
            continue;
        }
        if (marker == 0xD9)
            return true;
        const std::size_t length = (at(i + 2) << 8) | at(i + 3);
        if (marker == 0xC4) {
            // Tables follow one another until the declared length is used up.
            long remaining = static_cast<long>(length) - 2;
            std::size_t p = i + 4;
            while (remaining > 0) {
                unsigned codes = 0;
                for (std::size_t k = 1; k <= 16; ++k)
                    codes += at(p + k);
                if (codes > 256)
                    return false;
                p += 17 + codes;
                remaining -= 17 + static_cast<long>(codes);
            }
        }
        i += 2 + length;
    }
    return true;
}
