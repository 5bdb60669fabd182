// Every data tool as a new user first meets it: --help ends with 0 and names each option
// with its default, and a bad value is named with its option and value (exit 2).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs command-line programs through the shell and checks their exit code and printed text against
// two tables. RunTool is the one way in: it starts a program, waits for it, and hands back the
// exit code with stdout and stderr merged. The first test runs each row twice, once for help and
// once with bad arguments; the second runs each row once and also looks for a stray file. Both
// tests share tool.log in the working directory, which each run overwrites, so runs must follow
// one another and the text must be taken before the next run starts.
int RunTool(const std::string& tool, const std::string& args, std::string* out)
{
    // Absolute and quoted in the command below, so a working directory with spaces in its name
    // still works.
    std::string log = std::filesystem::absolute("tool.log").string();
    // The arguments go in unquoted for the shell to split into words, so a row cannot hold shell
    // metacharacters. The order of the redirections matters: 2>&1 has to follow the file, or error
    // messages would miss the log.
    int status = std::system((tool + " " + args + " > '" + log + "' 2>&1").c_str());
    std::stringstream ss;
    // If the log is empty or cannot be opened, nothing is inserted and *out becomes an empty
    // string, replacing the text of the run before.
    ss << std::ifstream(log).rdbuf();
    *out = ss.str();
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512, and WEXITSTATUS gives back 2. The -1 matches neither expected code, so a shell that did
    // not exit normally fails the check.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Rows are filled by position, so the field order is part of the table's format. A tool may have
// several rows, one for each further bad command line.
struct Tool {
    const char* path;
    // Each text is searched for separately; order and distance are not checked. An empty list
    // leaves just the exit code and "usage:" to check.
    std::vector<const char*> help;  // texts --help must show
    // The value must be refused before files are opened: qdx-configbuild rejects "--version x1"
    // with 2 while parsing, but would end with 1 on the unreadable input "a". An empty string runs
    // the tool without arguments.
    const char* badArgs;
    // A part of the output, so the tool name before it and the hint after it, such as "(a whole
    // number)", can change freely.
    const char* badMessage;
};

TEST(ToolOptions, HelpListsTheOptionsAndBadValuesNameThemselves)
{
    const Tool tools[] = {
        {QDX_TOOL_CONFIGBUILD, {"--in SLOTS.txt", "--out NaviConfig.dll", "--version N", "[130]", "--key K", "[0x"},
         "--in a --out b --version x1", "bad value for --version: 'x1'"},
        {QDX_TOOL_FONTBUILD, {"--font FONT", "--freq DICT", "--out DIR", "--latin FONT", "--preload N", "[2000]", "--last CODE"},
         "--font a --freq b --out c --preload lots", "bad value for --preload: 'lots'"},
        {QDX_TOOL_TESTCARD, {"--fonts DIR", "--out DIR", "[.]", "--ttf FONT", "--size WxH", "[800x480]"},
         "--fonts a --size 100x100", "bad value for --size: '100x100'"},
        {QDX_TOOL_RESBUILD, {"--pictures FILE", "--out FOLDER", "--size WxH", "[every size"},
         "--pictures a --out b --size big", "bad value for --size: 'big'"},
        {QDX_TOOL_RESSHEET, {"DATA_FOLDER", "WIDTHxHEIGHT", "SKIN", "OUT.png"}, "d 800x480 0 o.png",
         "bad value for SKIN: '0'"},
        {QDX_TOOL_MAPC, {"EXTRACT", "OUTPUT_FOLDER"}, "only-one", "expected EXTRACT and OUTPUT_FOLDER"},
        {QDX_TOOL_MAPQUERY, {"MAP_FOLDER", "LONGITUDE", "LATITUDE", "RADIUS_METRES", "[200]"}, "m 7.42 43.73 far",
         "bad value for RADIUS_METRES: 'far'"},
        {QDX_TOOL_STYLEBUILD, {"OUTDIR", "--large-text"}, "", "expected [--large-text] OUTDIR"},
        {QDX_TOOL_STYLEBUILD, {}, "--large-text", "expected [--large-text] OUTDIR"},
        {QDX_TOOL_DEST, {"code MAP_FOLDER LONGITUDE LATITUDE", "send CLASS TITLE TEXT", "file FOLDER TEXT [LENGTH]",
                         "[the length of TEXT]"},
         "code m 7.4 north", "bad value for LATITUDE: 'north'"},
        {QDX_TOOL_POIPACK, {"--osm PATH", "--fixture DIR", "--out DIR", "--utf8", "(default: GBK)", "--radius M", "(default 2000)"},
         "--read d near 0 7.4 43.7 --radius wide", "bad value for --radius: 'wide'"},
        {QDX_TOOL_DRIVEGEN, {"--map FOLDER", "--start LON,LAT", "--out FILE", "--length M", "[2000]", "--speed MPS", "[12]",
                             "--noise M", "--gap AT,S", "--drift AT,S,M", "--uturn AT", "--stop AT,S", "--seed N", "[1]",
                             "--truth FILE", "--links FILE"},
         "--map m --start 7.4,43.7 --out o --speed fast", "bad value for --speed: 'fast'"},
        {QDX_TOOL_DRIVEGEN, {}, "--map m --start 7.4,43.7 --links l --out o", "one of --start LON,LAT and --links FILE"},
        {QDX_TOOL_DRIVEGEN, {}, "--map m --links no-such-list --out o", "cannot read no-such-list"},
        {QDX_TOOL_DRIVEGEN, {}, "--map m --start 7.4 --out o", "bad value for --start: '7.4'"},
        {QDX_TOOL_ROUTEPLAN, {"MAP_FOLDER", "FROM [VIA...] TO", "--preference N", "[8]", "--arena-mb N", "[6]", "--pairs FILE",
                              "--list"},
         "m --arena-mb 99 43.7,7.4 43.8,7.5", "bad value for --arena-mb: '99'"},
        {QDX_TOOL_ROUTEPLAN, {}, "m 43.7,7.4 43.8,east", "bad value for TO: '43.8,east'"},
        {QDX_TOOL_SEARCH, {"MAPDIR", "near LON LAT RADIUS", "--district CODE", "[990000", "--region CODE", "--category CODE",
                           "--keyword TEXT", "--index", "--initials"},
         "m near 7.42 43.73 far", "bad value for RADIUS: 'far'"},
        {QDX_TOOL_SEARCH, {}, "m poi x --district north", "bad value for --district: 'north'"},
        {QDX_TOOL_SYNTHNET, {"OUTPUT_FOLDER", "SIZE_KM", "[600]"}, "out 5", "bad value for SIZE_KM: '5'"},
        {QDX_TOOL_SEARCHC, {"--fixture DIR", "--out MAPDIR", "--extract-pinyin DICT", "--synthetic N", "--pinyin DICT",
                            "--no-index"},
         "--synthetic many --pinyin p --out o", "bad value for --synthetic: 'many'"},
        // The build's table generators.
        {QDX_TOOL_GBKGEN, {"OUTPUT.inc"}, "", "usage: qdx-gbkgen OUTPUT.inc"},
        {QDX_TOOL_IMEGEN, {"strokes STROKE.dict.yaml", "followers PINYIN.dict.yaml"}, "strokes a", "usage: qdx-imegen"},
        {QDX_TOOL_PINYINGEN, {"OUT.inc DICT.dict.yaml"}, "out.inc", "usage: qdx-pinyingen"},
    };
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.path);
        std::string out;
        // EXPECT rather than ASSERT, so one failing tool does not hide the results of the rows
        // after it.
        EXPECT_EQ(RunTool(t.path, "--help", &out), 0) << out;
        EXPECT_NE(out.find("usage:"), std::string::npos) << out;
        for (const char* want : t.help) EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
        // Reuses out, so the help texts have to be searched before this run.
        EXPECT_EQ(RunTool(t.path, t.badArgs, &out), 2) << out;
        EXPECT_NE(out.find(t.badMessage), std::string::npos) << out;
    }
}

// A word the tool does not know is named as an unknown option, not as one that wants a value,
// and where a tool takes names it is never taken for the folder or file to write.
TEST(ToolOptions, AnUnknownOptionIsNamedAndNothingIsWritten)
{
    struct Case {
        const char* tool;
        // Two kinds of row: a word the tool does not know, and a known option left last without
        // its value. For "--in a --out", qdx-configbuild steps in pairs, finds no word after --out
        // and, as --out is in its list, reports the missing value; a lone "--bogus" takes the same
        // path but is not listed, so it is unknown.
        const char* args;
        // Must match the tool's own quoting: the QDX_TOOL_ROUTEPLAN row expects the word without
        // quotes.
        const char* message;
    };
    const Case cases[] = {
        {QDX_TOOL_CONFIGBUILD, "--bogus", "unknown option '--bogus'"},
        {QDX_TOOL_CONFIGBUILD, "--in a --out", "--out needs a value"},
        {QDX_TOOL_FONTBUILD, "--font a --bogus", "unknown option '--bogus'"},
        {QDX_TOOL_FONTBUILD, "--latin", "--latin needs a value"},
        {QDX_TOOL_TESTCARD, "--bogus", "unknown option '--bogus'"},
        {QDX_TOOL_RESBUILD, "--bogus", "unknown option '--bogus'"},
        {QDX_TOOL_DRIVEGEN, "--bogus", "unknown option '--bogus'"},
        {QDX_TOOL_DRIVEGEN, "--map m --standing-jitter", "--standing-jitter needs a value"},
        {QDX_TOOL_IMEDEMO, "--bogus", "unknown option '--bogus'"},
        {QDX_TOOL_IMEDEMO, "--fonts f --screen", "--screen needs a value"},
        {QDX_TOOL_LAYSHEET, "800x480 main --bogus", "unknown option '--bogus'"},
        {QDX_TOOL_LAYSHEET, "800x480 main o.png --skin", "--skin needs a value"},
        {QDX_TOOL_SYNTHNET, "--bogus", "unknown option '--bogus'"},
        {QDX_TOOL_MAPC, "extract --bogus", "unknown option '--bogus'"},
        {QDX_TOOL_RESSHEET, "d 800x480 1 --bogus", "unknown option '--bogus'"},
        {QDX_TOOL_ROUTEPLAN, "--bogus 43.7,7.4 43.8,7.5", "unknown option --bogus"},
        {QDX_TOOL_GBKGEN, "--bogus", "unknown option '--bogus'"},
        {QDX_TOOL_IMEGEN, "followers p.dict.yaml --bogus", "unknown option '--bogus'"},
        {QDX_TOOL_PINYINGEN, "--bogus p.dict.yaml", "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        // The arguments are part of the trace because several rows share a tool.
        SCOPED_TRACE(std::string(c.tool) + " " + c.args);
        std::string out;
        EXPECT_EQ(RunTool(c.tool, c.args, &out), 2) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // The child process inherits this working directory, so a tool that took the word as a
        // relative output name would leave it here.
        EXPECT_FALSE(std::filesystem::exists("--bogus"));
        // Clears a file or a whole folder, so that one tool's leftover does not fail the rows
        // after it; having nothing to remove is no error.
        std::filesystem::remove_all("--bogus");
    }
}

}  // namespace
