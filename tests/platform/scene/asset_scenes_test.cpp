#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/assets.h"
#include "platform/scene/scene_template.h"

// Every scene and prefab the game ships must compile: a broken data file fails here, not in front of a player.
TEST(AssetScenes, EverySceneAndPrefabCompiles)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const char* folder : {"scenes", "prefabs"}) {
        fs::path root = fs::path(mf::assetRoot()) / folder;
        if (!fs::exists(root)) continue;
        for (auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".json")
                files.push_back(fs::relative(e.path(), mf::assetRoot()).string());
    }
    ASSERT_FALSE(files.empty());
    for (auto& f : files) {
        std::vector<std::string> errors;
        auto t = mf::SceneTemplate::load(f, errors);
        std::string all;
        for (auto& e : errors) all += "\n  " + e;
        EXPECT_NE(t, nullptr) << f << all;
    }
}
