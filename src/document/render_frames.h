// The document's side of the scene renderer's frame service: the track
// manager's frames and marks and the scene manager's background picture.
#pragma once

#include <memory>

class RenderFrameService;
class VividSceneManager;

std::unique_ptr<RenderFrameService> makeDocumentRenderFrames(VividSceneManager* scenes);
