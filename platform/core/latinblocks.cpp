// The byte-by-byte form of the block images and the choice between it and the shuffled one.
#include "platform/core/latinblocks.h"

#include <array>
#include <cstring>

namespace platform {

namespace {

// Each byte below 0x80 (then followed by a byte of no account) and from 0xA0 on, as the two bytes
// its UTF-8 image starts with.
constexpr std::array<std::array<char, 2>, 256> kTwoByteImages = [] {
    std::array<std::array<char, 2>, 256> images{};
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80)
            images[std::size_t(b)] = {char(b), 0};
        else if (b >= 0xA0)
            images[std::size_t(b)] = {char(0xC0 | (b >> 6)), char(0x80 | (b & 0x3F))};
    }
    return images;
}();

}  // namespace

char* writeLatinBlock(const unsigned char* in, char* out)
{
    // Where each image goes follows from the bytes before it, without a branch on each byte.
    for (int k = 0; k < 16; ++k) {
        std::memcpy(out, kTwoByteImages[in[k]].data(), 2);
        out += 1 + (in[k] >> 7);
    }
    return out;
}

LatinBlockWriter latinBlockWriter()
{
#if defined(__x86_64__) || defined(__i386__)
    // Every x86 build compiles the shuffled form for SSSE3.
    if (__builtin_cpu_supports("ssse3"))
        return writeLatinBlockShuffled;
#endif
    return writeLatinBlock;
}

}  // namespace platform
