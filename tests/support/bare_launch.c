/* Starts a program with an empty argument vector, argc 0, not even its own
 * name: bare_launch PROGRAM. */
#include <stdio.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc != 2) {
        fputs("use: bare_launch PROGRAM\n", stderr);
        return 2;
    }
    char* none[] = {NULL};
    execve(argv[1], none, environ);
    perror(argv[1]);
    return 127;
}
