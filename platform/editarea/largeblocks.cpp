// Large blocks are mappings of their own: mapped in by several threads at once, and left out of
// the copies of the process that fork makes.
//
// The edit area's text buffers are blocks of up to a few hundred megabytes that Scintilla fills
// with zeros the moment it has them. Filled on one thread, every 4 KiB page of such a block costs
// a page fault taken one after the other, and for a text of 100 MB that is most of the time an
// opening takes before the first character can go in. The kernel maps the pages of one block on
// several processors at the same time, so the global allocation function maps a large block in
// with a few threads before it hands it out.
//
// A fork (the session bus's start, a tool being started) marks every page of the process
// copy-on-write, so that the next write to each page of such a block faults again. A child never
// touches the text before it runs its program, so large blocks are not passed on to it.
//
// Smaller blocks are malloc's as before, and sanitizer builds keep their own allocator.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

// Blocks from this size on are mappings of their own; below it the threads would cost more than
// they save.
constexpr std::size_t kLargeBlock = std::size_t(16) << 20;
// Each thread maps at least this much.
constexpr std::size_t kSliceBytes = std::size_t(8) << 20;
constexpr unsigned kMaxThreads = 4;

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif

std::size_t pageSize()
{
    static const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    return page;
}

void mapIn(char* from, char* to)
{
    if (from >= to)
        return;
    if (madvise(from, std::size_t(to - from), MADV_POPULATE_WRITE) == 0)
        return;
    // An older kernel: one write a page does the same. The block's content is not yet anyone's.
    for (volatile char* p = from; p < to; p += pageSize())
        *p = 0;
}

void mapInParallel(char* block, std::size_t size)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto threads = unsigned(std::clamp<std::size_t>(size / kSliceBytes, 1, std::min(kMaxThreads, cores)));
    const std::size_t slice = (size / threads + pageSize() - 1) & ~(pageSize() - 1);
    std::thread helpers[kMaxThreads - 1];
    unsigned started = 0;
    char* from = block;
    try {
        for (; started + 1 < threads; ++started, from += slice)
            helpers[started] = std::thread(mapIn, from, from + slice);
    } catch (const std::system_error&) {
        // No thread to be had: this one maps the rest.
    }
    mapIn(from, block + size);
    for (unsigned k = 0; k < started; ++k)
        helpers[k].join();
}

// The large blocks handed out, so that the release function can tell them from malloc's. A block
// asked for while every slot is taken comes from malloc.
struct LargeBlock {
    std::atomic<bool> taken{false};
    std::atomic<void*> start{nullptr};
    std::size_t length = 0;
};
constexpr int kSlots = 64;
LargeBlock largeBlocks[kSlots];
std::atomic<int> liveLargeBlocks{0};
// Slots from here on have never been taken: the release function looks no further.
std::atomic<int> slotsUsed{0};

void* newLargeBlock(std::size_t size)
{
    const std::size_t length = (size + pageSize() - 1) & ~(pageSize() - 1);
    for (int k = 0; k < kSlots; ++k) {
        LargeBlock& slot = largeBlocks[k];
        if (slot.taken.exchange(true, std::memory_order_acquire))
            continue;
        int used = slotsUsed.load(std::memory_order_relaxed);
        while (used <= k && !slotsUsed.compare_exchange_weak(used, k + 1, std::memory_order_relaxed)) {
        }
        void* const block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            slot.taken.store(false, std::memory_order_release);
            return nullptr;
        }
        madvise(block, length, MADV_DONTFORK);
        mapInParallel(static_cast<char*>(block), length);
        slot.length = length;
        liveLargeBlocks.fetch_add(1, std::memory_order_relaxed);
        slot.start.store(block, std::memory_order_release);
        return block;
    }
    return nullptr;
}

bool deleteLargeBlock(void* block)
{
    const int used = slotsUsed.load(std::memory_order_relaxed);
    for (int k = 0; k < used; ++k) {
        LargeBlock& slot = largeBlocks[k];
        if (slot.start.load(std::memory_order_acquire) != block)
            continue;
        const std::size_t length = slot.length;
        slot.start.store(nullptr, std::memory_order_relaxed);
        liveLargeBlocks.fetch_sub(1, std::memory_order_relaxed);
        slot.taken.store(false, std::memory_order_release);
        munmap(block, length);
        return true;
    }
    return false;
}

}  // namespace

void* operator new(std::size_t size)
{
    if (size >= kLargeBlock)
        if (void* block = newLargeBlock(size))
            return block;
    for (;;) {
        if (void* block = std::malloc(size == 0 ? 1 : size))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// The library's other release functions (for arrays, nothrow) come here.
void operator delete(void* block) noexcept
{
    if (block && liveLargeBlocks.load(std::memory_order_relaxed) > 0 && deleteLargeBlock(block))
        return;
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}

#endif
