/*
 * Checks the event log in its two forms, the list in memory and the file with one JSON object per
 * line. A log is given a clock, opened on a folder and then fed events. The tests read the file
 * back while the log is still open, so an event has to reach the disk as it is logged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/services/analytics.h"
#include "service_test_util.h"
#include "support/fake_services.h"

using namespace mf;

namespace {

std::vector<std::string> fileLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

} // namespace

TEST(Analytics, EachEventIsOneJsonLineInOrderAndKeptInMemory)
{
    svctest::TempDir dir;
    mftest::FakeWallClock clock;
    clock.setUtc(2024, 2, 29, 23, 59, 59);
    Analytics a;
    a.setClock(&clock);
    ASSERT_TRUE(a.open(dir.str()));

    const std::vector<std::string> names = {
        "MainMenu_Scene_Start",
        "Level_Card_Clicked31",
        "User Clicked RewardedVideo for unlocklevel", // the facade replaces spaces; the service keeps what it gets
        "quote \" backslash \\ newline \n tab \t",
        "broken utf-8 \xff\xfe end",
    };
    for (auto& n : names) {
        a.logEvent(n);
        // Four steps of 0.25 carry the fifth event from 23:59:59 on 29 February over midnight into
        // 1 March, so the stamps cover milliseconds and a leap day as well.
        clock.advanceSeconds(0.25);
    }

    auto lines = fileLines(a.path());
    ASSERT_EQ(lines.size(), names.size()) << "a newline inside a name must not split its line";
    const char* times[] = {"2024-02-29T23:59:59.000Z", "2024-02-29T23:59:59.250Z", "2024-02-29T23:59:59.500Z",
                           "2024-02-29T23:59:59.750Z", "2024-03-01T00:00:00.000Z"};
    for (size_t i = 0; i < lines.size(); ++i) {
        auto j = nlohmann::json::parse(lines[i], nullptr, false);
        ASSERT_TRUE(j.is_object()) << lines[i];
        EXPECT_EQ(j.size(), 2u);
        EXPECT_EQ(j["time"], times[i]);
        // The last name holds two bytes that are not valid UTF-8. In the file each becomes U+FFFD,
        // so the line stays valid JSON, while memory keeps the original bytes.
        if (i < 4) {
            EXPECT_EQ(j["name"], names[i]);
        } else {
            EXPECT_EQ(j["name"], "broken utf-8 \xef\xbf\xbd\xef\xbf\xbd end") << "bad bytes become U+FFFD";
        }
        EXPECT_EQ(a.events()[i].time, times[i]);
        EXPECT_EQ(a.events()[i].name, names[i]);
    }
    EXPECT_EQ(a.eventNames(), names);

    struct stat st {};
    ASSERT_EQ(::stat(a.path().c_str(), &st), 0);
    // Mode 0600 lets the owner read and write the file and shuts out other users.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Analytics, ANewRunAppendsToTheSameFile)
{
    svctest::TempDir dir;
    mftest::FakeWallClock clock;
    {
        Analytics a;
        a.setClock(&clock);
        ASSERT_TRUE(a.open(dir.str()));
        a.logEvent("first_run");
    }
    Analytics b;
    b.setClock(&clock);
    ASSERT_TRUE(b.open(dir.str()));
    b.logEvent("second_run");
    auto lines = fileLines(b.path());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("first_run"), std::string::npos);
    EXPECT_EQ(b.eventNames(), std::vector<std::string>{"second_run"}) << "memory holds this run only";
}

TEST(Analytics, BadInputIsRefusedOrKeptInMemoryWithAWarning)
{
    svctest::LogCatcher log;
    Analytics a;
    // Ordinary folders cannot be created under /proc, so opening fails whatever rights the test
    // runs with.
    EXPECT_FALSE(a.open("/proc/no-such-folder"));
    EXPECT_TRUE(log.has("events stay in memory only"));
    a.logEvent("still_counted");
    a.logEvent("");
    EXPECT_TRUE(log.has("without a name"));
    // Joining at once means the refusal is logged before the check and no two threads use the log
    // together.
    std::thread([&] { a.logEvent("from_a_worker"); }).join();
    EXPECT_TRUE(log.has("off the main thread"));
    EXPECT_EQ(a.eventNames(), std::vector<std::string>{"still_counted"});
}
