#include "animation/model/anim_transition.h"

const KeywordTable& AnimTransition::keywords() {
    static const KeywordTable table(AnimTrackSegment::sharedKeywords(), {});
    return table;
}

void AnimTransition::copyFrom(const AnimTrackSegment& source) {
    AnimTrackSegment::copyFrom(source);
    clearWorkingList();
}
