// A lattice of springs that follows an object's geometry and deforms it.
//
// The spring simulation implements this interface; an object shares
// ownership of its lattice with the objects copied from it. Every operation
// does nothing here, as for a lattice without springs.
#pragma once

#include "core/vector.h"

class PackedObjDB;

class SpringLattice {
public:
    virtual ~SpringLattice() = default;

    // Steps the simulation from its last cached frame to frame.
    virtual void simulateToFrame(int /*frame*/, int, int) {}
    // Fits the lattice to a freshly built mesh.
    virtual void fitToGeometry(PackedObjDB&) {}
    // Moves the mesh's vertices with the lattice.
    virtual void deformGeometry(PackedObjDB&) {}
    // A value that changes whenever the lattice moves: ports compare it to
    // tell whether the deformed geometry is out of date.
    virtual int changeValue() const { return 0; }

    // What the views draw of the lattice: its particles (position, pinned)
    // and springs (two particle indices); with drawsAllUnpinned every
    // particle shows as free.
    virtual int particleCount() const { return 0; }
    virtual Vector3D particlePosition(int) const { return Vector3D(0, 0, 0); }
    virtual bool particlePinned(int) const { return false; }
    virtual int springCount() const { return 0; }
    virtual void springEnds(int, int* a, int* b) const { *a = *b = 0; }
    virtual bool drawsAllUnpinned() const { return false; }
};
