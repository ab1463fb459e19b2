#include "text/profile_t.h"

const KeywordTable& ProfileT::keywords() {
    static const KeywordTable table(SceneMember::keywords(), {
                                                                 {"end", endBlockHandler},
                                                             });
    return table;
}
