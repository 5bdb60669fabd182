// Reading the rime dictionaries (*.dict.yaml) the table generators take their data from.
#pragma once

#include <fstream>
#include <string>

// Calls row(line) for every line of the dictionary's body, the lines after the "..." that
// ends its YAML header (comments and blank lines included). Returns whether that body was
// found; *opened (when given) says whether the file could be read at all.
template <class F>
bool qdx_tools_ForEachRimeRow(const char* path, F&& row, bool* opened = nullptr)
{
    std::ifstream in(path);
    if (opened) *opened = (bool)in;
    if (!in) return false;
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (!body) {
            body = line == "...";
            continue;
        }
        row(line);
    }
    return body;
}
