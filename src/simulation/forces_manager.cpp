#include "simulation/forces_manager.h"

const KeywordTable& VividForcesManager::keywords() {
    static const KeywordTable table({
        {"end", endBlockHandler},
    });
    return table;
}
