/* The heap of VOKT.EXE: blocks in one region of the data segment. Plain C,
 * so that the host's tests can build it over a region of their own. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The region from start to limit; the heap is empty. */
void heap_init(char* start, char* limit);
/* A block of size bytes, aligned to 4, or NULL when none is free. */
void* heap_take(size_t size);
/* Gives a block back; NULL is nothing. */
void heap_give(void* memory);
/* A zero-filled block of count * size bytes, or NULL, also when the
 * product does not fit. */
void* heap_take_zeroed(size_t count, size_t size);

#ifdef __cplusplus
}
#endif
