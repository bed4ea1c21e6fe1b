// Large blocks are handed out with their pages mapped in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// How many of the pages wholly inside [block, block + size) are in memory.
std::size_t residentPages(const char* block, std::size_t size, std::size_t& pages)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(page - 1);
    pages = (end - begin) / page;
    std::vector<unsigned char> states(pages);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, states.data()) != 0)
        return 0;
    std::size_t resident = 0;
    for (unsigned char state : states)
        resident += state & 1;
    return resident;
}

}  // namespace

TEST(LargeBlocks, ComeWithTheirPagesMappedIn)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator is used";
#endif
    // Sizes at the threshold, of one thread's share and of several, and one not a page multiple.
    for (const std::size_t size : {std::size_t(16) << 20, std::size_t(40) << 20, (std::size_t(100) << 20) + 12345}) {
        // Uninitialised: nothing here touches the block before it is looked at.
        const std::unique_ptr<char[]> block(new char[size]);
        std::size_t pages = 0;
        EXPECT_EQ(residentPages(block.get(), size, pages), pages) << size;
    }
}
