// VividFlagUnitManager: the application's keeper of the flag worked on last. It holds, borrowed,
// the settings and the cloth of the flag object updated last (the frame evaluation reads the
// unit's per-frame wind records through it), and builds, pins and places new cloths.
#pragma once

#include "core/command_enabler.h"
#include "simulation/flag_cloth.h"
#include "simulation/flag_unit.h"

class VividFlagUnitManager : public CommandEnabler {
public:
    explicit VividFlagUnitManager(SpringAbortTest abortCallback = nullptr)
        : abortCallback(abortCallback) {}
    VividFlagUnitManager(const VividFlagUnitManager&) = delete;
    VividFlagUnitManager& operator=(const VividFlagUnitManager&) = delete;
    ~VividFlagUnitManager() override = default;

    const char* className() const override { return "VividFlagUnitManager"; }
    const KeywordTable& commandTable() const override;
    int writeCommands(CommandIO&) override { return 0; }

    void setFlag(FlagUnit* newUnit, qvFlag* newFlag) {
        unit = newUnit;
        flag = newFlag;
    }
    // Builds, pins and places a new cloth for settings (the held unit for null); the held
    // cloth, if any, is deleted first. The caller owns the result; null when there is no unit.
    qvFlag* buildFlag(FlagUnit* settings);
    // A flag object that is destroyed or copied over tells the manager, which then stops
    // holding its unit and cloth.
    void forgetFlag(const FlagUnit* gone, const qvFlag* goneFlag);

    SpringAbortTest abortCallback = nullptr;
    qvFlag* flag = nullptr;
    FlagUnit* unit = nullptr;
};

// Pins the particles of a cloth of columns x rows after a lock edge and lock points.
void pinFlagParticles(qvFlag& flag, int columns, int rows, int lockEdge, int lockPoints);
