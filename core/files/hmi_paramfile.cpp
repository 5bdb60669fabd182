// The common header and directories of the parameter and exchange files, paths, and the
// mask-driven save and load order. See hmi_paramfile.h for why every save rebuilds the
// file image and replaces the file atomically.
#include "core/files/hmi_paramfile.h"

#include <cstdio>
#include <cstring>

#include "base/qdx_bytes.h"
#include "core/files/hmi_records.h"
#include "platform/plat_file.h"
#include "platform/plat_thread.h"

void qdx_hmi_EncodeParamHeader(const char* ident, int32_t declaredSize, int32_t version, uint8_t* out)
{
    std::memset(out, 0, PARAM_HEADER_SIZE);
    // The identifying text is printed into a zeroed 36-byte field; a longer text is cut
    // so that the field always keeps a terminating zero.
    std::snprintf(reinterpret_cast<char*>(out), PARAM_IDENT_SIZE, "%s", ident);
    qdx_core_PutLeS32(out + 36, -1);
    qdx_core_PutLeS32(out + 40, declaredSize);
    qdx_core_PutLeS32(out + 44, version);
}

void qdx_hmi_DecodeParamHeader(const uint8_t* in, ParamFileHeader* h)
{
    std::memcpy(h->ident, in, PARAM_IDENT_SIZE);
    h->ident[PARAM_IDENT_SIZE - 1] = 0;
    h->minusOne = qdx_core_GetLeS32(in + 36);
    h->declaredSize = qdx_core_GetLeS32(in + 40);
    h->version = qdx_core_GetLeS32(in + 44);
}

void qdx_hmi_EncodeParamSection(const ParamSection* s, uint8_t* out)
{
    qdx_core_PutLeS32(out + 0, s->kind);
    qdx_core_PutLeS32(out + 4, s->capacity);
    qdx_core_PutLeS32(out + 8, s->count);
    qdx_core_PutLeS32(out + 12, s->dataOffset);
    qdx_core_PutLeS32(out + 16, s->dataBytes);
}

void qdx_hmi_DecodeParamSection(const uint8_t* in, ParamSection* s)
{
    s->kind = qdx_core_GetLeS32(in + 0);
    s->capacity = qdx_core_GetLeS32(in + 4);
    s->count = qdx_core_GetLeS32(in + 8);
    s->dataOffset = qdx_core_GetLeS32(in + 12);
    s->dataBytes = qdx_core_GetLeS32(in + 16);
}

// Count before capacity here, unlike ParamSection.
void qdx_hmi_EncodeAddrDirectory(const ParamSectionDirectory* d, uint8_t* out)
{
    const int32_t v[9] = {d->kind, d->placeCount, d->placeCapacity, d->placeOffset, d->placeBytes,
                          d->groupCount, d->groupCapacity, d->groupOffset, d->groupBytes};
    for (int i = 0; i < 9; i++) qdx_core_PutLeS32(out + 4 * i, v[i]);
}

void qdx_hmi_DecodeAddrDirectory(const uint8_t* in, ParamSectionDirectory* d)
{
    int32_t v[9];
    for (int i = 0; i < 9; i++) v[i] = qdx_core_GetLeS32(in + 4 * i);
    *d = ParamSectionDirectory{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
}

int qdx_hmi_BuildParamPath(char* out, size_t cap, const char* folder, const char* name, const char* name2)
{
    if (!out || cap == 0 || !folder || !name) return -1;
    int n = name2 ? std::snprintf(out, cap, "%s\\%s\\%s", folder, name, name2)
                  : std::snprintf(out, cap, "%s\\%s", folder, name);
    if (n < 0 || (size_t)n >= cap) {
        out[0] = 0;
        return -1;
    }
    return 0;
}

bool qdx_hmi_ReadWholeFile(const char* path, std::vector<uint8_t>* out, size_t cap, bool* longer)
{
    out->clear();
    if (longer) *longer = false;
    int64_t size = qdx_plat_GetFileSize(path);
    if (size < 0) return false;
    if ((uint64_t)size > cap) {
        if (!longer) return false;
        *longer = true;
        size = (int64_t)cap;
    }
    out->resize((size_t)size);
    if (size == 0) return true;
    int64_t got = qdx_plat_ReadFileBytes(path, out->data(), out->size());
    if (got < 0) {
        out->clear();
        return false;
    }
    out->resize((size_t)got);
    return true;
}

int qdx_hmi_ReplaceWholeFile(const char* path, const std::vector<uint8_t>& img)
{
    return qdx_plat_WriteFileAtomic(path, img.data(), img.size()) == 0 ? 0 : PARAMS_ERR_FILE;
}

int qdx_hmi_KeepDamagedParamFile(const char* path)
{
    char copy[320];  // the longest copy name must fit
    if (qdx_plat_DamagedCopyName(path, QDX_DAMAGED_COPIES, copy, sizeof copy) != 0) return PARAMS_ERR_FILE;
    if (!qdx_plat_FileExists(path)) return 0;
    int64_t size = qdx_plat_GetFileSize(path);
    std::vector<uint8_t> old;
    // The copy is written before the file is touched and the file is replaced atomically
    // afterwards, so at every moment the old bytes are on the disk.
    if (size < 0 || !qdx_hmi_ReadWholeFile(path, &old, (size_t)size) || (int64_t)old.size() != size) {
        qdx_plat_DebugPrint("%s does not check and cannot be read; it is left as it is", path);
        return PARAMS_ERR_FILE;
    }
    if (old.empty()) return 0;
    if (qdx_plat_KeepDamagedCopy(path, old.data(), old.size(), copy, sizeof copy) != 0) {
        qdx_plat_DebugPrint("%s does not check and no copy could be kept; it is left as it is", path);
        return PARAMS_ERR_FILE;
    }
    qdx_plat_DebugPrint("%s does not check; its old bytes are kept in %s", path, copy);
    return 0;
}

int qdx_hmi_SaveAllParams(ParamFiles* pf)
{
    qdx_hmi_WriteNaviParams(pf, PARAMS_PART_ALL_SETTINGS);
    qdx_hmi_WriteAddrParams(pf, ADDR_WRITE_ALL);
    qdx_hmi_WriteTrackParts(pf, TRACK_PART_SLOTS | TRACK_PART_RECORDING);
    qdx_hmi_WriteSavedRoutes(pf);
    return 0;
}

int qdx_hmi_SaveParams(ParamFiles* pf, uint32_t mask)
{
    if (mask == SAVE_EVERYTHING) return qdx_hmi_SaveAllParams(pf);
    uint32_t settings = mask & PARAMS_PART_ALL_SETTINGS;
    // The settings file's result is handed back: a page that saved a setting must not
    // report success when the file could not be written.
    int result = settings ? qdx_hmi_WriteNaviParams(pf, settings) : 0;
    // Places and groups of one call go out in one replacement of the file, so that a cut
    // save never leaves new places beside old groups; the quick places are not part of
    // either bit.
    uint32_t addr = ((mask & SAVE_PLACES) ? ADDR_PART_PLACES : 0u) | ((mask & SAVE_GROUPS) ? ADDR_PART_GROUPS : 0u);
    if (addr) qdx_hmi_WriteAddrParts(pf, addr);
    uint32_t track = ((mask & SAVE_TRACK_SLOTS) ? TRACK_PART_SLOTS : 0u) |
                     ((mask & SAVE_RECORDING_TRACK) ? TRACK_PART_RECORDING : 0u);
    if (track) qdx_hmi_WriteTrackParts(pf, track);
    if (mask & SAVE_ROUTES) qdx_hmi_WriteSavedRoutes(pf);
    return result;
}

// A save cut off by a power cut leaves its temporary file beside the stored file (the old
// file itself is whole). Nothing ever reads those, and each can be as large as the file, so
// they are removed at every start before they fill the card and make every save fail.
static void removeCutSaveLeftovers(const ParamFiles* pf)
{
    const char* names[4] = {PARAM_FILE_NAVI, PARAM_FILE_ADDR, PARAM_FILE_TRACK, PARAM_FILE_ROUTE};
    for (int i = 0; i < 4; i++) {
        char path[300], copy[320];
        int r = i == 0 ? qdx_hmi_NaviParamsPath(pf, path, sizeof path)
                       : qdx_hmi_BuildParamPath(path, sizeof path, pf->dataFolder, names[i], nullptr);
        if (r != 0) continue;
        qdx_plat_RemoveCutWriteLeftovers(path);
        // A damaged copy is written atomically too, under any of its names.
        for (int slot = 1; slot <= QDX_DAMAGED_COPIES; slot++)
            if (qdx_plat_DamagedCopyName(path, slot, copy, sizeof copy) == 0) qdx_plat_RemoveCutWriteLeftovers(copy);
    }
}

int qdx_hmi_LoadParams(ParamFiles* pf)
{
    removeCutSaveLeftovers(pf);
    int r = qdx_hmi_LoadNaviParams(pf);
    qdx_hmi_LoadAddrParams(pf);
    qdx_hmi_LoadTrackParams(pf);
    qdx_hmi_LoadRpParams(pf);
    return r;
}

void qdx_hmi_CloseParamFiles(ParamFiles* pf)
{
    qdx_hmi_CloseNaviParams(pf);
    qdx_hmi_CloseAddrParams(pf);
    qdx_hmi_CloseTrackParams(pf);
    qdx_hmi_CloseRpParams(pf);
}

void qdx_hmi_KeepParamFilesBefore(const ParamFiles* pf, ParamFilesBefore* out)
{
    const char* names[4] = {PARAM_FILE_NAVI, PARAM_FILE_ADDR, PARAM_FILE_TRACK, PARAM_FILE_ROUTE};
    for (int i = 0; i < 8; i++) {
        ParamFilesBefore::File& f = out->files[i];
        f.was = PARAM_FILE_NOT_KEPT;
        f.bytes.clear();
        int r = 0;
        if (i >= 4) {
            // The copy a load keeps of a damaged file is put back (or removed) as well: a load
            // keeps at most one per file, under the name the next damage takes.
            const char* base = out->files[i - 4].path;
            r = base[0] ? qdx_plat_NextDamagedCopyName(base, f.path, sizeof f.path) : -1;
        } else {
            r = i == 0 ? qdx_hmi_NaviParamsPath(pf, f.path, sizeof f.path)
                       : qdx_hmi_BuildParamPath(f.path, sizeof f.path, pf->dataFolder, names[i], nullptr);
        }
        if (r != 0) {
            f.path[0] = 0;
            continue;
        }
        if (!qdx_plat_FileExists(f.path)) {
            // Something that is not a plain file stands there (or nothing): only a
            // missing name is ours to remove again.
            if (qdx_plat_GetFileSize(f.path) < 0 && !qdx_plat_DirExists(f.path)) f.was = PARAM_FILE_WAS_ABSENT;
            continue;
        }
        int64_t size = qdx_plat_GetFileSize(f.path);
        // A file that cannot be read whole is left to itself rather than put back wrong.
        if (size >= 0 && qdx_hmi_ReadWholeFile(f.path, &f.bytes, (size_t)size) && (int64_t)f.bytes.size() == size)
            f.was = PARAM_FILE_WAS_PRESENT;
        else
            f.bytes.clear();
    }
}

int qdx_hmi_PutBackParamFilesBefore(ParamFilesBefore* before)
{
    int result = 0;
    for (ParamFilesBefore::File& f : before->files) {
        if (f.was == PARAM_FILE_WAS_ABSENT && qdx_plat_FileExists(f.path) && qdx_plat_FileDelete(f.path) != 0)
            result = PARAMS_ERR_FILE;
        if (f.was == PARAM_FILE_WAS_PRESENT && qdx_hmi_ReplaceWholeFile(f.path, f.bytes) != 0) result = PARAMS_ERR_FILE;
    }
    qdx_hmi_ForgetParamFilesBefore(before);
    return result;
}

void qdx_hmi_ForgetParamFilesBefore(ParamFilesBefore* before)
{
    for (ParamFilesBefore::File& f : before->files) {
        f.was = PARAM_FILE_NOT_KEPT;
        std::vector<uint8_t>().swap(f.bytes);
    }
}
