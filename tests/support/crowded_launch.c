/* Starts a program with every handle below N open (on /dev/null), so that
 * the first file that it opens gets handle N: crowded_launch N PROGRAM
 * [WORD...]. Ends with status 77 where the system allows no N handles. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fputs("use: crowded_launch N PROGRAM [WORD...]\n", stderr);
        return 2;
    }
    int n = atoi(argv[1]);
    struct rlimit limit = {(rlim_t)n + 16, (rlim_t)n + 16};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 77;
    int null = open("/dev/null", O_RDONLY);
    if (null < 0)
        return 77;
    for (int fd = 3; fd < n; ++fd)
        if (fd != null && dup2(null, fd) != fd)
            return 77;
    execv(argv[2], argv + 2);
    perror(argv[2]);
    return 127;
}
