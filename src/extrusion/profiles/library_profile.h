// Library profiles: outlines of the built-in bevel library, stored by their
// index there and loaded from the running program's library when read.
#pragma once

#include "extrusion/profiles/profile.h"

class ProfileL : public OutlineProfile {
public:
    // For reading: no index (-1), no shapes.
    ProfileL(Scene* scene, const char* name);
    ProfileL(Scene* scene, const char* name, const ProfileL& source);
    ProfileL(Scene* scene, const ProfileL& source, int mode);

    const char* className() const override { return "ProfileL"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The member lines, "libIdx %d" and "load"; the outline is not written.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    int libIndex() const { return libIndex_; }
    // Stores the index with a fresh stamp; the outline is not reloaded.
    void setLibIndex(int index);
    // The index and a copy of the outline of other.
    void assign(const ProfileL& other);
    void assignFrom(const ProfileL& other, int) { assign(other); }

private:
    int libIndexCommand(CommandIO& io);
    int loadCommand(CommandIO& io);

    int libIndex_ = -1;
};
