// Splits a text at blanks into words, for tables of command lines.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> split(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}
