// Shared pieces of the end-to-end tests: running the built program in a
// temporary directory and the texts it prints.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "run_program.h"
#include "texts.h"
#include "words.h"

#ifdef VOKT_BINARY
// The program's command line. VOKT_TEST_WRAPPER, when set, is a command put
// before the program, such as a valgrind command line; its words are
// separated by blanks.
inline std::vector<std::string> vokt_command(std::vector<std::string> args)
{
    args.insert(args.begin(), VOKT_BINARY);
    if (const char* wrapper = std::getenv("VOKT_TEST_WRAPPER")) {
        std::vector<std::string> prefix = split(wrapper);
        args.insert(args.begin(), prefix.begin(), prefix.end());
    }
    return args;
}

// The same as words for a shell, each quoted.
inline std::string vokt_shell_command(const std::vector<std::string>& args)
{
    std::string command;
    for (const std::string& word : vokt_command(args))
        command += (command.empty() ? "'" : " '") + word + "'";
    return command;
}

inline RunResult vokt(const TempDir& dir, const std::vector<std::string>& args)
{
    return run_program(vokt_command(args), dir.path);
}

// A command run as a user who reads only what the permissions allow: as
// root, the user nobody (root reads every file); empty where that cannot
// be had.
inline std::vector<std::string> as_plain_user(std::vector<std::string> command)
{
    if (geteuid() != 0)
        return command;
    if (access("/usr/bin/setpriv", X_OK) != 0)
        return {};
    command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return command;
}
#endif

#if defined(VOKT_FAULTS) && defined(VOKT_BINARY)
// A run with the fault library preloaded and one of its faults set; more
// settings of the environment after it. The library's mark tells that it
// was loaded, which the run checks, and how often its fault acted.
inline RunResult vokt_with_fault(const TempDir& dir, const std::string& fault, const std::vector<std::string>& args,
                                 std::vector<std::string> environment = {})
{
    std::string mark = dir.path + ".fault";
    environment.insert(environment.begin(),
                       {"LD_PRELOAD=" VOKT_FAULTS, "VOKT_FAULT=" + fault, "VOKT_FAULT_MARK=" + mark});
    RunResult result = run_program(vokt_command(args), dir.path, environment);
    std::ifstream file(mark);
    std::string name;
    file >> name >> result.fault_hits;
    EXPECT_EQ(name, fault) << "the fault library left no mark";
    std::remove(mark.c_str());
    return result;
}
#endif

// A text written `times` times over.
inline std::string repeated(const std::string& text, size_t times)
{
    std::string result;
    for (size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

inline void expect_run(const RunResult& result, const std::string& out, int status,
                       const std::string& err = "")
{
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.status, status);
}

