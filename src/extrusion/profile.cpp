#include "extrusion/profile.h"

#include "scene/output_port.h"
#include "scene/scene_x.h"

void Profile::outlineEdited() {
    outlineStamp_ = takeChangeStamp();
}

namespace {

const KeywordTable& profileKeywords() {
    static const KeywordTable table(SceneMember::keywords(), {
                                                                 {"end", endBlockHandler},
                                                             });
    return table;
}

}  // namespace

const KeywordTable& ProfileI::keywords() {
    return profileKeywords();
}
const KeywordTable& ProfileL::keywords() {
    return profileKeywords();
}
const KeywordTable& ProfileM::keywords() {
    return profileKeywords();
}

void refreshProfileOutlines(SceneX& scene) {
    for (int i = 0; i < scene.profileCount(); ++i) {
        auto* profile = static_cast<Profile*>(scene.profileAt(i));
        if (profile->profileKind() != ProfileKind::Animated) profile->outlineEdited();
    }
}
