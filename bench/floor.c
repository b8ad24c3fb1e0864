/* The floor of bench/process-bench: what a listing costs at the least. It
 * makes the same opens and reads as vokt, the directory in two reads, and
 * writes as many bytes as vokt writes, in blocks of vokt's buffer size as
 * their share of each library comes due; nothing is checked or formatted.
 * With -c it also makes vokt's two checks of each file: a stat before the
 * open, so that nothing but a regular file is opened, and an fstat after.
 *
 *     floor [-c] BYTES LIBRARY...
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static unsigned char directory[8192];
static char block[65536];

static void write_block(size_t length)
{
    if (write(1, block, length) != (ssize_t)length)
        _exit(1);
}

int main(int argc, char** argv)
{
    int checks = argc > 1 && strcmp(argv[1], "-c") == 0;
    argc -= checks;
    argv += checks;
    if (argc < 3)
        return 2;
    size_t total = strtoul(argv[1], NULL, 10);
    size_t libraries = (size_t)(argc - 2);
    size_t due = 0;
    size_t written = 0;
    memset(block, ' ', sizeof block);
    for (size_t i = 0; i < libraries; ++i) {
        struct stat status;
        if (checks && (stat(argv[i + 2], &status) != 0 || !S_ISREG(status.st_mode)))
            return 1;
        int file = open(argv[i + 2], O_RDONLY);
        if (file < 0)
            return 1;
        if (checks && (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)))
            return 1;
        if (read(file, directory, 32) != 32)
            return 1;
        size_t entries = (size_t)(directory[14] | directory[15] << 8) * 4;
        if (entries > 256 || entries == 0)
            return 1;
        if (read(file, directory + 32, (entries - 1) * 32) < 0)
            return 1;
        close(file);
        due = total * (i + 1) / libraries;
        while (due - written >= sizeof block) {
            write_block(sizeof block);
            written += sizeof block;
        }
    }
    write_block(total - written);
    return 0;
}
