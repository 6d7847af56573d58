// Test-only replacement of the global allocation operators that fails one chosen allocation.
#include "tests/support/failing_allocation.hpp"

#include <cstddef>
#include <cstdlib>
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

void* allocateAligned(std::size_t bytes, std::align_val_t alignment) {
  if (chosenToFail()) throw std::bad_alloc();
  void* block = nullptr;
  if (::posix_memalign(&block, static_cast<std::size_t>(alignment), bytes == 0 ? 1 : bytes) != 0) {
    throw std::bad_alloc();
  }
  return block;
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
  std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
