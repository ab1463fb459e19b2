// qvUIState: the base of the panels' saved interface-state records.
//
// The frame manager owns one record for each panel kind that keeps state,
// writes it into the preferences as a keyword block and reads it back; the
// panel copies its control values into it (qvPanelChild::storeUIState) and
// sets its controls from it (applyUIState). The base holds nothing and
// writes nothing; each record class names its own keywords.
#pragma once

#include "core/command_enabler.h"

class qvUIState : public CommandEnabler {
public:
    int writeCommands(CommandIO&) override { return 0; }
    const char* className() const override { return "qvUIState"; }
};

// The UI-state factory of panels that keep no state: it makes no record.
qvUIState* zeroValue();
