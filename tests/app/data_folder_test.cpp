// The source tree's data is offered only to a program inside this build
// tree: a folder whose name merely starts with the build folder's name
// (a copy kept as <build>-old) is another tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/data_folder.h"

namespace {

TEST(DataFolderBesideTheBuild, OnlyAProgramInsideTheBuildTreeGetsTheSourceData) {
    const std::string build = LUMIVAR_TEST_BUILD_TREE;
    const struct {
        std::string folder;
        bool sourceData;
    } cases[] = {
        {build, true},
        {build + "/", true},
        {build + "/src/app", true},
        {build + "/src/app/", true},
        {build + "-old", false},
        {build + "-old/src/app", false},
        {build + "old/src/app", false},
        {build.substr(0, build.size() - 1), false},
        {"/opt/lumivar/bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::vector<std::string> candidates = dataFolderCandidates(c.folder);
        const bool offered =
            std::find(candidates.begin(), candidates.end(), LUMIVAR_TEST_SOURCE_DATA) != candidates.end();
        EXPECT_EQ(offered, c.sourceData);
    }
}

}  // namespace
