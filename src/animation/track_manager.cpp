/*
 * refreshTracks does nothing here, for any track or for null.
 */
#include "animation/track_manager.h"

void VividTrackManager::refreshTracks(AnimTrack*) {}
