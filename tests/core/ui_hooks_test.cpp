/*
 * Checks UI hook dispatch and a few system services. The free functions showAlert, beep and
 * openDocument go to the installed UiHooks object, or to the default hooks when none is installed.
 * The default hooks record each call in order as a UiHookCall and answer openDocument with a
 * result that can be set. The fixture clears that record before each test and uninstalls hooks
 * afterwards, so no test sees another's calls.
 */
#include "core/ui_hooks.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "core/system_services.h"

namespace {

class UiHooksTest : public ::testing::Test {
protected:
    void SetUp() override { defaultUiHooks().reset(); }
    void TearDown() override {
        // Uninstalling first keeps later tests from calling into a hooks object that has gone out
        // of scope.
        installUiHooks(nullptr);
        defaultUiHooks().reset();
    }
};

// Hooks of an application, which answer openDocument with false.
class CountingHooks : public UiHooks {
public:
    void showAlert(const char*, void*) override { ++alerts; }
    void setCursor(int) override {}
    void beep() override { ++beeps; }
    bool openDocument(const char*) override { return false; }

    int alerts = 0;
    int beeps = 0;
};

}  // namespace

TEST_F(UiHooksTest, DefaultHooksRecordEachCallInOrder) {
    showAlert("\rSomething happened.");
    beep();
    EXPECT_TRUE(openDocument("https://example.com/docs/"));
    // The default answer is true at first; this switches it for the calls that follow.
    defaultUiHooks().setOpenDocumentResult(false);
    EXPECT_FALSE(openDocument("/home/user/readme.pdf"));
    EXPECT_FALSE(openDocument(""));  // nothing to open: the hooks are not asked

    // Alert and open calls keep their text, a beep has empty text, and the third field is 0 for
    // every call here.
    std::vector<UiHookCall> expected = {
        {UiHookKind::Alert, "\rSomething happened.", 0},
        {UiHookKind::Beep, "", 0},
        {UiHookKind::OpenDocument, "https://example.com/docs/", 0},
        {UiHookKind::OpenDocument, "/home/user/readme.pdf", 0},
    };
    EXPECT_EQ(expected, defaultUiHooks().calls());
}

TEST_F(UiHooksTest, InstalledHooksReplaceTheDefault) {
    CountingHooks hooks;
    installUiHooks(&hooks);
    showAlert("text");
    beep();
    beep();
    // CountingHooks answers false, and the free function passes that answer on.
    EXPECT_TRUE(openDocument("https://example.com") == false);
    EXPECT_EQ(1, hooks.alerts);
    EXPECT_EQ(2, hooks.beeps);
    // While other hooks are installed, the default hooks record nothing.
    EXPECT_TRUE(defaultUiHooks().calls().empty());

    installUiHooks(nullptr);
    // Once uninstalled, calls go back to the recording default hooks and no longer reach the
    // counting object.
    beep();
    EXPECT_EQ(2, hooks.beeps);
    EXPECT_EQ(1u, defaultUiHooks().calls().size());
}

TEST(SystemServices, AvailablePhysicalMemoryAndBaseline) {
    std::int64_t used = -1;
    // Passing true takes a baseline and reports 0 used. A later call with false reports how much
    // less memory is available than at the baseline.
    std::uint64_t baseline = availablePhysicalMemory(true, &used);
    EXPECT_GT(baseline, 0u);
    EXPECT_EQ(0, used);
    std::uint64_t later = availablePhysicalMemory(false, &used);
    // Both values are made signed so the difference can be negative when more memory is free now.
    EXPECT_EQ(static_cast<std::int64_t>(baseline) - static_cast<std::int64_t>(later), used);
}

TEST(SystemServices, ModuleFileNameIsThisProgram) {
    PathName path;
    ASSERT_TRUE(moduleFileName(path));
    std::string name = path.c_str();
    EXPECT_EQ('/', name.front());
    EXPECT_EQ("core_tests", name.substr(name.rfind('/') + 1));
}

TEST(SystemServices, SystemTimeIsTheLocalClock) {
    std::time_t before = std::time(nullptr);
    SystemTime t = systemTime();
    std::time_t after = std::time(nullptr);
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // A tm_isdst of -1 lets mktime decide daylight saving. mktime also fills tm_wday, which is
    // compared with dayOfWeek.
    local.tm_isdst = -1;
    std::tm check = local;
    std::time_t read = std::mktime(&check);
    // One second of slack on each side covers a reading that crosses a second boundary.
    EXPECT_GE(read, before - 1);
    EXPECT_LE(read, after + 1);
    EXPECT_EQ(check.tm_wday, t.dayOfWeek);
    EXPECT_GE(t.milliseconds, 0);
    EXPECT_LT(t.milliseconds, 1000);
}
