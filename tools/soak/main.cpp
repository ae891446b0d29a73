// Plays many burgers of the autoplay road in one process and prints the stock taken after each one.
//   stackchomp-soak [--burgers N] [--warm-up W] [--data-dir D] [--csv FILE]
// Exits 1 when an invariant broke (listed on stderr), 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/soak/SoakRun.h"

// Reads the options, settles on a data folder, then hands over to RunSoak, which reports back
// through onBurger while it plays. The summary and the faults follow once it returns.
int main(int argc, char** argv) {
    SoakOptions options;
    std::filesystem::path csvFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option in last place without its value falls through to the usage text, just like an
        // unknown one.
        const bool hasValue = i + 1 < argc;
        if (arg == "--burgers" && hasValue) {
            options.burgers = std::atoi(argv[++i]);
        } else if (arg == "--warm-up" && hasValue) {
            options.warmUpBurgers = std::atoi(argv[++i]);
        } else if (arg == "--data-dir" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--csv" && hasValue) {
            csvFile = argv[++i];
        } else {
            std::cerr << "usage: stackchomp-soak [--burgers N] [--warm-up W] [--data-dir D] [--csv FILE]\n";
            return 2;
        }
    }
    // atoi gives 0 for text that is no number, so "--burgers abc" ends here. A warm-up below 1 is
    // not refused, because RunSoak raises it to 1.
    if (options.burgers < 1) {
        std::cerr << "stackchomp-soak: --burgers must be at least 1\n";
        return 2;
    }
    if (options.dataDir.empty()) {
        // mkdtemp replaces the X's in place, so this must be a writable array, and afterwards it
        // holds the folder's path. A new folder has no saved consent or unlock, so the road plays
        // both.
        char pattern[] = "/tmp/stackchomp-soak-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::cerr << "stackchomp-soak: cannot make a data folder\n";
            return 2;
        }
        options.dataDir = pattern;
    }
    // Declared outside the callback, which captures it by reference and writes to it during
    // RunSoak. Without --csv it stays closed and the rows are skipped. The column names below must
    // keep the order of the values written there.
    std::ofstream csv;
    if (!csvFile.empty()) {
        csv.open(csvFile);
        csv << "burger,resident_kb,heap_kb,objects,textures,uploaded_textures,frames,wall_seconds,bitten_"
               "samples\n";
    }
    options.onBurger = [&](const BurgerSample& s) {
        std::printf(
            "burger %4d  rss %7lld kB  heap %7lld kB  objects %5zu  textures %4zu  uploaded %4zu  frames "
            "%5lld  %.2f s  bitten %zu\n",
            s.burger, static_cast<long long>(s.residentKb), static_cast<long long>(s.heapInUseKb), s.objects,
            s.textures, s.uploadedTextures, static_cast<long long>(s.frames), s.wallSeconds, s.bittenSamples);
        // Shows each burger as it finishes even when stdout is a pipe or a file.
        std::fflush(stdout);
        if (csv.is_open()) {
            csv << s.burger << ',' << s.residentKb << ',' << s.heapInUseKb << ',' << s.objects << ','
                << s.textures << ',' << s.uploadedTextures << ',' << s.frames << ',' << s.wallSeconds << ','
                << s.bittenSamples << '\n';
        }
    };
    const SoakResult r = RunSoak(options);
    // warmedUp needs at least one sample; there is none when the road did not parse or no burger
    // came back.
    if (!r.samples.empty()) {
        const BurgerSample& warm = r.warmedUp();
        const BurgerSample& last = r.samples.back();
        std::printf(
            "burgers %zu  after warm-up (burger %d): rss %lld kB, heap %lld kB  final: rss %lld kB, heap "
            "%lld kB  slope: rss %.2f kB/burger, heap %.2f kB/burger  peak rss %lld kB\n",
            r.samples.size(), warm.burger, static_cast<long long>(warm.residentKb),
            static_cast<long long>(warm.heapInUseKb), static_cast<long long>(last.residentKb),
            static_cast<long long>(last.heapInUseKb), r.residentKbPerBurger, r.heapKbPerBurger,
            static_cast<long long>(r.peakResidentKb));
    }
    for (const std::string& f : r.faults) {
        std::cerr << "fault: " << f << "\n";
    }
    // Slopes and textures that outlive the session do not affect the exit code, since RunSoak adds
    // no fault for them.
    return r.faults.empty() ? 0 : 1;
}
