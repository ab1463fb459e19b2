// qvFlag: the cloth of a flag: a grid of particles built from the flag's settings, joined by
// stretch, bend and shear springs, with collision triangles over its cells. Wind acts along
// the particle normals, gravity on every particle, and the pinned particles follow the pole.
#pragma once

#include "simulation/flag_unit.h"
#include "simulation/spring_system.h"

class qvFlag : public qvSpringSystem {
public:
    // Builds the grid from unit, which the cloth keeps reading and which must outlive it.
    explicit qvFlag(FlagUnit& unit);
    ~qvFlag() override = default;

    const char* className() const override { return "qvFlag"; }

    // Pins particle (column, row); negative coordinates are ignored.
    void pinParticle(int column, int row);
    int indexOf(int column, int row) const { return column + row * columns; }

    void prepareFrame(int frame, bool movePinned) override;
    void applyForces(qvParticle& particle, int frame) override;
    void afterRelaxation() override;
    bool mayCollide(int a, int b) const override;

    // The split of cell (c, r): 1 along TL-BR, 0 along TR-BL.
    int cellFlag(int c, int r) const;

    int gridWidth = 0;
    int gridHeight = 0;
    int columns = 2;
    int rows = 2;
    int meshType = 1;
    FlagUnit* settings;

private:
    void buildGrid(FlagUnit& unit);
};
