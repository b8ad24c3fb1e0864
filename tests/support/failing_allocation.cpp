// An operator new that fails on request, to test memory that runs out.
#include "failing_allocation.h"

#include <cstdlib>
#include <new>

long allocations_until_failure = -1;
long allocations_made = 0;

// As the standard operator new: where there is no memory, the new handler
// is called, and without one std::bad_alloc thrown.
void* operator new(size_t size)
{
    for (;;) {
        bool failing = allocations_until_failure == 0;
        if (allocations_until_failure > 0)
            --allocations_until_failure;
        if (void* memory = failing ? nullptr : std::malloc(size == 0 ? 1 : size)) {
            ++allocations_made;
            return memory;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

// The array forms through the same, as the standard's do: a sanitizer's
// runtime puts its own in their place otherwise.
void* operator new[](size_t size)
{
    return operator new(size);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}
