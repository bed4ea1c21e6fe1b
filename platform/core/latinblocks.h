// UTF-8 images of sixteen 1252 bytes at a time, for blocks whose bytes are all below 0x80 or from
// 0xA0 on: their images are one or two bytes, the second byte fixed by the first.
#pragma once

namespace platform {

// Writes the images of the 16 bytes at in, none of them 0x80-0x9F, to out (room for 32 bytes,
// all of which may be written) and returns the end of what belongs to them.
using LatinBlockWriter = char* (*)(const unsigned char* in, char* out);

// Byte by byte, on every processor.
char* writeLatinBlock(const unsigned char* in, char* out);
// With the byte shuffle of SSSE3: only on a processor that has it.
char* writeLatinBlockShuffled(const unsigned char* in, char* out);
// The fastest of them this processor runs.
LatinBlockWriter latinBlockWriter();

}  // namespace platform
