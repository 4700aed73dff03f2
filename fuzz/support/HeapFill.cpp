/*
 * Hooks the sanitizer's allocator so that, while WithHeapFilled runs its body, new blocks of up to
 * kMaxFilled bytes start out holding the chosen byte.
 */
#include "fuzz/support/HeapFill.h"

#include <sanitizer/allocator_interface.h>

#include <cstring>

namespace fuzzsupport {
namespace {

bool active = false;
unsigned char pattern = 0;

void OnMalloc(const volatile void* block, std::size_t size) {
  if (active && block && size <= kMaxFilled) std::memset(const_cast<void*>(block), pattern, size);
}
void OnFree(const volatile void*) {}

// Installed before main, once.
const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;

}  // namespace

void WithHeapFilled(unsigned char fill, const std::function<void()>& body) {
  (void)installed;
  pattern = fill;
  active = true;
  // The destructor clears the flag even when body throws, so later allocations stay unfilled.
  struct Off {
    ~Off() { active = false; }
  } off;
  body();
}

}  // namespace fuzzsupport
