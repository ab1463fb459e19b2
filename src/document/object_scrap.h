// ObjectScrap: the program's one private clipboard of objects, curves and
// material layers, owned by the application. The system clipboard is not
// used. Copy and paste come with the object clipboard.
#pragma once

class ObjectScrap {
public:
    ObjectScrap() = default;
    ObjectScrap(const ObjectScrap&) = delete;
    ObjectScrap& operator=(const ObjectScrap&) = delete;
};
