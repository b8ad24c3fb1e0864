#include "failing_allocation.h"

#include <cstdlib>
#include <new>

long allocations_until_failure = -1;
long allocations_made = 0;

void* operator new(size_t size)
{
    if (allocations_until_failure == 0)
        throw std::bad_alloc();
    if (allocations_until_failure > 0)
        --allocations_until_failure;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        ++allocations_made;
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}
