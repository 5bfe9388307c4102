// This program's operator new and delete: plain malloc, counted on the thread that asks, so a
// benchmark can show that its measured loop allocates nothing.
#include "tests/support/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Both are per thread, so no locking is needed and other threads' allocations never show up in a
// measurement.
thread_local bool counting = false;
thread_local std::uint64_t allocations = 0;

void* Allocate(std::size_t size, std::align_val_t alignment = std::align_val_t{alignof(std::max_align_t)}) {
    if (counting) {
        // Counted before the memory is asked for, so a request that fails counts too.
        ++allocations;
    }
    const auto align = static_cast<std::size_t>(alignment);
    // malloc(0) may return null, which operator new would take for failure, so at least 1 byte is
    // asked for. aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become (100 +
    // 63) / 64 * 64 = 128.
    return align <= alignof(std::max_align_t) ? std::malloc(size ? size : 1)
                                              : std::aligned_alloc(align, (size + align - 1) / align * align);
}

// Out of line, so the compiler does not see free() paired with a new-expression and warn.
__attribute__((noinline)) void Release(void* memory) noexcept {
    // free takes memory from malloc and aligned_alloc alike, so every delete below can end here.
    std::free(memory);
}

}  // namespace

namespace Testing {

void AllocationCounter::Start() {
    allocations = 0;
    counting = true;
}

std::uint64_t AllocationCounter::Count() {
    return allocations;
}

std::uint64_t AllocationCounter::Stop() {
    // The total is kept until this thread's next Start, so Count still gives it.
    counting = false;
    return allocations;
}

}  // namespace Testing

void* operator new(std::size_t size) {
    if (void* memory = Allocate(size)) {
        return memory;
    }
    throw std::bad_alloc();
}
// Goes through the single-object form, which does the counting, so an array counts once.
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* memory = Allocate(size, alignment)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
// This form reports failure by null, so the result is passed on unchecked.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    Release(memory);
}
void operator delete[](void* memory) noexcept {
    Release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    Release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    Release(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    Release(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    Release(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    Release(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    Release(memory);
}
