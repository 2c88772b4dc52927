/*
 * Checks how a link key becomes an opened address: the key is looked up in the link table, the
 * address has to pass the https rules, and then it is recorded or handed to xdg-open. Links come
 * from the asset file or from setLinks. The scoped helpers change process-wide state, the asset
 * folder and environment variables, and put it back when a test ends. Launch tests put their own
 * folder on PATH, so no real browser starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>

#include "platform/core/assets.h"
#include "platform/services/browser.h"
#include "service_test_util.h"

using namespace mf;
namespace fs = std::filesystem;

namespace {

/// Points the asset folder somewhere else for one test.
class ScopedAssetRoot {
public:
    explicit ScopedAssetRoot(std::string dir) : old_(assetRoot()) { setAssetRoot(std::move(dir)); }
    ~ScopedAssetRoot() { setAssetRoot(old_); }

private:
    std::string old_;
};

// Sets an environment variable for one scope. The optional keeps unset apart from set but empty,
// so the destructor can restore either. The name is stored as a pointer and must outlive the
// object, as a literal does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* v = std::getenv(name)) old_ = v;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(Browser, TheShippedLinkFileHasEveryLinkTheGameOpens)
{
    svctest::LogCatcher log;
    Browser b;
    ASSERT_TRUE(b.loadLinks());
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
    for (const char* key : {"store_page", "developer_page", "privacy_policy_settings", "privacy_policy_about", "terms",
                            "facebook", "youtube", "googleplus", "twitter", "more_apps"}) {
        auto address = b.address(key);
        ASSERT_TRUE(address.has_value()) << key;
        EXPECT_TRUE(Browser::isAcceptableAddress(*address)) << key;
    }
    EXPECT_NE(*b.address("privacy_policy_settings"), *b.address("privacy_policy_about"))
        << "the settings and about-us privacy links are separate settings";
    ASSERT_TRUE(b.open("terms"));
    EXPECT_EQ(b.opened(), std::vector<std::string>{*b.address("terms")});
}

TEST(Browser, RefusesEverythingButPlainHttpsAddresses)
{
    // In the nul entry the length of 21 covers the 20 characters up to the slash plus the zero
    // byte; without it the string would end before that byte and look like a good address. The
    // tooLong entry exceeds the limit by those same 20 characters.
    const std::map<std::string, std::string, std::less<>> links = {
        {"http", "http://example.com/page"},
        {"javascript", "javascript:alert(1)"},
        {"file", "file:///etc/passwd"},
        {"data", "data:text/html,hi"},
        {"upper", "HTTPS://example.com"},
        {"noHost", "https:///path"},
        {"bare", "https://"},
        {"oneSlash", "https:/example.com"},
        {"userinfo", "https://user@example.com/"},
        {"optionLike", "-https://example.com"},
        {"leadingSpace", " https://example.com"},
        {"space", "https://example.com/a b"},
        {"newline", "https://example.com/a\nb"},
        {"tab", "https://example.com/\tb"},
        {"nul", std::string("https://example.com/\0x", 21)},
        {"escape", "https://example.com/\x1b[2J"},
        {"nonAscii", "https://ex\xc3\xa4mple.com/"},
        {"quote", "https://example.com/\"onload"},
        {"tooLong", "https://example.com/" + std::string(Browser::kMaxAddressLength, 'a')},
        {"good", "https://example.com/privacy?lang=en#top"},
    };
    Browser b;
    b.setLinks(links);
    for (auto& [key, address] : links) {
        if (key == "good") continue;
        // A new catcher for each link shows that the refusal was logged for this one and not for
        // an earlier link.
        svctest::LogCatcher log;
        EXPECT_FALSE(b.open(key)) << key;
        EXPECT_TRUE(log.has("refused link")) << key;
        for (auto& line : log.lines)
            for (unsigned char c : line) EXPECT_GE(c, 0x20) << "the log line shows control characters escaped";
    }
    EXPECT_TRUE(b.opened().empty());

    svctest::LogCatcher log;
    EXPECT_FALSE(b.open("no_such_key"));
    EXPECT_FALSE(b.open(""));
    EXPECT_TRUE(log.has("no link named \"no_such_key\""));
    EXPECT_TRUE(b.open("good"));
    EXPECT_EQ(b.opened(), std::vector<std::string>{"https://example.com/privacy?lang=en#top"});
}

TEST(Browser, ABrokenLinkFileIsReportedAndOpensNothing)
{
    svctest::TempDir dir;
    fs::create_directories(dir.path / "config");
    ScopedAssetRoot root(dir.str());
    struct Case {
        const char* content;
        const char* logPart;
    };
    // The third file is valid JSON, but terms is a number and store_page is plain http, so neither
    // of them may open.
    const Case cases[] = {
        {"{ not json", "not a JSON object"},
        {"[\"https://example.com\"]", "not a JSON object"},
        {"{\"terms\": 5, \"store_page\": \"http://example.com\"}", "is not text"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the content is written out
        // before the browser reads it. The links are read at the first open, without a call to
        // loadLinks.
        std::ofstream(dir.path / "config/links.json") << c.content;
        svctest::LogCatcher log;
        Browser b;
        EXPECT_FALSE(b.open("terms")) << c.content;
        EXPECT_FALSE(b.open("store_page")) << c.content;
        EXPECT_TRUE(log.has(c.logPart)) << c.content;
    }
    fs::remove(dir.path / "config/links.json");
    svctest::LogCatcher log;
    Browser b;
    EXPECT_FALSE(b.open("terms"));
    EXPECT_TRUE(log.has("missing asset file"));
}

TEST(Browser, LaunchHandsTheAddressToXdgOpenAsOneArgumentWithoutAShell)
{
    svctest::TempDir dir;
    std::string out = dir.str() + "/args.txt";
    std::string script = dir.str() + "/xdg-open";
    // This launcher writes its argument count on the first line and then the arguments one per
    // line, so an address split in two would show as a count of 2.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$MF_TEST_XDG_OUT\"\n";
    ::chmod(script.c_str(), 0700);
    // The temporary folder comes first, so the script is found before an installed xdg-open.
    ScopedEnv path("PATH", dir.str() + ":/usr/bin:/bin");
    ScopedEnv outVar("MF_TEST_XDG_OUT", out);

    // Characters a shell would act on are legal in an address; they must reach the launcher untouched.
    // (Through `sh -c`, ${IFS} would become a space and both touches would run.)
    const std::string address =
        "https://example.com/?q=$(touch${IFS}" + dir.str() + "/pwned)&a=1;touch${IFS}" + dir.str() + "/pwned2|x";
    Browser b;
    b.setLinks({{"store_page", address}});
    b.setMode(Browser::Mode::Launch);
    ASSERT_TRUE(b.open("store_page"));
    EXPECT_LE(b.runningChildren(), 1u);

    // Not waited for by open(); collected by the per-frame reaping.
    for (int i = 0; i < 500 && b.runningChildren() > 0; ++i) {
        // Up to 500 rounds of 10 milliseconds give the child about five seconds to end.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        b.reapChildren();
    }
    // Once the child has been collected, the script has finished writing and its output can be
    // read.
    ASSERT_EQ(b.runningChildren(), 0u);
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, address);
    EXPECT_FALSE(fs::exists(dir.path / "pwned"));
    EXPECT_FALSE(fs::exists(dir.path / "pwned2"));
}

TEST(Browser, AMissingLauncherIsReported)
{
    svctest::TempDir dir;
    // PATH holds nothing but an empty folder, so the lookup of xdg-open fails.
    ScopedEnv path("PATH", dir.str());
    svctest::LogCatcher log;
    Browser b;
    b.setLinks({{"terms", "https://example.com/terms"}});
    b.setMode(Browser::Mode::Launch);
    EXPECT_FALSE(b.open("terms"));
    EXPECT_TRUE(log.has("cannot start xdg-open"));
    EXPECT_TRUE(b.opened().empty());
}
