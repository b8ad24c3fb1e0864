// Runs a program in a directory and collects what it wrote.
#pragma once

#include <string>
#include <vector>

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or 128 + signal number
    unsigned long fault_hits = 0;  // a run with the fault library: the times its fault acted
};

RunResult run_program(const std::vector<std::string>& argv, const std::string& directory,
                      const std::vector<std::string>& environment = {});
// The same with standard output on a pseudo-terminal, which turns every
// "\n" into "\r\n".
RunResult run_on_terminal(const std::vector<std::string>& argv, const std::string& directory,
                          const std::vector<std::string>& environment = {});

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};
