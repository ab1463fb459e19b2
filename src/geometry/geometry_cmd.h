// GeometryCmd: the stored form of a packed mesh in the keyword stream.
//
// A mesh that cannot be rebuilt from parameters (imported geometry) is
// written as a "GeometryCmd" block: one "pv" line per packed vertex that an
// element uses, then one line per element ("pf3", "pf4", "pfn" for faces;
// "l2" ... "ln" for polylines and "p", "pn" for point elements, whose corners
// name packed vertices as "N//"). The reader takes that packed form and an
// unpacked form modelled on OBJ text ("v", "vn", "vt" lines and element
// lines whose corners are position/texture/normal index triples).
//
// Every index is checked against what the mesh holds when the line is read:
// a line with a bad index or count adds nothing and fails.
#pragma once

#include "core/command_enabler.h"

class PackedObjDB;

class GeometryCmd : public CommandEnabler {
public:
    // Reads into and writes from mesh, which it does not own.
    explicit GeometryCmd(PackedObjDB* mesh) : mesh_(mesh) {}

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "GeometryCmd"; }
    static const KeywordTable& keywords();

    // One corner token of the unpacked element lines: "P/T/N", "P//N",
    // "P/T/" or "P//". true with the indices (-1 for a missing texture
    // coordinate or normal), false for a malformed token.
    static bool parseCorner(const char* token, int* position, int* texCoord, int* normal);

private:
    int readPosition(CommandIO& io);
    int readNormal(CommandIO& io);
    int readTexCoord(CommandIO& io);
    int readPackedVertex(CommandIO& io);
    // count 0: the line gives its count first.
    int readElement(CommandIO& io, int kind, int count);
    int readPackedFace(CommandIO& io, int count);

    template <int Kind, int Count>
    int readElementLine(CommandIO& io) {
        return readElement(io, Kind, Count);
    }
    template <int Count>
    int readPackedFaceLine(CommandIO& io) {
        return readPackedFace(io, Count);
    }

    PackedObjDB* mesh_;
    // The corners of the packed face being read.
    GrowArray<int> corners_;
};
