#!/usr/bin/env python3
"""Plans the GraphHopper reference pairs on an OpenStreetMap extract with our planner
(qdx-mapc + qdx-routeplan) and with routino (Debian package "routino", a different router)
in one run, and prints their lengths beside the published ones, with our plan time and
routino's query time.

    scripts/route-compare.py BUILD_DIR EXTRACT.osm.gz [WORK_DIR]

The pairs and published lengths are those of GraphHopper's Monaco test
(RoutingAlgorithmWithOSMTest, near-shortest car route, metres) on its own Monaco extract.
"""
import gzip, os, re, shutil, subprocess, sys, time

PAIRS = [  # (from lat, lon), (to lat, lon), published metres
    ((43.730729, 7.42135), (43.727697, 7.419199), 2580),
    ((43.727687, 7.418737), (43.74958, 7.436566), 3588),
    ((43.728677, 7.41016), (43.739213, 7.4277), 2561),
    ((43.733802, 7.413433), (43.739662, 7.424355), 2230),
    ((43.730949, 7.412338), (43.739643, 7.424542), 2100),
    ((43.727592, 7.419333), (43.727712, 7.419333), 0),
    ((43.727592, 7.419333), (43.727712, 7.41934), 0),
    ((43.727592, 7.419333), (43.727712, 7.4193), 3),
    ((43.729445, 7.415063), (43.728856, 7.41472), 103),
    ((43.728856, 7.41472), (43.729445, 7.415063), 320),
]

def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, extract = sys.argv[1], sys.argv[2]
    work = sys.argv[3] if len(sys.argv) > 3 else "route-compare"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    subprocess.run([os.path.join(build, "tools/mapc/qdx-mapc"), extract, os.path.join(work, "map")], check=True,
                   stdout=subprocess.DEVNULL)
    osm = os.path.join(work, "extract.osm")
    opener = gzip.open if extract.endswith(".gz") else open
    with opener(extract, "rb") as src, open(osm, "wb") as dst:
        shutil.copyfileobj(src, dst)
    share = "/usr/share/routino"
    subprocess.run(["planetsplitter", "--dir=" + work, "--prefix=rt", "--tagging=" + share + "/tagging.xml", osm],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pairs = os.path.join(work, "pairs.txt")
    with open(pairs, "w") as f:
        for i, (a, b, _) in enumerate(PAIRS):
            f.write("%d %f,%f %f,%f\n" % (i + 1, a[0], a[1], b[0], b[1]))
    out = subprocess.run([os.path.join(build, "tools/routeplan/qdx-routeplan"), os.path.join(work, "map"), "--pairs",
                          pairs], capture_output=True, text=True).stdout
    ours = {}
    for line in out.splitlines():
        m = re.match(r"(\d+)\s+(-?\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+([\d.]+)", line)
        if m:
            ours[int(m.group(1))] = (int(m.group(2)), int(m.group(3)), float(m.group(6)))
    print("%3s %10s %8s %7s %9s %9s %9s %11s" % ("row", "published", "ours", "diff", "routino", "diff", "plan ms",
                                                  "routino ms"))
    for i, (a, b, pub) in enumerate(PAIRS):
        row = i + 1
        t0 = time.perf_counter()
        r = subprocess.run(["routino-router", "--dir=" + work, "--prefix=rt", "--profiles=" + share + "/profiles.xml",
                            "--translations=" + share + "/translations.xml", "--transport=motorcar", "--shortest",
                            "--lat1=%f" % a[0], "--lon1=%f" % a[1], "--lat2=%f" % b[0], "--lon2=%f" % b[1],
                            "--output-text", "--output-stdout", "--quiet"], capture_output=True, text=True)
        rms = (time.perf_counter() - t0) * 1000
        metres = 0.0
        for line in r.stdout.splitlines():
            cols = line.split("\t")
            if len(cols) > 3 and not line.startswith("#"):
                try:
                    metres += float(cols[2].split()[0]) * 1000
                except ValueError:
                    pass
        rc, m, ms = ours.get(row, (-1, 0, 0.0))
        def diff(v):
            return "%+6.1f%%" % ((v - pub) * 100.0 / pub) if pub else "%+5.0f m" % (v - pub)
        print("%3d %10d %8s %7s %9s %9s %9.2f %11.1f" % (row, pub, m if rc == 0 else "rc %d" % rc, diff(m) if rc == 0 else "",
                                                       "%.0f" % metres if r.returncode == 0 else "fail",
                                                       diff(metres) if r.returncode == 0 else "", ms, rms))
    return 0

if __name__ == "__main__":
    sys.exit(main())
