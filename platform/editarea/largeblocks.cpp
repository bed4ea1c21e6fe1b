// Large blocks come with their pages already mapped in, by several threads at once.
//
// The edit area's text buffers are blocks of up to a few hundred megabytes that Scintilla fills
// with zeros the moment it has them. Filled on one thread, every 4 KiB page of such a block costs
// a page fault taken one after the other, and for a text of 100 MB that is most of the time an
// opening takes before the first character can go in. The kernel maps the pages of one block on
// several processors at the same time, so the global allocation function maps a large block in
// with a few threads before it hands it out; the zeros Scintilla then writes go to memory that is
// there. Smaller blocks are allocated as before. Sanitizer builds keep their own allocator.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

// Blocks from this size on are mapped in ahead; below it the threads would cost more than they save.
constexpr std::size_t kLargeBlock = std::size_t(16) << 20;
// Each thread maps at least this much.
constexpr std::size_t kSliceBytes = std::size_t(8) << 20;
constexpr unsigned kMaxThreads = 4;

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif

void mapIn(char* from, char* to)
{
    if (from >= to)
        return;
    if (madvise(from, std::size_t(to - from), MADV_POPULATE_WRITE) == 0)
        return;
    // An older kernel: one write a page does the same. The block's content is not yet anyone's.
    static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    for (volatile char* p = from; p < to; p += page)
        *p = 0;
}

void mapInParallel(void* block, std::size_t size)
{
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    char* const begin = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1));
    char* const end = static_cast<char*>(block) + size;
    if (begin >= end)
        return;
    const std::size_t bytes = std::size_t(end - begin);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto threads = unsigned(std::clamp<std::size_t>(bytes / kSliceBytes, 1, std::min(kMaxThreads, cores)));
    const std::size_t slice = (bytes / threads + page - 1) & ~std::size_t(page - 1);
    std::thread helpers[kMaxThreads - 1];
    unsigned started = 0;
    char* from = begin;
    try {
        for (; started + 1 < threads; ++started, from += slice)
            helpers[started] = std::thread(mapIn, from, from + slice);
    } catch (const std::system_error&) {
        // No thread to be had: this one maps the rest.
    }
    mapIn(from, end);
    for (unsigned k = 0; k < started; ++k)
        helpers[k].join();
}

}  // namespace

void* operator new(std::size_t size)
{
    for (;;) {
        if (void* block = std::malloc(size == 0 ? 1 : size)) {
            if (size >= kLargeBlock)
                mapInParallel(block, size);
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

#endif
