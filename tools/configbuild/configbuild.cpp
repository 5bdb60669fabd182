// Writes a device configuration container "NaviConfig.dll" from a text of slot values, one
// "slot=value" a line ('#' starts a comment; values are taken as they stand, numbers as
// decimal text, texts as bytes). The layout and the cipher are those of the reader
// (core/hmi_devconfig.h); the key is the reader's default unless --key gives another.
//
// Usage: qdx-configbuild --in SLOTS.txt --out NaviConfig.dll [--version N] [--key K]
#include "tools/common/tool_files.h"
#include "tools/common/tool_options.h"
#include "base/qdx_bytes.h"
#include "core/hmi_devconfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string in, out;
    long version = QDX_DEVCONFIG_VERSION;
    uint32_t key = QDX_DEVCONFIG_DEFAULT_KEY;
    if (qdx_tools_HelpAsked(argc, argv)) {
        std::printf("usage: qdx-configbuild --in SLOTS.txt --out NaviConfig.dll [options]\n"
                    "Writes the device configuration container from a list of slot=value lines.\n"
                    "  --in SLOTS.txt         the slot values, one 'N=value' a line (required)\n"
                    "  --out NaviConfig.dll   the container to write (required)\n"
                    "  --version N            version word [%ld]\n"
                    "  --key K                cipher key of the slot table [0x%08X]\n"
                    "  --help                 this text\n",
                    (long)QDX_DEVCONFIG_VERSION, (unsigned)QDX_DEVCONFIG_DEFAULT_KEY);
        return 0;
    }
    for (int i = 1; i < argc; i += 2) {
        std::string a = argv[i];
        if (i + 1 >= argc) return qdx_tools_NoValue("qdx-configbuild", a, {"--in", "--out", "--version", "--key"});
        const char* v = argv[i + 1];
        long long n = 0;
        if (a == "--in") in = v;
        else if (a == "--out") out = v;
        else if (a == "--version") {
            if (!qdx_tools_Number(v, INT32_MIN, INT32_MAX, &n)) return qdx_tools_BadValue("qdx-configbuild", a, v, "a whole number");
            version = (long)n;
        } else if (a == "--key") {
            if (!qdx_tools_Number(v, 0, UINT32_MAX, &n)) return qdx_tools_BadValue("qdx-configbuild", a, v, "a 32-bit number");
            key = (uint32_t)n;
        } else
            return qdx_tools_Fail("qdx-configbuild", "unknown option '" + a + "'");
    }
    if (in.empty() || out.empty()) return qdx_tools_Fail("qdx-configbuild", "--in and --out are required");
    std::string why;
    std::ifstream src;
    if (qdx_tools_InputFile(in, &why)) src.open(in);
    if (!src.is_open()) {
        std::fprintf(stderr, "qdx-configbuild: %s\n", why.empty() ? ("cannot read " + in).c_str() : why.c_str());
        return 1;
    }
    std::vector<uint8_t> table(QDX_DEVCONFIG_TABLE_BYTES, 0);
    std::string line;
    int lineNo = 0, slots = 0;
    while (std::getline(src, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        size_t eq = line.find('=');
        char* end = nullptr;
        long slot = eq == std::string::npos ? -1 : std::strtol(line.c_str(), &end, 10);
        if (eq == std::string::npos || slot < 0 || slot >= (long)QDX_DEVCONFIG_SLOTS) {
            std::fprintf(stderr, "qdx-configbuild: %s:%d: expected slot=value with a slot 0..%u\n", in.c_str(), lineNo,
                         QDX_DEVCONFIG_SLOTS - 1);
            return 1;
        }
        std::string value = line.substr(eq + 1);
        if (value.size() >= QDX_DEVCONFIG_SLOT_BYTES) {
            std::fprintf(stderr, "qdx-configbuild: %s:%d: value longer than %u bytes\n", in.c_str(), lineNo,
                         QDX_DEVCONFIG_SLOT_BYTES - 1);
            return 1;
        }
        std::memcpy(&table[QDX_DEVCONFIG_SLOT_BASE + (size_t)QDX_DEVCONFIG_SLOT_BYTES * slot], value.data(), value.size());
        ++slots;
    }
    // An empty list is a copy gone wrong far more often than a wish for a unit with no
    // settings at all; such a unit is one "N=" line away.
    if (slots == 0) {
        std::fprintf(stderr, "qdx-configbuild: %s holds no slot=value line\n", in.c_str());
        return 1;
    }
    qdx_hmi_CipherDeviceTable(table.data(), table.size(), key);
    std::vector<uint8_t> file(QDX_DEVCONFIG_FILE_BYTES, 0);
    std::memcpy(file.data(), "QDXC", 4);
    qdx_core_PutLeS32(&file[QDX_DEVCONFIG_OFF_VERSION], (int32_t)version);
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < table.size(); ++i) {
        file[QDX_DEVCONFIG_HEADER_BYTES + 2 * i] = (uint8_t)kHex[table[i] >> 4];
        file[QDX_DEVCONFIG_HEADER_BYTES + 2 * i + 1] = (uint8_t)kHex[table[i] & 15];
    }
    if (!qdx_tools_WriteWholeFile(out, file)) {
        std::fprintf(stderr, "qdx-configbuild: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
