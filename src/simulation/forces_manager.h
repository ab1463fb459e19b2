// VividForcesManager: the application's manager of the forces panel's
// settings; it reads and writes its own block ("VividForcesManager") inside a
// project. The application owns one for the life of the program.
#pragma once

#include "core/command_enabler.h"

class VividForcesManager : public CommandEnabler {
public:
    VividForcesManager() = default;
    VividForcesManager(const VividForcesManager&) = delete;
    VividForcesManager& operator=(const VividForcesManager&) = delete;
    ~VividForcesManager() override = default;

    const char* className() const override { return "VividForcesManager"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO&) override { return 0; }
    static const KeywordTable& keywords();
};
