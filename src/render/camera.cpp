#include "render/camera.h"

CameraX::CameraX(Scene* scene, const char* name) : Camera(scene, MemberType::Camera, name) {}

const KeywordTable& CameraX::keywords() {
    static const KeywordTable table(DAGNode::keywords(), {
                                                             {"end", endBlockHandler},
                                                         });
    return table;
}
