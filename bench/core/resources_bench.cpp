// Loading the 800x480 layout (container, colour records, layout set, post-layout tables)
// with the decoded-picture cache and without it, and a save of the settings by mask.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_records.h"
#include "core/hmi_resources.h"
#include "core/hmi_texts.h"
#include "platform/qdx_plat.h"
#include "tools/resbuild/resbuild.h"

namespace fs = std::filesystem;

namespace {

// The first call builds the tree and keeps its path in a static; later calls return the same path,
// so the benchmarks and the removal in main share one root. The process id in the name keeps
// parallel runs apart.
fs::path Folder()
{
    static fs::path root;
    if (root.empty()) {
        root = fs::temp_directory_path() / ("qdx-bench-res-" + std::to_string(::getpid()));
        fs::create_directories(root / "Navi");
        PictureTable t;
        std::string e;
        qdx_res_ReadPictureTable(std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt", &t, &e);
        qdx_res_BuildScreenSize(t, (root / "Navi").string(), 800, 480, &e);
        qdx_res_BuildColourContainer((root / "Navi").string(), &e);
        // From here device paths start at the temporary root: "\\Navi" below is the Navi folder
        // just filled.
        qdx_plat_SetFileRoot(root.c_str());
        qdx_hmi_InitMessageTexts();
    }
    return root;
}

// Only qdx_hmi_LoadUiLandscape is timed; the screen class and colour schemes are set up once, on
// the one ResourceState that the whole loop reuses.
void LoadUi(benchmark::State& state, bool cache)
{
    fs::path root = Folder();
    fs::path c = root / "Navi" / "RES_800x480_C" / "GuiBitmap.dll", off = c.string() + ".off";
    // Moving the container aside leaves the loader without it. The rename at the end must undo
    // this, as later runs use the same folder.
    if (!cache) fs::rename(c, off);
    auto rs = std::make_unique<ResourceState>();
    std::strcpy(rs->dataFolder, "\\Navi");
    rs->forcedOrientation = -1;
    qdx_hmi_ComputeScreenClass(rs.get(), 800, 480);
    qdx_hmi_LoadColourSchemes(rs.get(), "\\Navi");
    for (auto _ : state) {
        int skin = 1 + (int)(state.iterations() % 3);
        if (!qdx_hmi_LoadUiLandscape(rs.get(), skin, 0)) state.SkipWithError("load failed");
    }
    qdx_hmi_CloseLayoutResource(rs.get());
    if (!cache) fs::rename(off, c);
}

void BM_LoadUi800x480Cached(benchmark::State& s) { LoadUi(s, true); }
void BM_LoadUi800x480Decoded(benchmark::State& s) { LoadUi(s, false); }
BENCHMARK(BM_LoadUi800x480Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUi800x480Decoded)->Unit(benchmark::kMillisecond);

void BM_SaveSettingsRecord(benchmark::State& state)
{
    // Called for its side effect: the file root must be set before the settings are loaded.
    Folder();
    auto rec = std::make_unique<NaviParamRecord>();
    auto st = std::make_unique<RouteStateBlock>();
    ParamFiles pf{};
    std::strcpy(pf.dataFolder, "\\Navi");
    pf.params = rec.get();
    pf.routeState = st.get();
    qdx_hmi_LoadNaviParams(&pf);
    for (auto _ : state) {
        // A changed value gives each save a record that differs from the last.
        rec->volume++;
        qdx_hmi_SaveParams(&pf, 0x2);
    }
}
BENCHMARK(BM_SaveSettingsRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN so that the temporary tree can be removed after the last
// run; the error code keeps a failed removal from throwing.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    return 0;
}
