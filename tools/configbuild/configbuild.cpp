// Writes a device configuration container "NaviConfig.dll" from a text of slot values, one
// "slot=value" a line ('#' starts a comment; values are taken as they stand, numbers as
// decimal text, texts as bytes). The layout and the cipher are those of the reader
// (core/hmi_devconfig.h); the key is the reader's default unless --key gives another.
//
// Usage: qdx-configbuild --in SLOTS.txt --out NaviConfig.dll [--version N] [--key K]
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
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--in") in = argv[i + 1];
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--version") version = std::strtol(argv[i + 1], nullptr, 0);
        else if (a == "--key") key = (uint32_t)std::strtoul(argv[i + 1], nullptr, 0);
    }
    if (in.empty() || out.empty()) {
        std::fprintf(stderr, "usage: qdx-configbuild --in SLOTS.txt --out NaviConfig.dll [--version N] [--key K]\n");
        return 2;
    }
    std::ifstream src(in);
    if (!src) {
        std::fprintf(stderr, "qdx-configbuild: cannot read %s\n", in.c_str());
        return 1;
    }
    std::vector<uint8_t> table(QDX_DEVCONFIG_TABLE_BYTES, 0);
    std::string line;
    int lineNo = 0;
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
    FILE* f = std::fopen(out.c_str(), "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "qdx-configbuild: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
