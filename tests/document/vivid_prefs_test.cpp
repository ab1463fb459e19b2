#include "document/vivid_prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> recentOf(const VividPrefs& prefs) {
    std::vector<std::string> list;
    for (int i = 0; i < prefs.recentProjectCount(); ++i) list.push_back(prefs.recentProject(i));
    return list;
}

}  // namespace

TEST(VividPrefs, RecentProjectsKeepTheTenMostRecentFirstEachOnce) {
    VividPrefs prefs;
    for (int i = 0; i < 12; ++i) prefs.pushRecentProject(("/p/" + std::to_string(i)).c_str());
    EXPECT_EQ(10, prefs.recentProjectCount());
    EXPECT_STREQ("/p/11", prefs.recentProject(0));
    EXPECT_STREQ("/p/2", prefs.recentProject(9));

    prefs.pushRecentProject("/p/5");
    std::vector<std::string> list = recentOf(prefs);
    EXPECT_EQ(10u, list.size());
    EXPECT_EQ("/p/5", list[0]);
    EXPECT_EQ("/p/11", list[1]);
    EXPECT_EQ(1, std::count(list.begin(), list.end(), "/p/5"));

    prefs.removeRecentProject(0);
    prefs.removeRecentProject(-1);
    prefs.removeRecentProject(9);
    EXPECT_EQ(9, prefs.recentProjectCount());
    EXPECT_STREQ("/p/11", prefs.recentProject(0));
    EXPECT_STREQ("", prefs.recentProject(9));
}

TEST(VividPrefs, ProjectsReadFromTheFileAreAppendedUpToTen) {
    VividPrefs prefs;
    for (int i = 0; i < 11; ++i) prefs.addRecentProject(("/r/" + std::to_string(i)).c_str());
    EXPECT_EQ(10, prefs.recentProjectCount());
    EXPECT_STREQ("/r/0", prefs.recentProject(0));
    EXPECT_STREQ("/r/9", prefs.recentProject(9));
    prefs.clearRecentProjects();
    EXPECT_EQ(0, prefs.recentProjectCount());
}
