#include "scene/model/output_port.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

struct NumberSettings : Settings {
    explicit NumberSettings(int v) : value(v) {}
    bool differs(const Settings& other) const override {
        return value != static_cast<const NumberSettings&>(other).value;
    }
    std::unique_ptr<Settings> clone() const override {
        return std::make_unique<NumberSettings>(value);
    }
    int value;
};

// Adds its settings value to the value of its input (when it has one) and
// counts its computations.
class SumPort : public OutputPort {
public:
    SumPort(const char* name, SceneMember* owner, bool withInput) : OutputPort(name, owner) {
        if (withInput) input = std::make_unique<PortLink>("Input", this);
    }

    bool compute(const Settings* settings) override {
        ++computeCount;
        int sum = settings != nullptr ? static_cast<const NumberSettings*>(settings)->value : 0;
        if (OutputPort* source = input != nullptr ? input->sourcePort() : nullptr) {
            void* upstream = source->value();
            if (upstream == nullptr) return false;
            sum += *static_cast<int*>(upstream);
        }
        result = sum;
        return true;
    }
    void* output() override { return &result; }

    std::unique_ptr<PortLink> input;
    int computeCount = 0;
    int result = 0;
};

// A member that holds one port named "Out", with or without an input.
class PortHolder : public SceneMember {
public:
    PortHolder(Scene* scene, const char* name, bool withInput)
        : SceneMember(scene, MemberType::Material, name), port("Out", this, withInput) {}

    const char* className() const override { return "PortHolder"; }
    const KeywordTable& commandTable() const override { return SceneMember::keywords(); }
    MemberType memberType() const override { return MemberType::Material; }
    void markForWrite() override { setWriteMark(true); }

    SumPort port;
};

// A member of three ports chained First -> Second -> Third, each adding its
// settings value: as objects do, it cuts the links among its own ports at
// once before they go.
class ChainHolder : public SceneMember {
public:
    ChainHolder(Scene* scene, const char* name)
        : SceneMember(scene, MemberType::Material, name),
          first("First", this, true),
          second("Second", this, true),
          third("Third", this, true) {
        second.input->connect(nameHandle(), "First");
        third.input->connect(nameHandle(), "Second");
    }
    ~ChainHolder() override { detachPortsForTeardown(); }

    const char* className() const override { return "ChainHolder"; }
    const KeywordTable& commandTable() const override { return SceneMember::keywords(); }
    MemberType memberType() const override { return MemberType::Material; }
    void markForWrite() override { setWriteMark(true); }

    SumPort first, second, third;
};

class OutputPortTest : public ::testing::Test {
protected:
    // A source port without inputs.
    PortHolder* source(const char* name) { return new PortHolder(&scene, name, false); }
    // A port with one input.
    PortHolder* holder(const char* name) { return new PortHolder(&scene, name, true); }
    void feed(PortHolder* to, PortHolder* from) {
        to->port.input->connect(from->nameHandle(), "Out");
    }

    MemberClassesRegistered registered;
    SceneX scene;
};

int valueOf(OutputPort& port) {
    return *static_cast<int*>(port.value());
}

}  // namespace

TEST_F(OutputPortTest, ChainRecomputesDownstreamAfterUpstreamChange) {
    PortHolder* a = source("A");
    PortHolder* b = holder("B");
    PortHolder* c = holder("C");
    feed(b, a);
    feed(c, b);
    a->port.setSettings(NumberSettings(1));
    b->port.setSettings(NumberSettings(10));
    c->port.setSettings(NumberSettings(100));

    EXPECT_EQ(111, valueOf(c->port));
    EXPECT_LT(a->port.stamp(), b->port.stamp());
    EXPECT_LT(b->port.stamp(), c->port.stamp());

    // Evaluating again computes nothing and takes no stamp.
    uint64_t counter = currentChangeStamp();
    EXPECT_EQ(111, valueOf(c->port));
    EXPECT_EQ(1, a->port.computeCount);
    EXPECT_EQ(1, b->port.computeCount);
    EXPECT_EQ(1, c->port.computeCount);
    EXPECT_EQ(counter, currentChangeStamp());

    // A new value at the top: C's next value recomputes A, B and then C,
    // each newer than its source.
    uint64_t oldC = c->port.stamp();
    a->port.setSettings(NumberSettings(2));
    EXPECT_EQ(112, valueOf(c->port));
    EXPECT_EQ(2, a->port.computeCount);
    EXPECT_EQ(2, b->port.computeCount);
    EXPECT_EQ(2, c->port.computeCount);
    EXPECT_LT(oldC, a->port.stamp());
    EXPECT_LT(a->port.stamp(), b->port.stamp());
    EXPECT_LT(b->port.stamp(), c->port.stamp());
}

TEST_F(OutputPortTest, EqualSettingsKeepThePortClean) {
    PortHolder* a = source("A");
    a->port.setSettings(NumberSettings(5));
    EXPECT_TRUE(a->port.isDirty());
    EXPECT_EQ(5, valueOf(a->port));
    a->port.setSettings(NumberSettings(5));
    EXPECT_FALSE(a->port.isDirty());
    EXPECT_EQ(5, valueOf(a->port));
    EXPECT_EQ(1, a->port.computeCount);
    a->port.setSettings(NumberSettings(6));
    EXPECT_EQ(6, valueOf(a->port));
    EXPECT_EQ(2, a->port.computeCount);
}

TEST_F(OutputPortTest, RequiredSettingsThatTheSourceLacksRecomputeOnEveryRequest) {
    PortHolder* a = source("A");
    PortHolder* b = holder("B");
    feed(b, a);
    a->port.setSettings(NumberSettings(1));
    b->port.input->setSettings(NumberSettings(2));  // A must hold 2
    valueOf(b->port);
    valueOf(b->port);
    EXPECT_EQ(2, b->port.computeCount);

    a->port.setSettings(NumberSettings(2));
    valueOf(b->port);
    valueOf(b->port);
    EXPECT_EQ(3, b->port.computeCount);
}

TEST_F(OutputPortTest, ConnectingTwiceToTheSamePortDirtiesOnce) {
    PortHolder* a = source("A");
    PortHolder* b = holder("B");
    feed(b, a);
    EXPECT_TRUE(b->port.isDirty());
    valueOf(b->port);
    EXPECT_FALSE(b->port.isDirty());
    feed(b, a);
    EXPECT_FALSE(b->port.isDirty());
}

TEST_F(OutputPortTest, UnknownPortNameLeavesTheLinkUnconnected) {
    PortHolder* a = source("A");
    PortHolder* b = holder("B");
    testing::internal::CaptureStdout();
    b->port.input->connect(a->nameHandle(), "NoSuchPort");
    EXPECT_EQ("bad link", testing::internal::GetCapturedStdout());
    EXPECT_TRUE(b->port.hasUnconnectedInput());
    // An unconnected input is never valid: the port computes on each request.
    valueOf(b->port);
    valueOf(b->port);
    EXPECT_EQ(2, b->port.computeCount);
}

TEST_F(OutputPortTest, DeletingTheSourceMemberUnconnectsTheLink) {
    PortHolder* a = source("A");
    PortHolder* b = holder("B");
    feed(b, a);
    a->port.setSettings(NumberSettings(4));
    EXPECT_EQ(4, valueOf(b->port));
    delete a;
    EXPECT_EQ(nullptr, b->port.input->sourcePort());
    EXPECT_TRUE(b->port.hasUnconnectedInput());
    EXPECT_EQ(0, valueOf(b->port));
}

TEST_F(OutputPortTest, LinkCycleIsInvalidAndEvaluationEnds) {
    PortHolder* a = holder("A");
    PortHolder* b = holder("B");
    feed(a, b);
    feed(b, a);
    a->port.touch();
    EXPECT_FALSE(a->port.isValid());
    // Each port meets itself again through the other: no value, no hang.
    EXPECT_EQ(nullptr, a->port.value());
    EXPECT_TRUE(a->port.isDirty());
}

TEST(ChangeStamp, CountsPastThirtyTwoBits) {
    uint64_t saved = currentChangeStamp();
    resetChangeStampCounter(UINT32_MAX - 1);
    uint64_t before = takeChangeStamp();
    uint64_t after = takeChangeStamp();
    EXPECT_EQ(uint64_t{UINT32_MAX}, before);
    EXPECT_EQ(uint64_t{UINT32_MAX} + 1, after);
    EXPECT_LT(before, after);
    resetChangeStampCounter(saved > after ? saved : after);
}

TEST_F(OutputPortTest, PortsStayOrderedAcrossThirtyTwoBitStamps) {
    PortHolder* a = source("A");
    PortHolder* b = holder("B");
    feed(b, a);
    a->port.setSettings(NumberSettings(1));
    resetChangeStampCounter(UINT32_MAX - 1);
    EXPECT_EQ(1, valueOf(b->port));
    a->port.setSettings(NumberSettings(3));
    // Recomputed A is newer than B, so B recomputes too.
    EXPECT_EQ(3, valueOf(b->port));
    EXPECT_GT(b->port.stamp(), uint64_t{UINT32_MAX});
    EXPECT_EQ(2, b->port.computeCount);
}

// A port feeding more links than a list holds in place: each dependent
// still sees the source, and deleting some of them (first, middle, last)
// leaves the others fed and unconnects them all when the source goes.
TEST_F(OutputPortTest, ManyDependentsFollowTheirSource) {
    // Past the inline room, past the first heap storage and past a second
    // growth of it.
    for (int count : {9, 17, 40}) {
        SCOPED_TRACE(count);
        PortHolder* a = source("A");
        a->port.setSettings(NumberSettings(3));
        std::vector<PortHolder*> fed;
        for (int i = 0; i < count; ++i) {
            fed.push_back(holder(("B" + std::to_string(i)).c_str()));
            feed(fed.back(), a);
        }
        for (int gone : {count - 1, count / 2, 0}) {
            delete fed[static_cast<size_t>(gone)];
            fed.erase(fed.begin() + gone);
        }
        a->port.setSettings(NumberSettings(5));
        for (PortHolder* b : fed) EXPECT_EQ(5, valueOf(b->port));
        delete a;
        for (PortHolder* b : fed) EXPECT_TRUE(b->port.hasUnconnectedInput());
        for (PortHolder* b : fed) delete b;
    }
}

// The links inside the going member are cut at once; its links with other
// members' ports are undone one by one, in both directions.
TEST_F(OutputPortTest, AGoingMemberLeavesItsNeighboursLinksWhole) {
    PortHolder* a = source("A");
    a->port.setSettings(NumberSettings(1));
    auto* chain = new ChainHolder(&scene, "M");
    chain->first.input->connect(a->nameHandle(), "Out");
    chain->second.setSettings(NumberSettings(10));
    chain->third.setSettings(NumberSettings(100));
    PortHolder* c = holder("C");
    c->port.input->connect(chain->nameHandle(), "Third");
    EXPECT_EQ(111, valueOf(c->port));

    delete chain;
    EXPECT_EQ(nullptr, c->port.input->sourcePort());
    EXPECT_TRUE(c->port.hasUnconnectedInput());
    // A no longer lists the going member's link: it feeds a new one, and
    // unconnects that one alone when it goes.
    PortHolder* d = holder("D");
    feed(d, a);
    a->port.setSettings(NumberSettings(2));
    EXPECT_EQ(2, valueOf(d->port));
    delete a;
    EXPECT_EQ(nullptr, d->port.input->sourcePort());
}

// Objects whose ports feed each other, in a scene that goes as a whole,
// leave no link of another scene pointing at their ports.
TEST_F(OutputPortTest, DeletingASceneUnconnectsLinksFromOutsideIt) {
    auto doomed = std::make_unique<SceneX>();
    ObjectP* cube = createCubePrimitive(doomed.get(), "Cube", 2, 4, 6);
    ObjectP* sphere = createSpherePrimitive(doomed.get(), "Sphere", 3);
    // Asking for the bounds evaluates each object's chain of ports.
    for (ObjectP* object : {cube, sphere}) {
        Box3D box = object->localBounds(DetailLevel::Render);
        EXPECT_LT(box.minX, box.maxX);
    }
    // Fed straight from the cube's port: a name handle into the doomed
    // scene's table would outlive the table.
    PortHolder* outside = holder("Outside");
    outside->port.input->connectPort(outside->nameHandle(), cube->findPort("RenderBounds"));
    ASSERT_NE(nullptr, outside->port.input->sourcePort());

    doomed.reset();
    EXPECT_EQ(nullptr, outside->port.input->sourcePort());
    EXPECT_TRUE(outside->port.isDirty());
}
