// Runs the real program with given words, files and environment, and
// captures its streams and status.
#include "run_program.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts a child process with its output redirected, then gathers both streams and the exit status
// in a single poll loop. Reading the two streams together matters: a child blocked on a full pipe
// would never end if the other one were read first. The public functions differ only in what they
// hand over as standard output, a pipe or a pseudo-terminal, and run_child closes both ends of it.
void read_available(int fd, std::string& into, bool& open)
{
    char buffer[65536];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0)
        into.append(buffer, static_cast<size_t>(got));
    else if (got == 0 || errno != EINTR)
        open = false;
}

} // namespace

namespace {

// Runs the program with its standard output on `child_out`, reading it from
// `parent_out`, and its standard error on a pipe.
RunResult run_child(const std::vector<std::string>& argv, const std::string& directory,
                    const std::vector<std::string>& environment, int parent_out, int child_out)
{
    int err_pipe[2];
    if (pipe(err_pipe) != 0)
        throw std::runtime_error("pipe");
    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork");
    if (child == 0) {
        dup2(child_out, 1);
        dup2(err_pipe[1], 2);
        close(parent_out);
        close(err_pipe[0]);
        // An empty standard input keeps the child from waiting on, or using up, the test runner's
        // own.
        int null_input = open("/dev/null", O_RDONLY);
        dup2(null_input, 0);
        if (chdir(directory.c_str()) != 0)
            _exit(125);
        // putenv keeps the pointer instead of copying, which works because the strings outlive the
        // exec.
        for (const std::string& setting : environment)
            putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only if execvp fails. _exit skips the exit handlers and stdio buffers that the
        // child inherited from the test process.
        _exit(127);
    }
    // While the parent held these write ends open, its reads would never see the end of the
    // streams.
    close(child_out);
    close(err_pipe[1]);
    RunResult result;
    bool out_open = true;
    bool err_open = true;
    int status = 0;
    bool exited = false;
    // Reads until both ends close (a terminal says EIO), or until the child
    // has ended and its output is drained: a process that it left behind
    // may hold a pipe open.
    while (out_open || err_open) {
        // poll ignores a negative descriptor, so a finished stream drops out.
        pollfd fds[2] = {{out_open ? parent_out : -1, POLLIN, 0}, {err_open ? err_pipe[0] : -1, POLLIN, 0}};
        // The 50 ms limit lets waitpid run even when the child is silent; after its exit, 0 takes
        // just what is already there.
        int ready = poll(fds, 2, exited ? 0 : 50);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && exited)
            break;
        // Any event counts, since a hang-up without data must still be read to mark the stream
        // closed.
        if (out_open && fds[0].revents != 0)
            read_available(parent_out, result.out, out_open);
        if (err_open && fds[1].revents != 0)
            read_available(err_pipe[0], result.err, err_open);
        if (!exited && waitpid(child, &status, WNOHANG) == child)
            exited = true;
    }
    close(parent_out);
    close(err_pipe[0]);
    // A child may close both streams and keep running, so the wait here blocks.
    while (!exited && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by signal 9 gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace

RunResult run_program(const std::vector<std::string>& argv, const std::string& directory,
                      const std::vector<std::string>& environment)
{
    int out_pipe[2];
    if (pipe(out_pipe) != 0)
        throw std::runtime_error("pipe");
    return run_child(argv, directory, environment, out_pipe[0], out_pipe[1]);
}

RunResult run_on_terminal(const std::vector<std::string>& argv, const std::string& directory,
                          const std::vector<std::string>& environment)
{
    int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
        throw std::runtime_error("posix_openpt");
    // grantpt and unlockpt must come before this open. Opened here, not in the child, the device
    // is there before the first read of the terminal.
    int device = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    if (device < 0)
        throw std::runtime_error("ptsname");
    return run_child(argv, directory, environment, terminal, device);
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vokt-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp");
    path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(path, ignored);
}
