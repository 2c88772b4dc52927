#include <gtest/gtest.h>

#include "platform/core/assets.h"
#include "platform/scene/scene_library.h"
#include "platform/ui/scale_pulse.h"
#include "ui_fixture.h"

using namespace mf;
using uitest::UiProbe;
using uitest::UiWorld;

namespace {
struct FixtureAssets {
    std::string saved = assetRoot();
    FixtureAssets() { setAssetRoot(std::string(MF_SOURCE_DIR) + "/tests/platform/ui/fixtures"); }
    ~FixtureAssets() { setAssetRoot(saved); }
};
} // namespace

// The dialog of docs/ui.md, described entirely in a scene file, worked the way the runner works it.
TEST(UiScene, DialogFromSceneFile)
{
    FixtureAssets assets;
    UiWorld u;
    SceneLibrary library;
    u.world.engine().setSceneSource(&library);
    std::string err;
    ASSERT_TRUE(u.world.engine().loadSceneNow("UiDialog", &err)) << err;
    u.world.frames(1);
    Scene& s = u.scene();
    UiProbe* probe = s.findPath("/Handler")->getComponent<UiProbe>();

    UiResult pause = u.ui->click(s.findPath("/Hud/Pause"));
    EXPECT_FALSE(pause.ok) << "the dialog's shade covers the HUD";
    EXPECT_NE(pause.reason.find("covered by /QuitDialog/Shade"), std::string::npos) << pause.reason;

    ASSERT_TRUE(u.ui->click(s.findPath("/QuitDialog/Panel/Yes")));
    ASSERT_TRUE(u.ui->click(s.findPath("/QuitDialog/Panel/No/Label"))) << "the label counts as its button";
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeBool(true)", "TakeObject(/QuitDialog)", "TakeInt(2)"}));
    EXPECT_TRUE(s.findPath("/QuitDialog/Panel/Yes")->getComponent<ScalePulse>()->isPlaying());

    // Drawn: shade, panel, texts and buttons in one batch; the headline is bold and near the top of the panel.
    const UiDrawList& list = u.ui->buildDrawList();
    EXPECT_EQ(list.batches.size(), 1u);
    EXPECT_GT(list.indices.size(), 6u * 5u);

    s.findPath("/QuitDialog")->setActive(false);
    ASSERT_TRUE(u.ui->click(s.findPath("/Hud/Pause")));
    EXPECT_EQ(probe->calls.back(), "TakeString(pause)");
}

TEST(UiScene, BrokenWidgetDataIsReportedAtLoad)
{
    FixtureAssets assets;
    UiWorld u;
    uitest::WarningLog log;
    SceneLibrary library;
    u.world.engine().setSceneSource(&library);
    EXPECT_FALSE(u.world.engine().loadSceneNow("UiBroken"));
    // Every problem, each with the file, the object and the field.
    EXPECT_GE(log.count("scenes/UiBroken.json: /Canvas/Ok: Button.onClik: unknown field"), 1);
    EXPECT_GE(log.count("scenes/UiBroken.json: /Canvas/Ok: Image.fillAmount: expected a number"), 1);
    EXPECT_GE(log.count("scenes/UiBroken.json: /Canvas/Ok: Slider.onValueChanged: [0]: target: dangling reference"), 1)
        << ::testing::PrintToString(log.lines);
}
