// Registers the member classes of the animation code with the scene's member
// factory: the time base ("AnimGlobals") and tracks ("AnimTrack").
#pragma once

void registerAnimationMembers();
