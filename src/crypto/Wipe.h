#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pellmora::crypto {

// Overwrites memory with zeros in a way the optimiser may not remove.
void wipe(void* data, std::size_t size);
void wipe(std::string& text);

// An allocator that wipes every block before handing it back, including the old block
// when a vector grows, so no copy of a secret is left in freed memory.
template <class T> struct ZeroingAllocator {
    using value_type = T;

    ZeroingAllocator() noexcept = default;
    template <class U> ZeroingAllocator(const ZeroingAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return std::allocator<T>{}.allocate(count); }
    void deallocate(T* pointer, std::size_t count) noexcept {
        wipe(pointer, count * sizeof(T));
        std::allocator<T>{}.deallocate(pointer, count);
    }
    template <class U> bool operator==(const ZeroingAllocator<U>&) const noexcept { return true; }
};

// Keys and decrypted bytes: wiped when dropped.
using SecretBytes = std::vector<std::uint8_t, ZeroingAllocator<std::uint8_t>>;

} // namespace pellmora::crypto
