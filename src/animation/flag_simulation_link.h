// Connects flag objects to the track manager and the scene-wide forces: the flag's host
// answers with the manager's frame range, rows and posing, and with the forces manager's wind
// and gravity.
#pragma once

#include "simulation/flag_cluster.h"

class VividForcesManager;
class VividTrackManager;

class TrackFlagSimulationHost : public FlagSimulationHost {
public:
    // forces may be null: the default forces then apply.
    TrackFlagSimulationHost(VividTrackManager& tracks, VividForcesManager* forces)
        : tracks_(tracks), forces_(forces) {}

    bool findRow(SceneMember* member, int* rowIndex) override;
    int frameStart() override;
    int frameEnd() override;
    double currentFrame() override;
    void poseTrackAtFrame(int frame, int rowIndex) override;
    void showFrame(double frame) override;
    bool simulationOn() override;
    double windSpeedAtFrame(int frame) override;
    double windDirAngle() override;
    double windDirElevation() override;
    double gravity() override;
    VividFlagUnitManager* flagUnitManager() override;

private:
    VividTrackManager& tracks_;
    VividForcesManager* forces_;
};
