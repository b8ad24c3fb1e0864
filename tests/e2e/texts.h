// The texts that the program prints, and a small library to list, for the
// end-to-end tests.
#pragma once

#include <string>

#include "lbr_builder.h"

inline const std::string usage_text =
    "vokt Ver 1.03, 4 Sep 84; Tarrowin\n"
    "Use:  vokt lbrfile ... [ >output ]\n"
    "      displays Novosielski LBR directories.\n"
    "examples:\tvokt one.lbr\t\tvokt one\n"
    "\t\tvokt *.lbr\t\tvokt a:*.lbr\n"
    "\t\tvokt one two three\tvokt a*.lbr >a-lbr.dir\n";

inline const std::string filetype_message =
    "vokt:\tError- illegal filetype for library file.\n"
    "\tIf a filetype is supplied, it must be \".LBR\".\n"
    "\tIf no filetype is supplied, \".LBR\" is assumed.\n";

// The line on standard error that names the word refused.
inline std::string refused(const std::string& word)
{
    return "vokt: not a library name: " + word + " (its type must begin with .LBR)\n";
}

inline std::string too_many_message(int count)
{
    return "vokt: Program only allows 128 input names,\n"
           "      and " + std::to_string(count) + " names are present.  Please cut\n"
           "      down on size of input list.\n";
}

// A text as a terminal or a DOS text stream shows it: CR LF line ends.
inline std::string crlf(const std::string& text)
{
    std::string converted;
    for (char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

inline std::string load_error(const std::string& name)
{
    return "vokt: Error  " + name + ", invalid or not found\n";
}

// The line on standard error that says why a file could not be read.
inline std::string cannot_read(const std::string& name, const std::string& cause)
{
    return "vokt: cannot read " + name + ": " + cause + "\n";
}

inline const std::string name_too_long = "File name too long";

// A one-sector library with one member, listed briefly.
inline std::string small_library()
{
    TestEntry member;
    member.name = "HELLO";
    member.type = "COM";
    member.index = 1;
    member.length = 2;
    return directory_bytes({directory_entry_of(1), member}, 1, true) + std::string(256, '\x1A');
}

inline std::string small_listing(const std::string& name)
{
    return "\nLibrary: " + name +
           "\nName      Sectors  Name      Sectors  Name      Sectors  Name      Sectors  \n\n"
           "directory       1  HELLO.COM       2  \n"
           "\n"
           "    384 bytes used;    2 active entries;     0 deleted;     2 empty.\n";
}
