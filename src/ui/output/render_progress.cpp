// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/output/render_progress.h"
// clang-format on

#include "render/scene_renderer.h"
#include "scene/model/scene_utilities.h"
#include "toolkit/key_state.h"
#include "toolkit/render_state.h"

int renderProgressAbort(void* holder, int, int) {
    if (holder == nullptr) return 0;
    if (isEscapeDown()) {
        setRenderCancel(true, 0);
        return 0;
    }
    pumpDuringRender();
    return 0;
}

void installRenderProgressAbort() {
    static RenderProgressHolder noWindow;
    VividSceneRenderer::setEscapeAbortCallback(renderProgressAbort, &noWindow);
}
