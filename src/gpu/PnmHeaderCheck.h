#pragma once

#include <climits>
#include <cstddef>

// stb_image 2.27 reads the width, height and largest value of a binary PGM/PPM header into an
// int digit by digit without a bound, so a long run of digits overflows a signed int (undefined
// behaviour) before the image is refused as too large. This reads the header as the decoder does
// and says whether each number fits; files that are not binary PGM/PPM pass.
inline bool pnmHeaderNumbersFit(const unsigned char* bytes, std::size_t size)
{
    if (size < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6'))
        return true;
    std::size_t i = 2;
    auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    for (int number = 0; number < 3; ++number) {
        // Whitespace and '#' comments up to the end of their line come before each number.
        for (;;) {
            while (i < size && isSpace(bytes[i]))
                ++i;
            if (i >= size || bytes[i] != '#')
                break;
            while (i < size && bytes[i] != '\n' && bytes[i] != '\r')
                ++i;
        }
        long long value = 0;
        for (; i < size && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
            value = value * 10 + (bytes[i] - '0');
            if (value > INT_MAX)
                return false;
        }
    }
    return true;
}
