/* The few C functions that vokt calls on DOS, and what DOS gives it: the
 * command tail, the top of its memory, the PSP. */
#include <stddef.h>
#include <stdint.h>

#include "heap.h"
#include "psp.h"

/* Filled by start.S before anything else runs. */
char dos_command_tail[DOS_TAIL_SIZE];
uint32_t dos_memory_top;
uint16_t dos_psp;
void* __dso_handle;

void* memcpy(void* to, const void* from, size_t count)
{
    unsigned char* t = to;
    const unsigned char* f = from;
    while (count-- > 0)
        *t++ = *f++;
    return to;
}

void* memmove(void* to, const void* from, size_t count)
{
    unsigned char* t = to;
    const unsigned char* f = from;
    if (t < f) {
        while (count-- > 0)
            *t++ = *f++;
    } else {
        while (count-- > 0)
            t[count] = f[count];
    }
    return to;
}

void* memset(void* to, int byte, size_t count)
{
    unsigned char* t = to;
    while (count-- > 0)
        *t++ = (unsigned char)byte;
    return to;
}

int memcmp(const void* a, const void* b, size_t count)
{
    const unsigned char* x = a;
    const unsigned char* y = b;
    for (size_t i = 0; i < count; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

void* memchr(const void* bytes, int byte, size_t count)
{
    const unsigned char* b = bytes;
    for (size_t i = 0; i < count; ++i)
        if (b[i] == (unsigned char)byte)
            return (void*)(b + i);
    return NULL;
}

size_t strlen(const char* text)
{
    size_t length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

char* strchr(const char* text, int c)
{
    for (;; ++text) {
        if (*text == (char)c)
            return (char*)text;
        if (*text == '\0')
            return NULL;
    }
}

/* The heap, in heap.c, lies between .bss and the stack, whose size the
 * linker script gives (the address of __stack_size is its value). */
extern char __bss_end[];
extern char __stack_size[];

static void heap_ready(void)
{
    static int ready;
    if (!ready) {
        heap_init(__bss_end, (char*)(uintptr_t)(dos_memory_top - (uintptr_t)__stack_size));
        ready = 1;
    }
}

void* malloc(size_t size)
{
    heap_ready();
    return heap_take(size);
}

void free(void* memory)
{
    heap_give(memory);
}

void* calloc(size_t count, size_t size)
{
    heap_ready();
    return heap_take_zeroed(count, size);
}

/* Ends the process through DOS, which keeps the status's low byte; the
 * start-up's way back makes the user's drive current again. */
_Noreturn void exit(int status)
{
    uint16_t ax = (uint16_t)(0x4C00 | (status & 0xFF));
    __asm__ volatile("int $0x21" : : "a"(ax) : "memory");
    for (;;) {
    }
}

_Noreturn void abort(void)
{
    exit(255);
}

/* Destructors of statics are never run: every run ends in exit, which
 * hands all memory back to DOS, and no destructor writes anything. */
int __cxa_atexit(void (*destructor)(void*), void* object, void* handle)
{
    (void)destructor;
    (void)object;
    (void)handle;
    return 0;
}
