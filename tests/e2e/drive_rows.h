// Rows for the systems with drives, Windows under Wine and DOS under
// DOSBox, which run them over the same folders: drive A current, holding
// ONE.LBR, TWO.LBR, THREE.LBR, README.TXT and lower.lbr; drive B holding
// X.LBR, Y.LBR and a folder D holding Z.LBR; drive R holding RONE.LBR; no
// drive Q.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "texts.h"
#include "words.h"

// Fills the folders A, B and R of `root` as the rows want them.
inline void write_drive_files(const std::string& root)
{
    write_file(root + "/R/RONE.LBR", small_library());
    for (const char* name : {"ONE.LBR", "TWO.LBR", "THREE.LBR"})
        write_file(root + "/A/" + name, small_library());
    write_file(root + "/A/README.TXT", "text\r\n");
    write_file(root + "/A/lower.lbr", small_library());
    for (const char* name : {"X.LBR", "Y.LBR"})
        write_file(root + "/B/" + name, small_library());
    std::filesystem::create_directory(root + "/B/D");
    write_file(root + "/B/D/Z.LBR", small_library());
}

struct DriveRow {
    const char* words;
    std::string out;  // with LF line ends
    int status;
    std::string err = "";  // likewise; where the suite sees standard error
};

inline std::string listings(const std::string& names)
{
    std::string text;
    for (const std::string& name : split(names))
        text += small_listing(name);
    return text;
}

inline std::vector<DriveRow> expansion_rows()
{
    return {
        {"one two", listings("ONE.LBR TWO.LBR"), 0},
        {"*.LBR b:*.lbr one !TWO.LBR", listings("LOWER.LBR ONE.LBR THREE.LBR B:X.LBR B:Y.LBR ONE.LBR"), 0},
        {"!TWO.LBR !LOWER.LBR", filetype_message, 1, refused("README.TXT")},
        {"!*.TXT *.LBR", listings("LOWER.LBR ONE.LBR THREE.LBR TWO.LBR LOWER.LBR ONE.LBR THREE.LBR TWO.LBR"), 0},
        {"*.LBR !two.lbr !lower.lbr", listings("ONE.LBR THREE.LBR"), 0},
        // Every drive letter that a name reaches, wildcards reach too.
        {"r:*.lbr", listings("R:RONE.LBR"), 0},
        {"R:*.LBR !r:rone.lbr", usage_text, 0},
        {"*.LBR !TWO.LBR !ONE.LBR !LOWER.LBR", listings("THREE.LBR"), 0},
        {"T*.LBR", listings("THREE.LBR TWO.LBR"), 0},
        {"*.DOC", usage_text, 0, "vokt: no file matches *.DOC\n"},
        {"a:*.lbr !*.LBR", usage_text, 0},
        {"b:*.lbr !X.LBR", listings("B:X.LBR B:Y.LBR"), 0},
        {"q:*.lbr", usage_text, 0, "vokt: no file matches q:*.lbr\n"},
        {"b:\\*.lbr", listings("B:\\X.LBR B:\\Y.LBR"), 0},
        // A folder of one letter on another drive, from its current folder
        // and from its root.
        {"b:d\\*.lbr", listings("B:D\\Z.LBR"), 0},
        {"b:\\d\\*.lbr", listings("B:\\D\\Z.LBR"), 0},
    };
}

inline std::vector<DriveRow> name_rows()
{
    return {
        {"a:one", small_listing("A:ONE.LBR"), 0},
        {"b:x", small_listing("B:X.LBR"), 0},
        {"lower", small_listing("LOWER.LBR"), 0},
        {"x", load_error("X.LBR"), 1},
        {"one b:none two", small_listing("ONE.LBR") + load_error("B:NONE.LBR"), 1},
        {"", usage_text, 0},
        {"one.com", filetype_message, 1, refused("one.com")},
    };
}
