/*
 * Checks how the data folder's path is chosen and how the folder is made on disk. The choice is
 * tested with plain argument lists and a map standing in for the environment, so real variables
 * are neither read nor changed. Creation works on real folders inside a temporary one, and the
 * permission bits are read back with stat.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>

#include "platform/services/data_folder.h"
#include "service_test_util.h"

using namespace mf;

namespace {

// The map moves into the returned function, so the pointers it hands out last as long as that
// function does. A missing name gives null and a name set to "" gives an empty string, which keeps
// the two cases apart.
EnvLookup envOf(std::map<std::string, std::string> vars)
{
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

// Gives 0 when the path cannot be read, so a folder that was never made cannot pass for one with
// mode 0700.
unsigned modeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

} // namespace

TEST(DataFolder, ChoosesTheOverrideThenXdgThenHome)
{
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string expected;
    };
    // Both variables are set here, so a row that expects the override also proves that it wins
    // over each of them.
    const std::map<std::string, std::string> both = {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};
    const Case cases[] = {
        {{"--data-dir", "/tmp/d"}, both, "/tmp/d"},
        {{"--scene", "GamePlay", "--data-dir=/tmp/e/"}, both, "/tmp/e"},
        {{}, both, "/xdg/metroform"},
        {{}, {{"XDG_DATA_HOME", "relative/path"}, {"HOME", "/home/p"}}, "/home/p/.local/share/metroform"},
        {{}, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/metroform"},
        {{}, {{"HOME", "/home/p"}}, "/home/p/.local/share/metroform"},
        {{"--data-dir", "/a/./b/../c"}, both, "/a/c"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(resolveDataFolder(c.args, err, envOf(c.env)), c.expected) << err;
    }
    std::string err;
    std::string rel = resolveDataFolder({"--data-dir", "save"}, err, envOf(both));
    EXPECT_EQ(rel.front(), '/') << "a relative override is made absolute";
}

TEST(DataFolder, ADataDirWithoutAFolderIsAnError)
{
    // HOME is set in each of these cases, so the empty result shows that a bad override is
    // reported and not replaced by the home folder.
    for (auto args : {std::vector<std::string>{"--data-dir"}, std::vector<std::string>{"--data-dir", ""},
                      std::vector<std::string>{"--data-dir="}}) {
        std::string err;
        EXPECT_EQ(resolveDataFolder(args, err, envOf({{"HOME", "/home/p"}})), "");
        EXPECT_NE(err.find("--data-dir"), std::string::npos);
    }
}

TEST(DataFolder, IsCreatedPrivateWithItsParents)
{
    svctest::TempDir tmp;
    std::string dir = tmp.str() + "/share/metroform";
    std::string err;
    ASSERT_TRUE(createDataFolder(dir, err)) << err;
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(tmp.str() + "/share"), 0700u);

    ::chmod(dir.c_str(), 0755); // an existing folder is made private too
    ASSERT_TRUE(createDataFolder(dir, err)) << err;
    EXPECT_EQ(modeOf(dir), 0700u);

    // A regular file stands where a folder is wanted, so neither that path nor one below it can
    // become a folder.
    std::ofstream(tmp.str() + "/plainfile") << "x";
    EXPECT_FALSE(createDataFolder(tmp.str() + "/plainfile", err));
    EXPECT_FALSE(createDataFolder(tmp.str() + "/plainfile/below", err));
    EXPECT_FALSE(err.empty());
}
