#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pellmora::crypto {

// Overwrites memory with zeros in a way the optimiser may not remove.
void wipe(void* data, std::size_t size);
void wipe(std::string& text);

// Whether two secrets (keys) are equal, in a time that does not tell where they differ.
bool equalSecrets(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// Overwrites `bytes` of the calling thread's stack below the caller's frame: the dead
// frames where a finished computation left keys and passphrases behind.
void burnStack(std::size_t bytes = 64 * 1024);

// One page of its own for a key: locked into memory where the system allows (never
// written to swap), left out of core dumps, wiped and returned when dropped.
class LockedKeyBuffer {
public:
    static constexpr std::size_t capacity = 64;

    LockedKeyBuffer();
    ~LockedKeyBuffer();
    LockedKeyBuffer(const LockedKeyBuffer&) = delete;
    LockedKeyBuffer& operator=(const LockedKeyBuffer&) = delete;

    std::uint8_t* data() { return page_; }
    const std::uint8_t* data() const { return page_; }
    // Whether the page is locked into memory (the user's limit may refuse it).
    bool locked() const { return locked_; }

private:
    std::uint8_t* page_;
    bool locked_ = false;
};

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
// Text that holds secrets (JSON with passwords in it), wiped when dropped.
using SecretText = std::basic_string<char, std::char_traits<char>, ZeroingAllocator<char>>;

} // namespace pellmora::crypto
