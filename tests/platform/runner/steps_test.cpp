// Every step kind against the fixture yard; failures carry their step index and the run goes on.

#include <gtest/gtest.h>

#include "platform/ui/ui_system.h"
#include "state/game_constants.h"
#include "tests/platform/runner/runner_support.h"

using namespace mf;
using namespace runnertest;

TEST(RunnerSteps, AtAndWaitCountGameTime)
{
    // The first step takes 60 frames, the second 30 and the last two none, though they still count
    // as run.
    RunFixture f;
    RunReport r = f.run(R"({"steps": [{"at": 1}, {"wait": 0.5}, {"at": 0.25}, {"wait": 0}]})");
    EXPECT_EQ(f.exitCode, 0) << failures(r);
    EXPECT_EQ(r.frames, 90u) << "1 s then 0.5 s more at 60 frames a second; a time already past waits for nothing";
    EXPECT_NEAR(r.gameTime, 1.5, 1e-5);
    EXPECT_EQ(r.endedBy, "steps");
    EXPECT_EQ(r.stepsRun, 4u);

    // Waits are game time: at half speed a second of waiting takes twice the frames.
    RunFixture slow;
    // With timeScale 0.5 each frame adds 1/120 s of game time, so the 1 s wait needs 120 frames.
    r = slow.run(R"({"steps": [{"set_global": "timeScale", "value": 0.5}, {"wait": 1},
                               {"expect": {"global": "timeScale", "equals": 0.5}}]})");
    EXPECT_EQ(slow.exitCode, 0) << failures(r);
    EXPECT_EQ(r.frames, 120u);
}

TEST(RunnerSteps, StepsBeforeTheFirstFrameRunBeforeAnyFrame)
{
    RunFixture f;
    // Neither step waits, so the expectation reads the field straight after the write and the run
    // ends with no frame counted.
    RunReport r = f.run(R"({"steps": [{"set": {"component": "RunnerProbe", "field": "count"}, "value": 8},
                                      {"expect": {"field": {"component": "RunnerProbe", "field": "count"}, "equals": 8}}]})");
    EXPECT_EQ(f.exitCode, 0) << failures(r);
    EXPECT_EQ(r.frames, 0u);
}

TEST(RunnerSteps, KeyTapsAreSeenByExactlyOneFixedStepAtAnyFrameTime)
{
    // Seven presses in all: one tap, five in a row ("w" names the same key) and one hold. Both
    // counters must reach 7, so a press lost or seen twice by either update loop shows up. The 0.1
    // s wait lets the last release arrive before fixedUpW is read.
    const char* script = R"({"steps": [
        {"key": "W", "tap": true}, {"wait": 0.5},
        {"key": "W", "tap": true}, {"key": "w", "tap": true}, {"key": "W", "tap": true}, {"key": "W", "tap": true},
        {"key": "W", "tap": true},
        {"wait": 0.2},
        {"key": "W", "hold": 0.5}, {"wait": 0.1},
        {"expect": {"field": {"component": "RunnerProbe", "field": "fixedDownW"}, "equals": 7}},
        {"expect": {"field": {"component": "RunnerProbe", "field": "framesDownW"}, "equals": 7}},
        {"expect": {"field": {"component": "RunnerProbe", "field": "fixedUpW"}, "equals": 7}}
    ]})";
    // Back-to-back taps of one key at frames much shorter than the fixed step must not merge.
    for (double frameTime : {1.0 / 240.0, 1.0 / 120.0, 1.0 / 60.0, 0.05}) {
        RunFixture f;
        f.options.frameTime = frameTime;
        RunReport r = f.run(script);
        EXPECT_EQ(f.exitCode, 0) << "frame time " << frameTime << "\n" << failures(r);
    }
    // A tap is down for one frame; a hold for its time.
    RunFixture f;
    // One frame for the tap plus 0.5 s * 60 = 30 for the hold makes 31.
    RunReport r =
        f.run(R"({"steps": [{"key": "W", "tap": true}, {"wait": 0.1}, {"key": "W", "hold": 0.5}, {"wait": 0.1},
        {"expect": {"field": {"component": "RunnerProbe", "field": "framesHeldW"}, "equals": 31}}]})");
    EXPECT_EQ(f.exitCode, 0) << failures(r);
}

TEST(RunnerSteps, KeyDownStaysDownUntilReleased)
{
    RunFixture f;
    // 0.25 s * 60 gives 15 held frames, while each edge is counted once however long the key stays
    // down. The second wait would push the count past 15 if the release had not worked. The last
    // step leaves Left Shift down for the check after the run.
    RunReport r = f.run(R"({"steps": [
        {"key": "W", "down": true}, {"wait": 0.25}, {"key": "W", "down": false}, {"wait": 0.25},
        {"expect": {"field": {"component": "RunnerProbe", "field": "framesHeldW"}, "equals": 15}},
        {"expect": {"field": {"component": "RunnerProbe", "field": "fixedDownW"}, "equals": 1}},
        {"expect": {"field": {"component": "RunnerProbe", "field": "fixedUpW"}, "equals": 1}},
        {"key": "Left Shift", "down": true}
    ]})");
    EXPECT_EQ(f.exitCode, 0) << failures(r);
    // Input is read through static calls, so a key left down would carry over into the next test
    // in this process.
    EXPECT_FALSE(Input::getKey(Key::LeftShift)) << "keys still held at the end are released";
}

TEST(RunnerSteps, AxesHoldUntilSetAgainAndMarksMeasureTheWalk)
{
    RunFixture f;
    // walk 2 times axis 1 for 1 s moves the hero 2 units along Z. A mark keeps the position its
    // object had at that step, so the start mark can measure the walk after the hero has moved on.
    // Setting Vertical to null lets go of the axis and the hero stands still for the next 0.5 s;
    // Horizontal feeds the axis field without moving anything.
    RunReport r = f.run(R"({"steps": [
        {"set": {"object": "/Hero", "field": "RunnerProbe.walk"}, "value": 2},
        {"mark": "start", "of": {"object": "/Hero"}},
        {"axis": "Horizontal", "value": 0.5}, {"axis": "Vertical", "value": 1},
        {"wait": 1},
        {"expect": {"field": {"component": "RunnerProbe", "field": "axis"}, "equals": 0.5}},
        {"expect": {"distance": {"from": {"mark": "start"}, "to": {"object": "/Hero"}}, "above": 1.95, "below": 2.05}},
        {"axis": "Vertical", "value": null}, {"axis": "Horizontal", "value": -1},
        {"mark": "stop", "of": {"component": "RunnerProbe"}},
        {"wait": 0.5},
        {"expect": {"distance": {"from": {"mark": "stop"}, "to": {"object": "/Hero"}}, "below": 0.001}},
        {"expect": {"field": {"component": "RunnerProbe", "field": "axis"}, "equals": -1}},
        {"expect": {"distance": {"from": [0, 0, 2], "to": {"mark": "stop"}}, "below": 0.05}},
        {"mark": "gone", "of": {"object": "/Nobody"}}
    ]})");
    EXPECT_EQ(failedSteps(r), std::vector<int>{14}) << failures(r);
    EXPECT_NE(r.failed[0].message.find("/Nobody"), std::string::npos);
    EXPECT_EQ(r.failed[0].kind, "mark");
}

TEST(RunnerSteps, CallsReachBindableMethodsWithConvertedArguments)
{
    RunFixture f;
    // The hero's peer is the guard, so the direct Hit and the one through peer add up to 2. Spawn
    // adds another RunnerProbe, yet the component selector still finds the hero afterwards. Steps
    // 13 to 18 must fail: a missing target, a wrong argument count, a wrong type, an argument
    // object that doesn't exist, and two objects with no bindable Hit. The final expectation shows
    // that none of them changed the hero's hits.
    RunReport r = f.run(R"({"steps": [
        {"call": {"component": "RunnerProbe"}, "method": "AddHits", "args": [3]},
        {"call": {"object": "/Guard"}, "method": "Hit"},
        {"call": {"component": "RunnerProbe", "field": "peer"}, "method": "Hit"},
        {"call": {"component": "RunnerProbe"}, "method": "Aim", "args": [{"object": "/Yard/Nested/Deep"}]},
        {"call": {"component": "RunnerProbe"}, "method": "MoveTo", "args": [[1, 2, 3]]},
        {"call": {"component": "RunnerProbe"}, "method": "SetLabel", "args": ["renamed"]},
        {"call": {"component": "RunnerProbe"}, "method": "Spawn", "args": ["Late", false]},
        {"expect": {"field": {"component": "RunnerProbe", "field": "hits"}, "equals": 3}},
        {"expect": {"field": {"object": "/Guard", "field": "hits"}, "equals": 2}},
        {"expect": {"field": {"component": "RunnerProbe", "field": "target"}, "equals": "/Yard/Nested/Deep"}},
        {"expect": {"field": {"object": "/Hero", "field": "position"}, "equals": [1, 2, 3]}},
        {"expect": {"field": {"component": "RunnerProbe", "field": "label"}, "equals": "renamed"}},
        {"expect": {"active": {"object": "/Late"}}},
        {"call": {"object": "/Nobody"}, "method": "Hit"},
        {"call": {"component": "RunnerProbe"}, "method": "AddHits", "args": [1, 2]},
        {"call": {"component": "RunnerProbe"}, "method": "AddHits", "args": ["three"]},
        {"call": {"component": "RunnerProbe"}, "method": "Aim", "args": [{"object": "/Nobody"}]},
        {"call": {"object": "/Yard/Crate"}, "method": "Hit"},
        {"call": {"object": "/Speaker"}, "method": "Hit"},
        {"expect": {"field": {"component": "RunnerProbe", "field": "hits"}, "equals": 3}}
    ]})");
    EXPECT_EQ(failedSteps(r), (std::vector<int>{13, 14, 15, 16, 17, 18})) << failures(r);
    EXPECT_NE(r.failed[1].message.find("takes 1 argument"), std::string::npos) << r.failed[1].message;
    EXPECT_NE(r.failed[4].message.find("bindable method \"Hit\""), std::string::npos) << r.failed[4].message;
    EXPECT_EQ(f.exitCode, 1);
}

TEST(RunnerSteps, SetWritesFieldsPartsOfValuesAndObjectProperties)
{
    RunFixture f;
    // Order matters: step 2 points peer at Deep before step 6 writes peer.count, so the 11 lands
    // on Deep and not on the guard. Writing one element or axis leaves its neighbours alone:
    // numbers becomes [4, 50, 6] and offset [1, 9, 3]. Switching Nested off makes Deep below it
    // inactive too. Steps 21 to 25 must fail: a property without a setter, text for an int, index
    // 9 in a list of three, a missing object, and activeInHierarchy, which unlike activeSelf can't
    // be written.
    RunReport r = f.run(R"({"steps": [
        {"set": {"component": "RunnerProbe", "field": "count"}, "value": 7},
        {"set": {"component": "RunnerProbe", "field": "target"}, "value": "/Guard"},
        {"set": {"component": "RunnerProbe", "field": "peer"}, "value": {"object": "/Yard/Nested/Deep"}},
        {"set": {"component": "RunnerProbe", "field": "numbers", "index": 1}, "value": 50},
        {"set": {"component": "RunnerProbe", "field": "offset.y"}, "value": 9},
        {"set": {"component": "RunnerProbe", "field": "loadout.weight"}, "value": 3},
        {"set": {"component": "RunnerProbe", "field": "peer.count"}, "value": 11},
        {"set": {"object": "/Yard/Crate", "field": "position"}, "value": [5, 0, 5]},
        {"set": {"object": "/Yard/Crate", "field": "tag"}, "value": "Loot"},
        {"set": {"object": "/Guard", "field": "RunnerProbe.enabled"}, "value": false},
        {"set": {"object": "/Yard/Nested", "field": "activeSelf"}, "value": false},
        {"expect": {"field": {"component": "RunnerProbe", "field": "count"}, "equals": 7}},
        {"expect": {"field": {"component": "RunnerProbe", "field": "target"}, "equals": "/Guard"}},
        {"expect": {"field": {"component": "RunnerProbe", "field": "numbers"}, "equals": [4, 50, 6]}},
        {"expect": {"field": {"component": "RunnerProbe", "field": "offset"}, "equals": [1, 9, 3]}},
        {"expect": {"field": {"component": "RunnerProbe", "field": "loadout.weight"}, "equals": 3}},
        {"expect": {"field": {"object": "/Yard/Nested/Deep", "field": "count"}, "equals": 11}},
        {"expect": {"field": {"object": "/Yard/Crate", "field": "position.x"}, "equals": 5}},
        {"expect": {"count": {"tag": "Enemy"}, "equals": 1}},
        {"expect": {"field": {"object": "/Guard", "field": "RunnerProbe.enabled"}, "equals": false}},
        {"expect": {"inactive": {"object": "/Yard/Nested/Deep"}}},
        {"set": {"object": "/Speaker", "field": "RunnerSpeaker.isPlaying"}, "value": true},
        {"set": {"component": "RunnerProbe", "field": "count"}, "value": "many"},
        {"set": {"component": "RunnerProbe", "field": "numbers", "index": 9}, "value": 1},
        {"set": {"object": "/Nobody", "field": "position"}, "value": [0, 0, 0]},
        {"set": {"object": "/Hero", "field": "activeInHierarchy"}, "value": false},
        {"expect": {"field": {"component": "RunnerProbe", "field": "count"}, "equals": 7}}
    ]})");
    EXPECT_EQ(failedSteps(r), (std::vector<int>{21, 22, 23, 24, 25})) << failures(r);
    EXPECT_NE(r.failed[0].message.find("read-only"), std::string::npos) << r.failed[0].message;
}

TEST(RunnerSteps, SetGlobalWritesTheProcessWideState)
{
    RunFixture f;
    // PlayLevel is written as true and compared with 1, so a number can match a boolean global.
    // The text value for currentLevel must fail without disturbing the 3 written before.
    RunReport r = f.run(R"({"steps": [
        {"set_global": "currentLevel", "value": 3},
        {"set_global": "PlayLevel", "value": true},
        {"expect": {"global": "currentLevel", "equals": 3}},
        {"expect": {"global": "PlayLevel", "equals": 1}},
        {"set_global": "currentLevel", "value": "third"}
    ]})");
    EXPECT_EQ(failedSteps(r), std::vector<int>{4}) << failures(r);
    // The game's own variable is read after the run has ended: the value outlives its run, so the
    // clean state checked below has to come from the start of the next one.
    EXPECT_EQ(GameConstants::currentLevel, 3);

    // Every run starts from the state the app starts with.
    RunFixture again;
    r = again.run(R"({"steps": [{"expect": {"global": "currentLevel", "equals": 0}},
                                {"expect": {"global": "PlayLevel", "equals": false}}]})");
    EXPECT_EQ(again.exitCode, 0) << failures(r);
}

TEST(RunnerSteps, WaitUntilGoesOnWhenTheConditionHoldsAndFailsAtItsTimeOut)
{
    RunFixture f;
    // The hero covers 2/60, about 0.033, a frame, so a condition tested every frame ends the wait
    // just past z = 1, under the 1.05 limit. The run carries on after both time-outs, and the last
    // step still passes.
    RunReport r = f.run(R"({"steps": [
        {"set": {"component": "RunnerProbe", "field": "walk"}, "value": 2},
        {"axis": "Vertical", "value": 1},
        {"wait_until": {"field": {"object": "/Hero", "field": "position.z"}, "above": 1}, "timeout": 5},
        {"expect": {"field": {"object": "/Hero", "field": "position.z"}, "below": 1.05}},
        {"wait_until": {"active": {"object": "/Nobody"}}, "timeout": 0.5},
        {"wait_until": {"log": "never said"}},
        {"expect": {"not": {"log": "never said"}}}
    ]})");
    EXPECT_EQ(failedSteps(r), (std::vector<int>{4, 5})) << failures(r);
    EXPECT_NE(r.failed[0].message.find("timed out after 0.5 s"), std::string::npos) << r.failed[0].message;
    EXPECT_NE(r.failed[0].message.find("/Nobody"), std::string::npos) << r.failed[0].message;
    // 0.5 s to walk 1 m, 0.5 s of time-out, then the default 30 s one.
    EXPECT_NEAR(r.gameTime, 31.0, 0.05);
}

TEST(RunnerSteps, PointerStepsGoThroughTheUiSlot)
{
    RunFixture f;
    std::vector<std::string> clicks;
    // The hook reports failure by filling err and returning false; the comma expression does both.
    // It returns before recording, so a hidden object leaves no entry in clicks.
    f.ext.click = [&](GameObject& o, std::string& err) {
        if (!o.activeInHierarchy()) return err = "hidden", false;
        clicks.push_back("click " + o.path());
        return true;
    };
    f.ext.press = [&](GameObject& o, std::string&) {
        clicks.push_back("press " + o.path());
        return true;
    };
    // The press goes through peer and so reaches the guard. The click on /Nobody fails without
    // reaching the hook, and release has no hook set, so that step fails with its own message.
    RunReport r = f.run(R"({"steps": [
        {"click": {"object": "/Hero"}},
        {"press": {"component": "RunnerProbe", "field": "peer"}},
        {"click": {"object": "/Yard/Hidden"}},
        {"click": {"object": "/Nobody"}},
        {"release": {"object": "/Hero"}}
    ]})");
    EXPECT_EQ(clicks, (std::vector<std::string>{"click /Hero", "press /Guard"}));
    EXPECT_EQ(failedSteps(r), (std::vector<int>{2, 3, 4})) << failures(r);
    EXPECT_NE(r.failed[0].message.find("hidden"), std::string::npos);
    EXPECT_NE(r.failed[2].message.find("release needs the UI layer"), std::string::npos) << r.failed[2].message;
}

TEST(RunnerSteps, ScreenshotsGoToTheWindowAndWaitForTheirFrame)
{
    RunFixture f;
    std::vector<std::pair<std::string, double>> shots;
    // With no screenshot hook the step still passes and logs a line, which the expectation then
    // finds.
    RunReport headless = f.run(R"({"steps": [{"screenshot": "/tmp/a.png"}, {"expect": {"log": "skipped"}}]})");
    EXPECT_TRUE(headless.failed.empty()) << failures(headless);
    RunFixture watched;
    // Recording Time::time() beside the name lets the test show that game time moved on between
    // two shots in a row.
    watched.ext.screenshot = [&](const std::string& file) { shots.emplace_back(file, Time::time()); };
    RunReport r = watched.run(R"({"steps": [{"screenshot": "a.png"}, {"screenshot": "b.png"}]})");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_GT(shots[1].second, shots[0].second) << "the second waits for the first one's frame";
}

TEST(RunnerSteps, PointerStepsWorkTheRealWidgetsAndSayWhyAPlayerCouldNot)
{
    RunFixture f;
    f.options.startScene = "RunnerMenu";
    // The fixture's hook is copied before it is replaced, so the new one can still add input,
    // audio and the scene source ahead of the UI system.
    auto setup = f.ext.setupEngine;
    f.ext.setupEngine = [setup](Engine& e) {
        setup(e);
        e.addSystem<UiSystem>();
    };
    // A click counts as one hit and a press with its release as another, which makes 2. The
    // refused clicks at steps 7 to 9 must leave that number alone, hence the same expectation at
    // the end.
    RunReport r = f.run(R"({"steps": [
        {"click": {"object": "/Menu/Play"}},
        {"wait": 0.1},
        {"press": {"object": "/Menu/Play"}}, {"wait": 0.1}, {"release": {"object": "/Menu/Play"}},
        {"expect": {"field": {"object": "/Handler", "field": "hits"}, "equals": 2}},
        {"expect": {"field": {"object": "/Menu/Locked", "field": "Button.interactable"}, "equals": false}},
        {"click": {"object": "/Menu/Locked"}},
        {"click": {"object": "/Menu/Under"}},
        {"click": {"object": "/Menu/Gone"}},
        {"expect": {"field": {"object": "/Handler", "field": "hits"}, "equals": 2}}
    ]})");
    EXPECT_EQ(failedSteps(r), (std::vector<int>{7, 8, 9})) << failures(r);
    ASSERT_EQ(r.failed.size(), 3u);
    EXPECT_NE(r.failed[0].message.find("not interactable"), std::string::npos) << r.failed[0].message;
    EXPECT_NE(r.failed[1].message.find("covered by /Menu/Sheet"), std::string::npos) << r.failed[1].message;
}

TEST(RunnerSteps, TheRunEndsAtQuitAtTheGamesQuitOrAtTheCap)
{
    {
        RunFixture f;
        // 0.5 s is 30 frames. Of the two steps behind quit only the expectation is reported as
        // failed; the wait is simply dropped.
        RunReport r = f.run(R"({"steps": [{"wait": 0.5}, {"quit": true}, {"expect": {"log": "x"}}, {"wait": 9}]})");
        EXPECT_EQ(r.endedBy, "quit");
        EXPECT_EQ(r.frames, 30u);
        EXPECT_EQ(failedSteps(r), std::vector<int>{2}) << "an expectation the run never reached did not hold";
        EXPECT_EQ(f.exitCode, 1);
    }
    {
        RunFixture f;
        // The game asks to quit during step 0, so the 9 s wait is cut after one frame, and an
        // unfinished plain wait doesn't fail the run.
        RunReport r = f.run(R"({"steps": [{"call": {"component": "RunnerProbe"}, "method": "Quit"}, {"wait": 9}]})");
        EXPECT_EQ(r.endedBy, "game");
        EXPECT_EQ(r.frames, 1u);
        EXPECT_EQ(f.exitCode, 0) << failures(r);
    }
    {
        RunFixture f;
        // The 2 s cap, 120 frames, comes before the 10 s time-out. The wait_until it cuts short
        // counts as failed, as does the expectation behind it.
        f.options.seconds = 2;
        RunReport r =
            f.run(R"({"steps": [{"wait_until": {"log": "never"}, "timeout": 10}, {"expect": {"log": "x"}}]})");
        EXPECT_EQ(r.endedBy, "seconds");
        EXPECT_EQ(r.frames, 120u);
        EXPECT_NEAR(r.gameTime, 2.0, 1e-4);
        EXPECT_EQ(failedSteps(r), (std::vector<int>{0, 1})) << failures(r);
    }
    {
        // No script: one frame; with --seconds, that long.
        RunFixture f;
        f.options.scriptFile.clear();
        // RunFixture::run() writes a script, so the runner is built directly here. The second one
        // is built after seconds becomes 0.5, which gives 0.5 * 60 = 30 frames.
        HeadlessRunner one(f.options, f.ext);
        EXPECT_EQ(one.run(), 0);
        EXPECT_EQ(one.report().frames, 1u);
        f.options.seconds = 0.5;
        HeadlessRunner half(f.options, f.ext);
        EXPECT_EQ(half.run(), 0);
        EXPECT_EQ(half.report().frames, 30u);
    }
}

TEST(RunnerSteps, AWaitDuringAPauseIsStoppedByTheUnscaledGuard)
{
    RunFixture f;
    // At timeScale 0.00001 the 1 s wait would need 100000 s of unscaled time. Frames of 0.25 s
    // reach the 600 s guard in about 2400 frames, where 1/60 s frames would take 36000.
    f.options.frameTime = 0.25;
    RunReport r = f.run(R"({"steps": [{"set_global": "timeScale", "value": 0.00001}, {"wait": 1}]})");
    EXPECT_EQ(r.endedBy, "guard");
    // Index -1 marks a failure that belongs to the run and not to a step.
    ASSERT_EQ(failedSteps(r), std::vector<int>{-1});
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_NEAR(r.unscaledTime, 600, 0.5);
}

TEST(RunnerSteps, TheRunStartsAtTheSplashAndFollowsItsBackgroundLoad)
{
    RunFixture f;
    f.options.startScene = "RunnerSplash";
    // The first expectation runs before any frame, while the splash is still the scene. Its
    // delayed load then brings in the yard: wait_until ends once an active RunnerProbe exists, and
    // by then the splash object must be gone.
    RunReport r = f.run(R"({"steps": [
        {"expect": {"active": {"object": "/Splash"}}},
        {"wait_until": {"active": {"component": "RunnerProbe"}}, "timeout": 2},
        {"expect": {"field": {"component": "RunnerProbe", "field": "label"}, "equals": "hero"}},
        {"expect": {"not": {"active": {"object": "/Splash"}}}}
    ]})");
    EXPECT_EQ(f.exitCode, 0) << failures(r);
    // The report names the scene the run ended in, not options.startScene.
    EXPECT_EQ(r.scene, "RunnerYard");
}
