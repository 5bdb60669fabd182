// A whole headless run of the host program on the demo folder whose script takes one frame
// and closes, with the GPS emulation on and off: the pair shows that a reader busy handing
// fixes to the window adds nothing to the shut-down (the stop ends its send at once instead
// of the send's 3500 ms time-out). Each iteration starts the real program as a process.
//
// The two program folders are copies of BUILD/demo (made by scripts/make-demo-data.sh)
// and differ only in the 800x480 device configuration, written here with emulation on or off.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = QDX_BINARY_DIR;

// The program folder for emulation on (1) or off (0), made once; empty when the demo data
// or a tool is missing.
fs::path ProgramFolder(int emulation)
{
    static fs::path root;
    fs::path demo = kBuild / "demo";
    if (!fs::exists(demo / "RES_800x480_C" / "NaviConfig.dll")) return {};
    if (root.empty()) {
        root = fs::temp_directory_path() / ("qdx-bench-run-" + std::to_string(::getpid()));
        fs::remove_all(root);
        std::string slots = std::string(QDX_SOURCE_DIR) + "/tools/configbuild/demo-unit.slots";
        for (int on = 0; on < 2; ++on) {
            fs::path dir = root / (on ? "on" : "off");
            fs::create_directories(dir / "RES_800x480_C");
            for (const auto& e : fs::directory_iterator(demo))
                if (e.path().filename() != "RES_800x480_C" && e.path().filename() != "frames")
                    fs::copy(e.path(), dir / e.path().filename(), fs::copy_options::recursive);
            for (const auto& e : fs::directory_iterator(demo / "RES_800x480_C"))
                if (e.path().filename() != "NaviConfig.dll")
                    fs::copy(e.path(), dir / "RES_800x480_C" / e.path().filename());
            // The demo unit's slots with the emulation slot (11) set, and its screen type.
            std::ifstream in(slots);
            std::ofstream out(root / "unit.slots");
            std::string line;
            while (std::getline(in, line))
                if (line.rfind("11=", 0) != 0 && line.rfind("6=", 0) != 0) out << line << "\n";
            out << "11=" << on << "\n6=5\n";
            out.close();
            std::string cmd = (kBuild / "tools/configbuild/qdx-configbuild").string() + " --in " +
                              (root / "unit.slots").string() + " --out " +
                              (dir / "RES_800x480_C" / "NaviConfig.dll").string() + " >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0) return {};
        }
        std::ofstream(root / "one-frame.script") << "snapshot one\nclose\n";
        std::atexit([] { fs::remove_all(root); });
    }
    return root / (emulation ? "on" : "off");
}

void BM_HeadlessOneFrameRun(benchmark::State& state)
{
    fs::path dir = ProgramFolder((int)state.range(0));
    if (dir.empty()) {
        state.SkipWithError("no demo data in the build folder (scripts/make-demo-data.sh BUILD BUILD/demo)");
        return;
    }
    fs::path frames = dir.parent_path() / ("frames-" + dir.filename().string());
    fs::create_directories(frames);
    std::string cmd = (kBuild / "host/qdxhost").string() + " --program " + dir.string() +
                      " --display headless --script " + (dir.parent_path() / "one-frame.script").string() +
                      " --frames " + frames.string() + " >/dev/null 2>&1";
    // The run must reach its frame: a start-up that fails would time nothing worth having.
    if (std::system(cmd.c_str()) != 0 || !fs::exists(frames / "one.png")) {
        state.SkipWithError("the program did not start on the demo folder");
        return;
    }
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("the program failed");
}

}  // namespace

BENCHMARK(BM_HeadlessOneFrameRun)->ArgName("emulation")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
