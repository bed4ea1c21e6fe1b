// Large blocks are handed out with their pages mapped in, and are not passed on to forked children.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <cstring>
#include <sys/mman.h>
#include <sys/wait.h>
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

TEST(LargeBlocks, AreNotPassedOnToAForkedChild)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator is used";
#endif
    const std::size_t largeSize = std::size_t(16) << 20;
    const std::unique_ptr<char[]> large(new char[largeSize]);
    const std::unique_ptr<char[]> small(new char[4096]);
    std::memset(large.get(), 'L', largeSize);
    std::memset(small.get(), 's', 4096);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child: the small block is there as it was, the large one is not mapped at all.
        unsigned char state = 0;
        const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        void* const inside = reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(large.get()) + page) & ~(page - 1));
        const bool largeGone = mincore(inside, 1, &state) != 0 && errno == ENOMEM;
        _exit(small[4095] == 's' && largeGone ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent's block is untouched by the fork.
    EXPECT_EQ(large[0], 'L');
    EXPECT_EQ(large[largeSize - 1], 'L');
}
