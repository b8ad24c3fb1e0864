// What the Wine and the DOS suites share: a root folder of the suite's own
// with the folders A, B and R filled as the rows of drive_rows.h want them,
// the program named by an environment variable (without it the suite is
// skipped), and the rows of names that the system opens as devices.
#pragma once

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drive_rows.h"
#include "e2e.h"

class DriveSuite : public testing::Test {
protected:
    static inline TempDir* root = nullptr;
    static inline std::string exe;
    static inline const char* variable = "";

    // Makes the root, its drive folders and `more` folders, when the
    // environment variable names the program; false when it does not.
    static bool make_root(const char* program_variable, const std::vector<std::string>& more = {})
    {
        variable = program_variable;
        const char* given = std::getenv(variable);
        if (given == nullptr)
            return false;
        exe = std::filesystem::absolute(given).string();
        root = new TempDir;
        for (const char* drive : {"A", "B", "R"})
            std::filesystem::create_directories(*root / drive);
        for (const std::string& folder : more)
            std::filesystem::create_directories(*root / folder);
        write_drive_files(root->path);
        return true;
    }

    static void remove_root()
    {
        delete root;
        root = nullptr;
    }

    void SetUp() override
    {
        if (root == nullptr)
            GTEST_SKIP() << variable << " is not set";
    }
};

// A name that the system opens as a device fails like a missing file, and
// is neither read nor waited for: these names, and the system's own.
inline std::vector<DriveRow> device_rows(const std::vector<const char*>& own)
{
    std::vector<const char*> names = {"CON", "NUL", "AUX", "con", "nul.lbr"};
    names.insert(names.end(), own.begin(), own.end());
    std::vector<DriveRow> rows;
    for (const char* name : names) {
        std::string shown = name;
        for (char& c : shown)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (shown.find('.') == std::string::npos)
            shown += ".LBR";
        rows.push_back({name, load_error(shown), 1});
    }
    return rows;
}
