// Command-line conventions every data tool follows: --help prints the tool's help (each
// option with its default) and ends with 0; an unknown option, a missing or a bad value is
// named with its option and ends with 2.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

inline bool qdx_tools_HelpAsked(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return true;
    return false;
}

// Prints "TOOL: WHY (TOOL --help lists the options)"; the exit code for bad input.
inline int qdx_tools_Fail(const char* tool, const std::string& why)
{
    std::fprintf(stderr, "%s: %s (%s --help lists the options)\n", tool, why.c_str(), tool);
    return 2;
}

// The last word of the command line has no value after it: an option the tool takes (one of
// `options`) lacks its value; any other word is an option the tool does not know, and saying it
// "needs a value" would send the user looking for the value of an option that does not exist.
inline int qdx_tools_NoValue(const char* tool, const std::string& word, std::initializer_list<const char*> options)
{
    for (const char* o : options)
        if (word == o) return qdx_tools_Fail(tool, word + " needs a value");
    return qdx_tools_Fail(tool, "unknown option '" + word + "'");
}

// A word beginning with "--" where the tool wants a folder or file name is an option it does
// not know, never a name to write to.
inline bool qdx_tools_IsOptionWord(const char* word)
{
    return word && word[0] == '-' && word[1] == '-';
}

// For a tool whose words are all names and numbers: the first word that is an option (which it
// does not know, since --help is asked before), or 0 where there is none.
inline int qdx_tools_FirstOptionWord(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (qdx_tools_IsOptionWord(argv[i])) return i;
    return 0;
}

// The start of a tool that takes names only and whose help is its usage: --help prints the
// usage and answers 0, an option word is named as unknown and answers 2; -1 lets it go on.
inline int qdx_tools_NamesOnlyStart(const char* tool, const char* usage, int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (int at = qdx_tools_FirstOptionWord(argc, argv))
        return qdx_tools_Fail(tool, std::string("unknown option '") + argv[at] + "'");
    return -1;
}

inline int qdx_tools_BadValue(const char* tool, const std::string& option, const char* value, const char* expected)
{
    return qdx_tools_Fail(tool, "bad value for " + option + ": '" + value + "' (" + expected + ")");
}

// A whole number (decimal, or hexadecimal with 0x) in [lo, hi], the whole text.
inline bool qdx_tools_Number(const char* v, long long lo, long long hi, long long* out)
{
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(v, &end, 0);
    if (!*v || *end || errno || n < lo || n > hi) return false;
    *out = n;
    return true;
}

// A decimal number in [lo, hi], the whole text.
inline bool qdx_tools_Decimal(const char* v, double lo, double hi, double* out)
{
    errno = 0;
    char* end = nullptr;
    double d = std::strtod(v, &end);
    if (!*v || *end || errno || !(d >= lo && d <= hi)) return false;
    *out = d;
    return true;
}

// Exactly n decimal numbers separated by commas ("7.42,43.73"), each in [lo, hi].
inline bool qdx_tools_DecimalList(const char* v, int n, double lo, double hi, double* out)
{
    std::string s = v;
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
        size_t comma = i + 1 < n ? s.find(',', at) : std::string::npos;
        if (i + 1 < n && comma == std::string::npos) return false;
        std::string part = s.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (!qdx_tools_Decimal(part.c_str(), lo, hi, &out[i])) return false;
        at = comma + 1;
    }
    return true;
}
