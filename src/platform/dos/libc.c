/* The few C functions that vokt calls on DOS, and what DOS gives it: the
 * command tail, the top of its memory, the drive to leave current. */
#include <stddef.h>
#include <stdint.h>

/* Filled by start.S before anything else runs. */
char dos_command_tail[128];
uint32_t dos_memory_top;
uint16_t dos_psp;
/* The drive that was current at the start, 0 = A; made current again
 * however the run ends. */
uint8_t dos_start_drive;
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

/* The errors that the system layer reports, as strerror tells them. */
char* strerror(int error)
{
    switch (error) {
    case 5:
        return "Permission denied";
    case 9:
        return "Bad file descriptor";
    case 28:
        return "No space left on device";
    default:
        return "Input/output error";
    }
}

/* The heap lies between .bss and the stack: blocks of a 4-byte header
 * (the block's size, header included, with bit 0 set while it is in use)
 * taken first fit, free neighbours joined as they are passed. */
extern char __bss_end[];
enum { stack_size = 4 * 1024, in_use = 1 };
static char* heap_top;

static uint32_t* header_at(char* p)
{
    return (uint32_t*)p;
}

void* malloc(size_t size)
{
    char* start = __bss_end;
    char* limit = (char*)(uintptr_t)(dos_memory_top - stack_size);
    if (heap_top == NULL)
        heap_top = start;
    if (size > 0xFFF0)
        return NULL;
    uint32_t wanted = (uint32_t)((size + 4 + 3) & ~(size_t)3);
    for (char* p = start; p < heap_top; p += *header_at(p) & ~in_use) {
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
            if (*header - wanted >= 8) {
                *header_at(p + wanted) = *header - wanted;
                *header = wanted;
            }
            *header |= in_use;
            return p + 4;
        }
    }
    if (heap_top > limit || (uint32_t)(limit - heap_top) < wanted)
        return NULL;
    char* p = heap_top;
    *header_at(p) = wanted | in_use;
    heap_top += wanted;
    return p + 4;
}

void free(void* memory)
{
    if (memory != NULL)
        *header_at((char*)memory - 4) &= ~(uint32_t)in_use;
}

void* calloc(size_t count, size_t size)
{
    if (size != 0 && count > 0xFFF0 / size)
        return NULL;
    void* memory = malloc(count * size);
    if (memory != NULL)
        memset(memory, 0, count * size);
    return memory;
}

/* Ends the process through DOS, with the user's drive current again. DOS
 * keeps the status's low byte. */
_Noreturn void exit(int status)
{
    uint16_t ax = 0x0E00;
    uint16_t dx = dos_start_drive;
    __asm__ volatile("int $0x21" : "+a"(ax) : "d"(dx) : "memory", "cc");
    ax = (uint16_t)(0x4C00 | (status & 0xFF));
    __asm__ volatile("int $0x21" : : "a"(ax) : "memory");
    for (;;) {
    }
}

_Noreturn void abort(void)
{
    exit(255);
}

int __cxa_atexit(void (*destructor)(void*), void* object, void* handle)
{
    (void)destructor;
    (void)object;
    (void)handle;
    return 0;
}
