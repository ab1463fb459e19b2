// Collecting, sorting and grouping 5,000 installed fonts and building the
// font menu list, from an injected registry (the busy cursor turns while the
// list is grouped). Prints milliseconds per build.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/ui_hooks.h"
#include "document/text_manager.h"

namespace {

const char* const kStyles[] = {"",       " Bold",  " Italic",    " Bold Italic",
                               " Light", " Black", " Condensed", " Medium"};

FontSources makeSources(int count) {
    FontSources sources;
    sources.registryOpened = true;
    sources.systemRoot = "C:\\Windows";
    // Families of eight faces, half TrueType and half OpenType families, in
    // a scattered order.
    for (int i = 0; i < count; ++i) {
        const int family = (i * 7919) % (count / 8 + 1);
        const std::string name = "Family" + std::to_string(family) + kStyles[i % 8];
        const bool open = family % 2 == 1;
        sources.registryValues.emplace_back(name + (open ? " (OpenType)" : " (TrueType)"),
                                            "f" + std::to_string(i) + (open ? ".otf" : ".ttf"));
        if (i % 8 == 0) sources.faces.emplace_back("Family" + std::to_string(family), 4);
    }
    return sources;
}

}  // namespace

int main() {
    constexpr int kFonts = 5000;
    constexpr int kRounds = 5;
    FontSources sources = makeSources(kFonts);
    std::vector<std::string> openable;
    for (const auto& [name, file] : sources.registryValues)
        openable.push_back("C:\\Windows\\fonts\\" + file);
    defaultUiHooks().setFontSources(sources, openable);

    VividTextManager texts;
    double best = 1e30, total = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        texts.buildFontMenu(nullptr, true);
        auto end = std::chrono::steady_clock::now();
        double ms = std::chrono::duration<double, std::milli>(end - start).count();
        best = std::min(best, ms);
        total += ms;
    }
    std::printf("font menu of %zu records (%zu menu entries): best %.2f ms, mean %.2f ms\n",
                VividTextManager::systemFonts().size(), texts.menuFonts().size(), best,
                total / kRounds);
    return 0;
}
