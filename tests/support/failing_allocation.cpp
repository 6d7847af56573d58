// Test-only replacement of the global allocation operators that fails one chosen allocation.
#include "tests/support/failing_allocation.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool counting = false;
std::uint64_t counted = 0;
std::uint64_t failing = 0;

bool chosenToFail() {
  if (!counting) return false;
  ++counted;
  return counted == failing;
}

// The chosen allocation throws at once, as the standard operator new does at exhaustion when
// no new-handler is installed.
void* allocate(std::size_t bytes) {
  if (chosenToFail()) throw std::bad_alloc();
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// Aligned blocks are carved from a larger malloc block, whose address is kept just before the
// aligned one: the C libraries have no aligned allocation in common that free() takes back.
void* allocateAligned(std::size_t bytes, std::align_val_t alignment) {
  if (chosenToFail()) throw std::bad_alloc();
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t extra = align - 1 + sizeof(void*);
  if (bytes > SIZE_MAX - extra) throw std::bad_alloc();
  void* const whole = std::malloc(bytes + extra);
  if (whole == nullptr) throw std::bad_alloc();
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(whole) + sizeof(void*);
  char* const block = static_cast<char*>(whole) + sizeof(void*) + (align - first % align) % align;
  std::memcpy(block - sizeof(void*), &whole, sizeof(void*));
  return block;
}

void releaseAligned(void* block) noexcept {
  if (block == nullptr) return;
  void* whole = nullptr;
  std::memcpy(&whole, static_cast<char*>(block) - sizeof(void*), sizeof(void*));
  std::free(whole);
}

}  // namespace

namespace plimbench::testing {

void failAllocationNumber(std::uint64_t number) {
  counted = 0;
  failing = number;
  counting = true;
}

std::uint64_t allocationsCounted() {
  return counted;
}

}  // namespace plimbench::testing

// The runtime's nothrow forms call the throwing ones and turn the exception into nullptr, so
// replacing these covers every form of operator new.
void* operator new(std::size_t bytes) {
  return allocate(bytes);
}
void* operator new[](std::size_t bytes) {
  return allocate(bytes);
}
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return allocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return allocateAligned(bytes, alignment);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  releaseAligned(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  releaseAligned(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  releaseAligned(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  releaseAligned(block);
}
