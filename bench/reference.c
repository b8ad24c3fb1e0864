/* The yardstick of bench/process-bench: a plain C program that writes the
 * same bytes as vokt for libraries named by their exact file names. It
 * reads each directory in two reads, checks it and its CRC with a byte
 * table, and lists it with a table of digit pairs into one output buffer;
 * each day number's date text is computed once. A library that fails to
 * load gets vokt's messages and ends the run with status 1; one whose
 * active members end past the file gets its line on standard error. Names
 * are shown as C strings, as printf's %s shows them. Nothing more: no name
 * completion, wildcards or lookup without regard to case. */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

/* One library's directory at a time, as 32-byte entries with entry 0 for the directory itself:
   status at byte 0, name at 1, type at 9, index at 12, length in sectors at 14, dates at 18 and
   20, times at 22 and 24, pad count at 26. 8192 bytes hold 256 entries, the limit main enforces
   before its second read. */
static unsigned char directory[8192];
static char out[65536];
static size_t used;
static uint16_t crc_table[256];
static char date_text[65536][12];
/* Zero marks a day whose text is not computed yet; a finished text has 11 or 12 bytes, so the two
   can't be confused. */
static unsigned char date_length[65536];
static const char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

static void flush(void)
{
    if (used > 0 && write(1, out, used) < 0)
        _exit(1);
    used = 0;
}

/* Gathers output and writes only when the next piece would not fit. One piece must not exceed the
   whole buffer, since a flush makes no more room than that. */
static void put(const char* text, size_t length)
{
    if (used + length > sizeof out)
        flush();
    memcpy(out + used, text, length);
    used += length;
}

static void put_text(const char* text)
{
    put(text, strlen(text));
}

/* An unsigned number right-aligned in `width` columns, or left-aligned. */
static void put_number(unsigned long value, int width, int left)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    /* Digits are laid down from the end, two per division: 1234 stores "34", leaves 12, then
       stores "12". A last value below 10 takes one digit, so no leading zero appears. */
    while (value >= 100) {
        p -= 2;
        memcpy(p, pairs + value % 100 * 2, 2);
        value /= 100;
    }
    if (value >= 10) {
        p -= 2;
        memcpy(p, pairs + value * 2, 2);
    } else {
        *--p = (char)('0' + value);
    }
    int length = (int)(end - p);
    char blanks[32];
    int pad = width > length ? width - length : 0;
    memset(blanks, ' ', (size_t)pad);
    if (!left)
        put(blanks, (size_t)pad);
    put(p, (size_t)length);
    if (left)
        put(blanks, (size_t)pad);
}

/* A message with one %s in it. */
static void put_message(const char* format, const char* name)
{
    /* The format must contain %s, because the result of strstr is used unchecked. */
    const char* at = strstr(format, "%s");
    put(format, (size_t)(at - format));
    put_text(name);
    put_text(at + 2);
}

static void put_padded(const char* text, int width)
{
    int length = (int)strlen(text);
    put(text, (size_t)length);
    if (width > length)
        put("            ", (size_t)(width - length));
}

/* Two bytes, low one first: 0x34 0x12 gives 0x1234. */
static unsigned word(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8;
}

static int is_leap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

static void put_date(unsigned day)
{
    if (date_length[day] == 0) {
        static const int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int year = 1977, month = 1;
        long left = day;
        if (left == 0) {
            month = 12;
            left = 31;
        } else {
            /* Day 1 is 1 January 1978, and `left` counts from 1, so the comparison is strictly
               greater: day 365 stays 12/31/78. Day 400 leaves 35 in 1979, then 4 after January,
               giving 02/04/79. */
            for (year = 1978; left > 365 + is_leap(year); ++year)
                left -= 365 + is_leap(year);
            while (left > lengths[month] + (month == 2 && is_leap(year)))
                left -= lengths[month] + (month == 2 && is_leap(year)), ++month;
        }
        char* t = date_text[day];
        int n = 0, y = year - 1900;
        t[n++] = ' ', t[n++] = ' ';
        memcpy(t + n, pairs + month * 2, 2), n += 2, t[n++] = '/';
        memcpy(t + n, pairs + left * 2, 2), n += 2, t[n++] = '/';
        /* Years from 2000 on get a third digit, 2000 being shown as 100. That makes 12 bytes,
           exactly the room of a date_text row. */
        if (y >= 100)
            t[n++] = (char)('0' + y / 100);
        memcpy(t + n, pairs + y % 100 * 2, 2), n += 2, t[n++] = ' ';
        date_length[day] = (unsigned char)n;
    }
    put(date_text[day], date_length[day]);
}

/* Hours are in the top 5 bits, minutes in the next 6, and the low 5 bits count two-second steps,
   hence the factor 4 into the pairs. 25692 gives 12, 34 and 28 steps: 12:34:56. */
static void put_time(unsigned time)
{
    char t[8];
    memcpy(t, pairs + (time >> 11) * 2, 2);
    t[2] = ':';
    memcpy(t + 3, pairs + (time >> 5 & 0x3F) * 2, 2);
    t[5] = ':';
    memcpy(t + 6, pairs + (time & 0x1F) * 4, 2);
    put(t, 8);
}

/* Blanks in the name are skipped wherever they stand, while the type ends at its first blank; a
   type that starts with a blank gets no dot. `text` needs 13 bytes: 8, the dot, 3 and the NUL. */
static void name_text(const unsigned char* entry, char* text)
{
    int n = 0;
    for (int i = 1; i <= 8; ++i) {
        char c = (char)entry[i];
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 32);
        if (c != ' ')
            text[n++] = c;
    }
    if (entry[9] != ' ') {
        text[n++] = '.';
        for (int i = 9; i <= 11 && entry[i] != ' '; ++i)
            text[n++] = entry[i] >= 'a' && entry[i] <= 'z' ? (char)(entry[i] - 32) : (char)entry[i];
    }
    text[n] = '\0';
}

/* After the newline of the last line: the bytes of the deleted members or
 * an empty line, then the bytes used and the counts. */
static void put_totals(unsigned long deleted_bytes, unsigned long used_bytes, unsigned active, unsigned deleted,
                       unsigned empty)
{
    if (deleted_bytes != 0) {
        put_text("(");
        put_number(deleted_bytes, 6, 0);
        put_text(" bytes unused)\n");
    } else {
        put("\n", 1);
    }
    put_number(used_bytes & 0xFFFFFFFF, 7, 0);
    put_text(" bytes used;");
    put_number(active, 5, 0);
    put_text(" active entries; ");
    put_number(deleted, 5, 0);
    put_text(" deleted; ");
    put_number(empty, 5, 0);
    put_text(" empty.\n");
}

static void list_full(unsigned count)
{
    unsigned long used_bytes = 0, deleted_bytes = 0;
    unsigned active = 0, deleted = 0, empty = 0;
    char name[13];
    put_text("\nFilename       Bytes  Sectors  Index   --- Created ---    --- Updated ---");
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* e = directory + i * 32;
        unsigned length = word(e + 14), create = word(e + 18), update = word(e + 20);
        unsigned long bytes = length * 128UL;
        /* The pad count is the unused tail of the last sector: 3 sectors with a pad of 28 show 356
           bytes. A pad larger than the member gives 0 instead of wrapping below zero. */
        if (i != 0) /* the directory counts as its line shows it */
            bytes = e[26] > bytes ? 0 : bytes - e[26];
        if (e[0] == 0xFE) {
            /* Deleted members count in whole sectors, with no pad taken off. */
            deleted_bytes += length * 128UL, ++deleted;
            continue;
        }
        if (e[0] == 0xFF)
            ++empty;
        /* Only status 0 is listed. A status other than 0, 0xFE and 0xFF is neither shown nor
           counted. */
        if (e[0] != 0)
            continue;
        name_text(e, name);
        /* The newline comes before each line, so the heading needs none and the last line is ended
           after the loop. */
        put("\n", 1);
        if (i == 0) {
            put("directory    ", 13);
            put_number(bytes, 7, 0);
        } else {
            put_padded(name, 12);
            put(" ", 1);
            put_number(bytes, 7, 0);
        }
        put("   ", 3);
        put_number(length, 6, 0);
        put("  ", 2);
        put_number(word(e + 12), 5, 0);
        if (create != 0) {
            put_date(create);
            put_time(word(e + 22));
        } else if (update != 0) {
            /* As wide as an 11-byte date and its 8-byte time, which keeps the update date in its
               own column when only the creation date is missing. */
            put("                   ", 19);
        }
        if (update != 0) {
            put_date(update);
            put_time(word(e + 24));
        }
        used_bytes += bytes, ++active;
    }
    put("\n", 1);
    put_totals(deleted_bytes, used_bytes, active, deleted, empty);
}

static void list_brief(unsigned count)
{
    unsigned long sectors = 0, deleted_bytes = 0;
    unsigned active = 0, deleted = 0, empty = 0, cells = 0;
    char name[13];
    put_text("\nName      Sectors  Name      Sectors  Name      Sectors  Name      Sectors  \n\n");
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* e = directory + i * 32;
        unsigned length = word(e + 14);
        if (e[0] == 0xFE)
            deleted_bytes += length * 128UL, ++deleted;
        if (e[0] == 0xFF)
            ++empty;
        if (e[0] != 0)
            continue;
        name_text(e, name);
        put_padded(i == 0 ? "directory" : name, 12);
        put(" ", 1);
        put_number(length, 4, 0);
        put("  ", 2);
        sectors += length, ++active;
        /* Four cells make a row; the test after the loop ends a row left partly filled, and adds
           nothing when the last one was full. */
        if (++cells % 4 == 0)
            put("\n", 1);
    }
    if (cells % 4 != 0)
        put("\n", 1);
    /* Used bytes are whole sectors here, pads included, unlike in the full listing. */
    put_totals(deleted_bytes, sectors * 128, active, deleted, empty);
}

/* A member that holds a byte ends at (index + length) * 128 less its pad
 * count; the line when the largest end is past the file's size. */
static void check_size(const char* path, const char* name, unsigned count)
{
    long need = 0;
    /* Starts past entry 0, the directory itself. An active member at index 4 with 2 sectors and a
       pad of 100 ends at 512 + 256 - 100 = 668. */
    for (unsigned k = 1; k < count; ++k) {
        const unsigned char* entry = directory + k * 32;
        long bytes = (long)word(entry + 14) * 128 - entry[26];
        long end = (long)word(entry + 12) * 128 + bytes;
        if (entry[0] == 0 && bytes > 0 && end > need)
            need = end;
    }
    struct stat status;
    if (stat(path, &status) != 0 || need <= (long)status.st_size)
        return;
    /* The buffered listing goes out first, so that this unbuffered line follows the library it
       concerns. */
    flush();
    char line[600];
    int length = snprintf(line, sizeof line, "vokt: %s is shorter than its directory says: its members need %ld bytes,"
                          " the file holds %ld\n", name, need, (long)status.st_size);
    if (write(2, line, (size_t)length) < 0)
        _exit(1);
}

int main(int argc, char** argv)
{
    /* Each entry is the CRC of one byte with polynomial 0x1021, high bit first; the cast drops
       what was shifted past 16 bits. Entry 1 is 0x1021. */
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned crc = byte << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1;
        crc_table[byte] = (uint16_t)crc;
    }
    for (int i = 1; i < argc; ++i) {
        char name[256];
        size_t n = 0;
        /* Only the shown name is upper-cased and cut to 255 characters; the file is opened by the
           word as typed. */
        for (const char* c = argv[i]; *c != '\0' && n + 1 < sizeof name; ++c)
            name[n++] = *c >= 'a' && *c <= 'z' ? (char)(*c - 32) : *c;
        name[n] = '\0';
        int fd = open(argv[i], O_RDONLY);
        const char* message = NULL;
        if (fd < 0 || read(fd, directory, 32) != 32) {
            message = "";
        } else {
            /* The directory's length is in 128-byte sectors, four entries to each. */
            unsigned count = word(directory + 14) * 4;
            int blank = 1;
            for (int k = 1; k <= 11; ++k)
                blank = blank && directory[k] == ' ';
            if (count > 256)
                message = "Directory error: %s is bad or not an LBR file\n";
            else if (directory[0] != 0 || !blank || word(directory + 12) != 0)
                message = "%s is not a Library.\n";
            else if (count == 0 || read(fd, directory + 32, (count - 1) * 32) != (long)(count - 1) * 32)
                message = "Directory error: is %s an LBR file?\n";
        }
        if (fd >= 0)
            close(fd);
        if (message != NULL) {
            if (*message != '\0') /* no message of its own for a failed open or first read */
                put_message(message, name);
            put_message("vokt: Error  %s, invalid or not found\n", name);
            flush();
            return 1;
        }
        unsigned count = word(directory + 14) * 4;
        unsigned recorded = word(directory + 16), crc = 0;
        /* The CRC is computed with its own field as zero, so the recorded value is taken out
           first. A recorded 0 skips the comparison, and a mismatch only warns: the listing still
           follows. */
        directory[16] = directory[17] = 0;
        for (unsigned k = 0; k < count * 32; ++k)
            crc = (crc << 8 ^ crc_table[(crc >> 8 ^ directory[k]) & 0xFF]) & 0xFFFF;
        if (recorded != 0 && recorded != crc) {
            put_text("Warning: Directory CRC error.\a\nDirectory seems to have ");
            put_number(count, 0, 0);
            put_text(" entries.\n");
        }
        put_text("\nLibrary: ");
        put_text(name);
        /* Entry 0's update date picks the form: nonzero gives the full listing with dates, zero
           the brief one. */
        if (word(directory + 20) != 0)
            list_full(count);
        else
            list_brief(count);
        check_size(argv[i], name, count);
    }
    flush();
    return 0;
}
