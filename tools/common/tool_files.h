// Input and output files of the data tools. A folder named where a file is expected opens as
// an empty stream, and a tool that took it so would write data without any of its input; a
// file written in place and cut off by a full disk would stand under its name as if good.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// True when path names a file that can be read; else *error (when given) says why, naming it.
inline bool qdx_tools_InputFile(const std::string& path, std::string* error)
{
    struct stat st;
    std::string why;
    if (::stat(path.c_str(), &st) != 0)
        why = "cannot read " + path;
    else if (S_ISDIR(st.st_mode))
        why = path + " is a folder, not a file";
    else if (FILE* f = std::fopen(path.c_str(), "rb"))
        std::fclose(f);
    else
        why = "cannot read " + path;
    if (why.empty()) return true;
    if (error) *error = why;
    return false;
}

// Writes the bytes under path through a temporary beside it that is renamed over it once it
// is written and closed whole: on any failure the temporary is removed and what path held
// before stays as it was. False when the file could not be written.
inline bool qdx_tools_WriteWholeFile(const std::string& path, const void* data, size_t size)
{
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0) ok = false;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

inline bool qdx_tools_WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return qdx_tools_WriteWholeFile(path, bytes.data(), bytes.size());
}

inline bool qdx_tools_WriteWholeFile(const std::string& path, const std::string& text)
{
    return qdx_tools_WriteWholeFile(path, text.data(), text.size());
}
