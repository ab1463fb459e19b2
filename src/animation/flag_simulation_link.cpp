/*
 * Implements the flag host by forwarding frame, row and posing queries to the track manager, and
 * wind and gravity queries to the forces manager. When no forces manager was given, each force
 * query falls back to the base class's value. The flag-unit manager comes from the track manager's
 * host.
 */
#include "animation/flag_simulation_link.h"

#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "simulation/forces_manager.h"

bool TrackFlagSimulationHost::findRow(SceneMember* member, int* rowIndex) {
    int index = -1;
    // rowIndex is left untouched when the member has no row.
    if (tracks_.findRowOfObject(member, &index) == nullptr) return false;
    *rowIndex = index;
    return true;
}

int TrackFlagSimulationHost::frameStart() {
    return tracks_.getFrameStart();
}
int TrackFlagSimulationHost::frameEnd() {
    return tracks_.getFrameEnd();
}
double TrackFlagSimulationHost::currentFrame() {
    return tracks_.getCurrentFrame();
}

void TrackFlagSimulationHost::poseTrackAtFrame(int frame, int rowIndex) {
    tracks_.setFrameForTrack(frame, rowIndex);
}

void TrackFlagSimulationHost::showFrame(double frame) {
    // Every frame is shown with the same fixed extra arguments.
    tracks_.setCurrentFrame(frame, false, 0, true);
}

bool TrackFlagSimulationHost::simulationOn() {
    return tracks_.simulationOn;
}

double TrackFlagSimulationHost::windSpeedAtFrame(int frame) {
    // Without a forces manager, the base class supplies the wind speed for the frame.
    return forces_ != nullptr ? forces_->windSpeedAtFrame(frame)
                              : FlagSimulationHost::windSpeedAtFrame(frame);
}

double TrackFlagSimulationHost::windDirAngle() {
    return forces_ != nullptr ? forces_->windDirAngle : FlagSimulationHost::windDirAngle();
}

double TrackFlagSimulationHost::windDirElevation() {
    return forces_ != nullptr ? forces_->windDirElevation : FlagSimulationHost::windDirElevation();
}

double TrackFlagSimulationHost::gravity() {
    return forces_ != nullptr ? forces_->gravity : FlagSimulationHost::gravity();
}

VividFlagUnitManager* TrackFlagSimulationHost::flagUnitManager() {
    // Reached through the manager's host rather than stored here.
    return tracks_.host().flagUnitManager();
}
