/* Blocks of a 4-byte header (the block's size, header included, with bit
 * 0 set while it is in use) taken first fit, free neighbours joined as
 * they are passed; a free block at the top gives its room back. */
#include "heap.h"

#include <stdint.h>

enum { in_use = 1, header_size = 4 };
/* The largest block: more than this cannot be had in a segment of 64 KB. */
enum { largest_block = 0xFFF0 };

static char* heap_start;
static char* heap_limit;
static char* heap_top;

static uint32_t* header_at(char* p)
{
    return (uint32_t*)p;
}

void heap_init(char* start, char* limit)
{
    heap_start = start;
    heap_limit = limit;
    heap_top = start;
}

void* heap_take(size_t size)
{
    if (size > largest_block)
        return NULL;
    uint32_t wanted = (uint32_t)((size + header_size + 3) & ~(size_t)3);
    for (char* p = heap_start; p < heap_top; p += *header_at(p) & ~in_use) {
        uint32_t* header = header_at(p);
        if (*header & in_use)
            continue;
        while (p + *header < heap_top && !(*header_at(p + *header) & in_use))
            *header += *header_at(p + *header);
        if (p + *header == heap_top) {
            heap_top = p;
            break;
        }
        if (*header >= wanted) {
            if (*header - wanted >= 2 * header_size) {
                *header_at(p + wanted) = *header - wanted;
                *header = wanted;
            }
            *header |= in_use;
            return p + header_size;
        }
    }
    if (heap_top > heap_limit || (uint32_t)(heap_limit - heap_top) < wanted)
        return NULL;
    char* p = heap_top;
    *header_at(p) = wanted | in_use;
    heap_top += wanted;
    return p + header_size;
}

void heap_give(void* memory)
{
    if (memory != NULL)
        *header_at((char*)memory - header_size) &= ~(uint32_t)in_use;
}

void* heap_take_zeroed(size_t count, size_t size)
{
    if (size != 0 && count > largest_block / size)
        return NULL;
    char* memory = heap_take(count * size);
    if (memory != NULL)
        for (size_t i = 0; i < count * size; ++i)
            memory[i] = 0;
    return memory;
}
