// The level catalogue's timeline and the freezing and release of a level's enemies around a form change.

#include <gtest/gtest.h>

#include <cmath>

#include "../gameplay/mission_world.h"
#include "platform/core/log.h"
#include "platform/kits/enemy_ai.h"
#include "platform/kits/enemy_attack.h"
#include "platform/physics/rigid_body.h"

using missiontest::MissionWorld;
using missiontest::Record;

namespace {

/// Every catalogue event with the game time it came at, and the frame, in raise order.
struct Timeline {
    // The frame number is kept beside the time because two events one frame apart are too close to
    // tell by a time tolerance.
    struct Entry {
        std::string what;
        double time;
        uint64_t frame;
    };
    std::vector<Entry> entries;
    struct Token : mf::Object {
    } token;

    // Subscribes to the catalogue's events, so it has to exist before the catalogue is started or
    // the early ones are lost. The listeners write into this object through its address, so it
    // must not be moved while events can still come.
    Timeline()
    {
        // Each listener takes its own copy of this helper. A reference would dangle as soon as the
        // constructor returned.
        auto note = [this](std::string what) {
            entries.push_back({std::move(what), mf::Time::time(), mf::Time::frameCount()});
        };
        LevelHandler::SetLevelType.addListener(&token, [note](int t) { note("type " + std::to_string(t)); });
        LevelHandler::SetPickUpPosition.addListener(&token, [note](mf::GameObject*) { note("pickup"); });
        LevelHandler::SetEnemiesToKill.addListener(&token, [note](int n) { note("enemies " + std::to_string(n)); });
        LevelHandler::SetLevelObjectiveText.addListener(&token, [note](const std::string&) { note("objective"); });
        LevelHandler::ShowWeaponary.addListener(&token, [note] { note("weapons"); });
        LevelHandler::SetStartPosition.addListener(&token, [note](mf::GameObject*) { note("start"); });
    }
    // Only the names, in raise order, for comparing a whole sequence and so also proving that
    // nothing extra was raised.
    std::vector<std::string> order() const
    {
        std::vector<std::string> out;
        for (auto& e : entries) out.push_back(e.what);
        return out;
    }
    // Finds the first event of that name, or null if it never came. The pointer leads into the
    // vector, so it is good only until the next event is recorded.
    const Entry* find(const std::string& what) const
    {
        for (auto& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }
};

using Names = std::vector<std::string>;

/// A catalogue alone: the records' events are heard by the timeline, not by a gameplay manager.
struct Catalogue : MissionWorld {
    using MissionWorld::MissionWorld;
    // Game time at activation; the tests measure their delays from here.
    double t0 = 0;
    // The level number must be set before the catalogue is activated, since activation is what
    // starts the timeline for it. One frame runs beforehand so that the start time is read from a
    // world already running.
    void startCatalogue(int level)
    {
        world.frames(1);
        t0 = now();
        GameConstants::currentLevel = level;
        catalogue->setActive(true);
    }
};

} // namespace

TEST(LevelCatalogue, CampaignTimelineTypeAndTargetAtTwoObjectiveAndContentAtThree)
{
    std::vector<Record> levels(10);
    levels[4] = {.shooting = true, .criminals = 5};
    Catalogue m(levels);
    Timeline tl;
    m.startCatalogue(4);
    EXPECT_FALSE(m.records[4]->gameObject().activeSelf());
    // Runs a little beyond the 3 s step, because the content and the start position need further
    // frames after it.
    m.runFor(3.2);

    EXPECT_EQ(tl.order(), (Names{"type 1", "enemies 5", "objective", "weapons", "start"}));
    EXPECT_NEAR(tl.find("type 1")->time - m.t0, 2.0, 0.021);
    EXPECT_NEAR(tl.find("enemies 5")->time - m.t0, 2.0, 0.021);
    EXPECT_NEAR(tl.find("objective")->time - m.t0, 3.0, 0.021);
    // "SetGame" is logged at 3 s and the weapons and the content follow one frame later.
    EXPECT_NEAR(tl.find("weapons")->time - m.t0, 3.0, 0.041);
    // Compared by frame count, which is exact, where the time checks above allow a frame or so of
    // slack.
    EXPECT_EQ(tl.find("start")->frame, tl.find("weapons")->frame + 1) << "start position one frame after the content";
    EXPECT_TRUE(m.records[4]->gameObject().activeSelf()) << "the level's content is alive";
    EXPECT_EQ(m.levelHandler->criminalsToKill, 5);
}

TEST(LevelCatalogue, EachSetFlagIsAnnouncedAndRescueWinsOverTheTarget)
{
    struct Case {
        const char* what;
        Record record;
        Names expected;
    };
    // Each set flag raises its own type event, in the order shooting, rescue, dual. The target is
    // the exception: the first case has 3 criminals yet no "enemies 3", because rescue suppresses
    // it, while a dual level gets both a pickup and a target.
    const Case cases[] = {
        {"rescue and shooting", {.shooting = true, .rescue = true, .criminals = 3}, {"type 1", "type 2", "pickup"}},
        {"dual", {.dual = true, .criminals = 3}, {"type 3", "pickup", "enemies 3"}},
        {"rescue", {.rescue = true}, {"type 2", "pickup"}},
        {"no flag", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Record> levels(3);
        levels[2] = c.record;
        Catalogue m(levels);
        Timeline tl;
        m.startCatalogue(2);
        // Stops between the 2 s and the 3 s steps, so the expected lists hold only types, pickup
        // and target, without objective, weapons or start.
        m.runFor(2.5);
        EXPECT_EQ(tl.order(), c.expected);
    }
}

TEST(LevelCatalogue, DualLevelsAlsoGetTheirWeapons)
{
    std::vector<Record> levels(3);
    levels[1] = {.dual = true, .criminals = 2};
    levels[2] = {.rescue = true};
    // Level 2 is the counterexample: a rescue level without shooting or dual must get no weapons.
    for (int level : {1, 2}) {
        Catalogue m(levels);
        Timeline tl;
        m.startCatalogue(level);
        m.runFor(3.5);
        EXPECT_EQ(tl.find("weapons") != nullptr, level == 1) << "level " << level;
    }
}

TEST(LevelCatalogue, BeyondTheCampaignNoPickUpPointAndNoTarget)
{
    std::vector<Record> levels(12);
    // The same flags would raise a pickup or a target in a campaign level, as the dual case above
    // does with "pickup" and "enemies 3". Here the level index alone has to suppress them.
    levels[9] = {.shooting = true, .rescue = true, .criminals = 4};
    levels[11] = {.dual = true, .criminals = 4};
    for (int level : {9, 11}) {
        Catalogue m(levels);
        Timeline tl;
        m.startCatalogue(level);
        m.runFor(3.5);
        EXPECT_EQ(tl.find("pickup"), nullptr) << "level " << level;
        EXPECT_EQ(tl.find("enemies 4"), nullptr) << "level " << level;
        EXPECT_NE(tl.find(level == 9 ? "type 2" : "type 3"), nullptr) << "the type is still announced";
    }
}

TEST(LevelCatalogue, FromLevelTenTheContentAndStartComeFirst)
{
    std::vector<Record> levels(11);
    levels[10] = {.shooting = true};
    Catalogue m(levels);
    Timeline tl;
    m.startCatalogue(10);
    // A tenth of a second is enough here, where a campaign level such as 4 shows its content only
    // after 3 s.
    m.runFor(0.1);
    EXPECT_TRUE(m.records[10]->gameObject().activeSelf());
    ASSERT_NE(tl.find("start"), nullptr);
    EXPECT_LT(tl.find("start")->time - m.t0, 0.1);
    m.runFor(3.0);
    // The type and the objective keep their places at 2 s and 3 s; only the content and what goes
    // with it move to the front. No target is announced.
    EXPECT_EQ(tl.order(), (Names{"weapons", "start", "type 1", "objective"}));
    EXPECT_NEAR(tl.find("type 1")->time - m.t0, 2.0, 0.021);
    EXPECT_NEAR(tl.find("objective")->time - m.t0, 3.0, 0.021);
}

TEST(LevelCatalogue, ObjectiveCanBeRaisedAgain)
{
    std::vector<Record> levels(2);
    // The level number is added to the text when it is raised, so level 1 turns this into "Reach
    // the hospital 1".
    levels[1].objective = "Reach the hospital";
    Catalogue m(levels);
    std::vector<std::string> texts;
    struct Token : mf::Object {
    } token;
    LevelHandler::SetLevelObjectiveText.addListener(&token, [&](const std::string& s) { texts.push_back(s); });
    m.startCatalogue(1);
    m.runFor(3.1);
    // Called directly, with no wait afterwards: the event has to be raised within the call, and
    // with the same text as the timed one.
    m.levelHandler->SetObjectiveText();
    EXPECT_EQ(texts, (Names{"Reach the hospital 1", "Reach the hospital 1"}));
}

TEST(LevelCatalogue, AnIndexWithoutARecordGoesBackToTheMainMenu)
{
    // Covers indices that are too high as well as a negative one, which must not be used to look
    // up a record.
    for (int level : {18, 40, -1}) {
        SCOPED_TRACE(level);
        Catalogue m;
        Timeline tl;
        // Both flags start out true, so that finding them false shows the catalogue cleared them.
        GameConstants::PlayLevel = true;
        GameConstants::Env_live = true;
        m.startCatalogue(level);
        m.hudObject->setActive(true); // the HUD and the manager come up with it and cope
        m.managerObject->setActive(true);
        EXPECT_FALSE(GameConstants::PlayLevel);
        EXPECT_TRUE(GameConstants::takeToMm);
        EXPECT_FALSE(GameConstants::Env_live);
        m.runFor(3.5); // the reload is asked for; the code scene source here cannot build it, which is fine
        EXPECT_EQ(tl.order(), Names{}) << "nothing is announced";
    }
}

namespace {
/// An enemy of the level: AI, attack and a dynamic body.
mf::GameObject* enemy(mf::Scene& s, const std::string& name, mf::GameObject* parent)
{
    mf::GameObject* e = s.createObject(name, parent);
    e->setTag("Enemy");
    e->addComponent<EnemyAI>();
    e->addComponent<EnemyAttack>();
    e->addComponent<mf::RigidBody>();
    return e;
}
} // namespace

TEST(LevelCatalogue, FormChangeFreezesAndReleasesTheLevelsEnemies)
{
    std::vector<Record> levels(2);
    levels[1].shooting = true;
    Catalogue m(levels);
    // The two enemies are placed below the content before the start, because the record gathers
    // its criminals when the content first runs.
    mf::GameObject* content = &m.records[1]->gameObject();
    mf::GameObject* group = m.scene->createObject("Criminals", content);
    mf::GameObject* a = enemy(*m.scene, "A", group);
    mf::GameObject* b = enemy(*m.scene, "B", group);
    mf::GameObject* robotRef = m.scene->createObject("RobotRef", content);
    mf::GameObject* crocRef = m.scene->createObject("CrocRef", content);
    m.records[1]->RobotRef = robotRef;
    m.records[1]->CrocRef = crocRef;
    // The base for the ranges given back on release: 30 for shooting, 10 more for attacking (40)
    // and 20 more for listening (50).
    m.records[1]->_s = 30;
    m.startCatalogue(1);
    m.runFor(3.2);
    // Makes sure both enemies were gathered; with an empty list the calls below would have nothing
    // to act on.
    ASSERT_EQ(m.records[1]->criminals.size(), 2u);

    // An enemy created after the content first ran is not the level's.
    mf::GameObject* late = enemy(*m.scene, "Late", nullptr);

    // Freezing has to stop an enemy in three ways: the AI is switched off, its ranges drop to 0 so
    // that it notices nobody, and its body becomes kinematic so that physics no longer moves it.
    m.records[1]->CriminalRangeConvert();
    for (mf::GameObject* e : {a, b}) {
        auto* ai = e->getComponent<EnemyAI>();
        EXPECT_FALSE(ai->enabled());
        EXPECT_EQ(ai->shootRange, 0);
        EXPECT_EQ(ai->attackRange, 0);
        EXPECT_EQ(ai->listenRange, 0);
        EXPECT_TRUE(e->getComponent<mf::RigidBody>()->isKinematic());
    }
    EXPECT_TRUE(late->getComponent<EnemyAI>()->enabled());
    EXPECT_FALSE(late->getComponent<mf::RigidBody>()->isKinematic());

    // The robot reference is active: the enemies go for it; their bodies move again with their AI.
    m.records[1]->CriminalRangeRevert();
    // Release sets the target in the attack component as well as in the AI; otherwise an enemy
    // would chase one object and shoot at another.
    for (mf::GameObject* e : {a, b}) {
        auto* ai = e->getComponent<EnemyAI>();
        EXPECT_TRUE(ai->enabled());
        EXPECT_EQ(ai->shootRange, 30);
        EXPECT_EQ(ai->attackRange, 40);
        EXPECT_EQ(ai->listenRange, 50);
        EXPECT_EQ(ai->target.get(), robotRef);
        EXPECT_EQ(ai->playerObj.get(), robotRef);
        EXPECT_EQ(e->getComponent<EnemyAttack>()->playerObj.get(), robotRef);
        EXPECT_FALSE(ai->spawned);
        EXPECT_FALSE(e->getComponent<mf::RigidBody>()->isKinematic());
    }

    // With the robot reference hidden they go for the other one.
    robotRef->setActive(false);
    // Another full freeze and release, now with the robot reference hidden, has to choose the
    // target anew and not keep the one from the first round.
    m.records[1]->CriminalRangeConvert();
    m.records[1]->CriminalRangeRevert();
    EXPECT_EQ(a->getComponent<EnemyAI>()->target.get(), crocRef);

    // A body that was kinematic before the change stays kinematic after it.
    b->getComponent<mf::RigidBody>()->setKinematic(true);
    m.records[1]->CriminalRangeConvert();
    m.records[1]->CriminalRangeRevert();
    EXPECT_TRUE(b->getComponent<mf::RigidBody>()->isKinematic());
    EXPECT_FALSE(a->getComponent<mf::RigidBody>()->isKinematic());
}

TEST(LevelCatalogue, DelayedHideAndShowOfTheEnemyGroups)
{
    std::vector<Record> levels(2);
    Catalogue m(levels);
    mf::GameObject* group = m.scene->createObject("Criminals", &m.records[1]->gameObject());
    enemy(*m.scene, "A", group);
    m.startCatalogue(1);
    // The content has to be active before its routines are started, and a campaign level shows it
    // only after 3 s.
    m.runFor(3.2);
    // The hide takes effect 1 s after the routine starts: at 0.9 s the group is still shown, at
    // 1.1 s it is gone.
    m.records[1]->startRoutine(m.records[1]->Delayed_off());
    m.runFor(0.9);
    EXPECT_TRUE(group->activeSelf());
    m.runFor(0.2);
    EXPECT_FALSE(group->activeSelf());
    m.records[1]->startRoutine(m.records[1]->Delayed_On());
    // Showing the group has the same delay, so this wait ends just after it.
    m.runFor(1.1);
    EXPECT_TRUE(group->activeSelf());
}
