// The block images agree with the conversion of the same bytes, in both forms.
#include "platform/core/cp1252.h"
#include "platform/core/latinblocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The SSSE3 form is appended after the plain one, so back() is the form the last test expects to
// be chosen.
std::vector<platform::LatinBlockWriter> writers()
{
    std::vector<platform::LatinBlockWriter> all{platform::writeLatinBlock};
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("ssse3"))
        all.push_back(platform::writeLatinBlockShuffled);
#endif
    return all;
}

}  // namespace

TEST(LatinBlocks, WriteWhatTheConversionWrites)
{
    // Every byte the blocks may hold, in every place; every mask of high bytes in either half; and
    // random blocks.
    std::vector<std::string> blocks;
    for (int b = 0; b < 256; ++b)
        if (b < 0x80 || b >= 0xA0)
            for (int at = 0; at < 16; ++at) {
                std::string block(16, 'a');
                block[std::size_t(at)] = char(b);
                blocks.push_back(block);
            }
    // 257 is 0x0101, so both halves carry the same pattern: 5 * 257 is 0x0505. The 256 steps end
    // at 0xFFFF.
    for (int mask = 0; mask < 65536; mask += 257) {
        std::string block;
        // At k = 15 the high byte is 0xFA and the low one '?', so both stay in their ranges.
        for (int k = 0; k < 16; ++k)
            block += (mask >> k) & 1 ? char(0xA0 + 6 * k) : char('0' + k);
        blocks.push_back(block);
    }
    std::mt19937 random(1252);
    // Draws 0 to 223. From 128 on, 32 is added, giving 160 to 255, so 0x80 to 0x9F never occurs.
    std::uniform_int_distribution<int> byte(0, 255 - 32);
    for (int n = 0; n < 2000; ++n) {
        std::string block;
        for (int k = 0; k < 16; ++k) {
            const int b = byte(random);
            block += char(b < 0x80 ? b : b + 32);
        }
        blocks.push_back(block);
    }

    for (const platform::LatinBlockWriter write : writers())
        for (const std::string& block : blocks) {
            // Three bytes for each of the 16; bytes from 0xA0 on need two, so at most 32 are text.
            char expected[48];
            const std::size_t length = platform::cp1252ToUtf8(block.data(), block.size(), expected);
            char out[48];
            const char* const end = write(reinterpret_cast<const unsigned char*>(block.data()), out);
            // Only the bytes before the returned end are compared; what lies behind it is not
            // judged.
            ASSERT_EQ(std::string(out, std::size_t(end - out)), std::string(expected, length));
        }
}

TEST(LatinBlocks, TheChosenFormIsOneOfThem)
{
    const std::vector<platform::LatinBlockWriter> all = writers();
    EXPECT_EQ(platform::latinBlockWriter(), all.back());
}
