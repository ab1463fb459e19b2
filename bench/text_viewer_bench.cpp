// The text file viewer opened on a 20 MB file of statistics lines as the
// object statistics dump writes them (carriage returns, some lines longer
// than the viewer's width): the time of reading and wrapping the lines, of
// filling the viewer's list with them, and of the whole viewer, each as
// milliseconds and MB per second of the file, the median of five runs.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/text_viewer_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/tabbed_window.h"
#include "toolkit/text_list.h"
#include "ui/output/text_file_viewer.h"

namespace {

constexpr size_t kFileBytes = 20u << 20;
constexpr int kRounds = 5;

double nowMs() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Statistics lines: an object heading, its counts and bounds, then vertex
// rows; every tenth vertex row carries a long list of neighbours.
std::string statisticsText() {
    std::string text;
    text.reserve(kFileBytes + 256);
    char line[512];
    for (int object = 0; text.size() < kFileBytes; ++object) {
        std::snprintf(line, sizeof line,
                      "Object %d: Text Character %d\rVertices 4096 Elements 8190\rBounds -12.5 "
                      "-3.25 0 to 12.5 14.75 6\r",
                      object, object);
        text += line;
        for (int v = 0; v < 200 && text.size() < kFileBytes; ++v) {
            int n = std::snprintf(line, sizeof line, "  v%d: %.4f %.4f %.4f n %.3f %.3f %.3f", v,
                                  v * 0.125, -v * 0.5, v * 0.03125, 0.0, 0.7071, 0.7071);
            text.append(line, n);
            if (v % 10 == 0)
                for (int k = 1; k <= 24; ++k) text += " nb" + std::to_string(v + k);
            text += '\r';
        }
    }
    return text;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* what, double ms) {
    double mb = static_cast<double>(kFileBytes) / (1 << 20);
    std::printf("%-28s %9.1f ms  %8.1f MB/s\n", what, ms, mb / (ms / 1000.0));
}

}  // namespace

int main() {
    // The viewer reads program paths: the file goes to /tmp.
    const std::string path = "/tmp/qv_text_viewer_bench.txt";
    {
        std::string text = statisticsText();
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    qvTabbedWindow window(qvRect(0, 0, 600, 1000), nullptr, "bench", false, true, false, false);
    window.create();
    std::vector<double> reading, filling, whole;
    size_t shown = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::string> lines;
        double t0 = nowMs();
        readViewerFile(path.c_str(), lines);
        double t1 = nowMs();
        auto list = std::make_unique<qvTextList>(qvRect(10, 10, 590, 944), &window, 4, lines);
        double t2 = nowMs();
        list.reset();
        double t3 = nowMs();
        auto viewer = std::make_unique<VividTextFileViewer>(qvRect(0, 0, 600, 1000), nullptr,
                                                            "Object Stats", path.c_str());
        double t4 = nowMs();
        reading.push_back(t1 - t0);
        filling.push_back(t2 - t1);
        whole.push_back(t4 - t3);
        shown = lines.size();
    }
    std::remove(path.c_str());
    std::printf("text viewer on %zu MB, %zu shown lines (median of %d)\n", kFileBytes >> 20, shown,
                kRounds);
    report("read and wrap", median(reading));
    report("fill the list", median(filling));
    report("whole viewer", median(whole));
    return 0;
}
