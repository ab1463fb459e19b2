// Scrolling the Material Swatches bin over 200 swatches whose thumbnails are
// cached at the tiles' size: each step moves the bin by one row (as a wheel
// notch does) and the idle pass repaints the tiles that moved. Prints the
// milliseconds per scroll step (mean, median, best). Run it on the test
// display (tools/win32-session.sh run build/win32 build/bench/style_bin_bench.exe).
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "animation/member_classes.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "scene/model/scene_x.h"
#include "toolkit/message_loop.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/window.h"
#include "ui/controls/swatch_control.h"
#include "ui/panels/material_style_panel.h"
#include "win32_bench_support.h"

namespace {

constexpr int kSwatches = 200;
constexpr int kRounds = 3;

}  // namespace

int main() {
    registerMemberClasses();
    SceneX scene("Bench");
    VividMaterialManager materials;
    swatchTileManagers().materials = &materials;
    for (int i = 0; i < kSwatches; ++i) {
        auto* material = new MaterialX(&scene, ("Material" + std::to_string(i)).c_str());
        VividStyle* style = materials.library().add(
            std::make_unique<VividMaterialStyle>(&scene, material, 1), -2, -2);
        // The tiles' inner size: their thumbnails stay cached.
        auto picture = std::make_unique<Thumbnail>(50, 50);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                std::uint8_t* p = picture->pixelAddress(x, y);
                p[0] = static_cast<std::uint8_t>(i * 37);
                p[1] = static_cast<std::uint8_t>(x * 5);
                p[2] = static_cast<std::uint8_t>(y * 5);
            }
        style->setThumbnail(std::move(picture));
    }

    qvWindow top(qvRect(0, 0, 340, 460), nullptr, "Material Swatches", true, true, false, false);
    top.create();
    if (!top.getHwnd()) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    top.show();
    auto bin = std::make_unique<VividMaterialStylePanel>(qvRect(0, 0, 316, 415), &top);
    bin->show();
    bin->updateControls(0);
    currentLoopWindow = &top;
    drain();
    idlePass();
    const int last = bin->scrollBar()->maximum();
    if (bin->tileCount() != kSwatches || last <= 0) {
        std::fprintf(stderr, "the bin shows %d tiles and scrolls to %d\n", bin->tileCount(), last);
        return 1;
    }
    std::vector<double> times, layoutTimes;
    for (int round = 0; round < kRounds; ++round) {
        const int step = round % 2 == 0 ? 1 : -1;
        for (int n = 0; n < last; ++n) {
            const double start = nowMs();
            bin->scrollRows(step);
            const double laidOut = nowMs();
            idlePass();
            GdiFlush();
            times.push_back(nowMs() - start);
            layoutTimes.push_back(laidOut - start);
        }
    }
    std::printf("%zu one-row scroll steps over a bin of %d material swatches (%d rows)\n",
                times.size(), kSwatches, last + bin->scrollBar()->pageSize());
    reportTimes("scroll step to repainted bin", times);
    reportTimes("of which the layout", layoutTimes);
    std::fflush(stdout);
    bin.reset();
    swatchTileManagers() = SwatchTileManagers();
    materials.library().clear();
    return 0;
}
