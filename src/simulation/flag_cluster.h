// FlagCluster: the scene object that shows a waving flag. A cluster whose members it makes and
// owns by name ("<name>|Flag", "<name>|Pole1".."Pole4", "<name>|Cap1".."Cap4"): a plane whose
// vertices follow the simulated cloth, and the poles and caps the settings ask for. It owns
// the flag's settings (FlagUnit) and its cloth (qvFlag). An update (re)builds the members,
// records the pole placement and the forces of every frame of the animation, pre-rolls the
// cloth and copies the particles into the plane; frame evaluation steps the cloth to the frame
// shown through simulateSpringSystem.
//
// What the flag needs of the animation (frame range, current frame, its timeline row, posing
// its track at a frame, putting the scene back) and of the scene-wide forces comes through
// FlagSimulationHost, which the animation library fills in.
#pragma once

#include "scene/model/object_c.h"
#include "simulation/flag_cloth.h"
#include "simulation/flag_unit.h"

class SceneMember;
class VividFlagUnitManager;

// Change-flag bits of a flag object.
enum FlagChange : unsigned {
    kFlagRebuildMembers = 0x01u,
    kFlagGeometryChanged = 0x02u,
    kFlagResimulate = 0x20u,
    kFlagParticlesMoved = 0x400u,
    kFlagClothChanged = 0x800u,
    kFlagPoleChanged = 0x1000u,
};

class FlagSimulationHost {
public:
    virtual ~FlagSimulationHost() = default;

    // The timeline row of the member's track: true with its index, false without a row.
    virtual bool findRow(SceneMember*, int*) { return false; }
    virtual int frameStart() { return 0; }
    virtual int frameEnd() { return 0; }
    virtual double currentFrame() { return 0.0; }
    // Poses the track of a row at a frame.
    virtual void poseTrackAtFrame(int, int) {}
    // Puts the whole scene at a frame again.
    virtual void showFrame(double) {}
    // The timeline's simulation switch.
    virtual bool simulationOn() { return true; }
    // The scene-wide forces at a frame: wind speed, the wind direction's two angles (degrees)
    // and the strength of gravity.
    virtual double windSpeedAtFrame(int) { return 11.0; }
    virtual double windDirAngle() { return -85.0; }
    virtual double windDirElevation() { return 5.0; }
    virtual double gravity() { return 9.8; }
    // The keeper of the flag simulated last, or null.
    virtual VividFlagUnitManager* flagUnitManager() { return nullptr; }
};

// The host every flag object asks; a default one (no rows, default forces) until set.
FlagSimulationHost& flagSimulationHost();
void setFlagSimulationHost(FlagSimulationHost* host);

class FlagCluster : public ObjectC {
public:
    FlagCluster(Scene* scene, const char* name);
    FlagCluster(Scene* scene, const char* name, const FlagUnit* settings);
    FlagCluster(Scene* scene, const char* name, const FlagCluster& other);
    FlagCluster(Scene* scene, const FlagCluster& other, int mode);
    ~FlagCluster() override;

    const char* className() const override { return "ObjectC-FlagCluster"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    void simulateSpringSystem(double frame, bool simulate) override;
    int materialPartOf(SceneMember* member, int fallbackPart) override;
    void setMaterialFor(SceneMember* member, int part, const char* name, bool front) override;
    bool geometryIsStale(DetailLevel level) override;
    int updateGeometry(DetailLevel level) override;
    void addChangeFlags(unsigned bits) override;

    // The settings, the other's cloth left behind (a new one is built at the next update).
    void copyFrom(const Object& other) override;
    void assignFrom(const FlagCluster& other, int mode);

    FlagUnit& unit() { return *unit_; }
    const FlagUnit& unit() const { return *unit_; }
    qvFlag* cloth() { return cloth_; }
    double frameFraction() const { return frameFraction_; }
    // The member's name: the cluster's name, '|', then suffix ("Flag", "Pole1", "Cap4" ...).
    std::string memberName(const char* suffix) const;

private:
    void setUp(const FlagUnit* settings);
    void forgetInManager();
    void resimulate();
    void copyParticlesToMesh(DetailLevel level, const Matrix4x4& saved);
    int beginCommand(CommandIO& io);
    int endCommand(CommandIO& io);

    FlagUnit* unit_ = nullptr;
    qvFlag* cloth_ = nullptr;
    double frameFraction_ = 0.0;
    // Set while the flag poses the animation for its own re-simulation.
    bool resimulating_ = false;
};

// Makes a pole primitive of a pole type (none for None or an unknown type).
Object* makeFlagPole(int poleType, Scene* scene, const char* name, double radius, double length);
// Makes a cap primitive of a cap style (none outside Ball and Cube).
Object* makeFlagCap(int capStyle, Scene* scene, const char* name, double size);

// Registers the flag object with the cluster factory (kind 1).
void registerSimulationMembers();
