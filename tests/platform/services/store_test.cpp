/*
 * Runs the persistent store on real files in a temporary folder: typed values, one write per batch
 * of changes, recovery from the backup, and survival of a kill. Changes gather in memory until
 * commit or flush sends them to disk, and awaitWrite waits for a committed write to finish. Where
 * the content on disk matters, a second store opens the same folder and reads it back.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/services/store.h"

using namespace mf;
namespace fs = std::filesystem;

namespace {

// Declared ahead of the store in each test, so the store is destroyed before its folder is
// removed. The template is a local array because mkdtemp writes the final name into it.
struct TempDir {
    fs::path path;
    TempDir()
    {
        char tmpl[] = "/tmp/mf-store-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
};

} // namespace

TEST(Store, TypedValuesWithDefaultsSurviveReopening)
{
    TempDir dir;
    {
        PersistentStore s;
        ASSERT_TRUE(s.open(dir.path.string()));
        EXPECT_EQ(s.getInt("coins"), 0);
        EXPECT_FLOAT_EQ(s.getFloat("musicValue", 0.6f), 0.6f);
        EXPECT_EQ(s.getString("sysString", "none"), "none");
        s.setInt("coins", 250);
        s.setFloat("musicValue", 0.25f);
        s.setString("differnce", "1.02:00:00");
        EXPECT_EQ(s.getFloat("coins", -1), -1) << "a key read as another type gives the default";
        s.flush();
    }
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("prefs.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    PersistentStore s;
    ASSERT_TRUE(s.open(dir.path.string()));
    EXPECT_EQ(s.getInt("coins"), 250);
    EXPECT_FLOAT_EQ(s.getFloat("musicValue"), 0.25f);
    EXPECT_EQ(s.getString("differnce"), "1.02:00:00");
}

TEST(Store, ChangesOfOneFrameAreWrittenOnce)
{
    TempDir dir;
    PersistentStore s;
    ASSERT_TRUE(s.open(dir.path.string()));
    // The last value set is 99, which the same-value step further down relies on.
    for (int i = 0; i < 100; ++i) s.setInt("coins", i);
    s.commit();
    s.awaitWrite();
    EXPECT_EQ(s.writeCount(), 1u);
    s.commit(); // nothing changed
    s.awaitWrite();
    EXPECT_EQ(s.writeCount(), 1u);
    s.setInt("coins", 99); // same value: not a change
    s.commit();
    s.awaitWrite();
    EXPECT_EQ(s.writeCount(), 1u);
    // The temporary file must be gone once the write has finished.
    EXPECT_FALSE(fs::exists(dir.file("prefs.json.tmp")));
}

TEST(Store, AnUnreadableFileIsKeptAsideAndTheBackupLoaded)
{
    TempDir dir;
    {
        PersistentStore s;
        ASSERT_TRUE(s.open(dir.path.string()));
        s.setInt("coins", 100);
        s.flush();
        s.setInt("coins", 200); // the backup now holds 100
        s.setInt("LevelsUnlocked", 3);
        s.flush();
    }
    {
        // The stream is a temporary that closes at the end of the statement, so the JSON, cut off
        // inside a key, is on disk before the store opens it.
        std::ofstream(dir.file("prefs.json"), std::ios::trunc) << "{\"values\": {\"coins\": {\"in";
    }
    std::vector<std::string> lines;
    int sink = Log::addSink([&](LogLevel l, std::string_view line) {
        if (l == LogLevel::Warning) lines.emplace_back(line);
    });
    PersistentStore s;
    ASSERT_TRUE(s.open(dir.path.string()));
    // The sink writes to a local list by reference, so it is removed before that list goes away.
    Log::removeSink(sink);
    EXPECT_EQ(s.getInt("coins"), 100);
    // A single warning has to name both the file set aside and the backup that was loaded.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("prefs.json.unreadable-"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("prefs.json.bak"), std::string::npos) << lines[0];
    bool kept = false;
    for (auto& e : fs::directory_iterator(dir.path))
        kept |= e.path().filename().string().starts_with("prefs.json.unreadable-");
    EXPECT_TRUE(kept) << "the broken file is never deleted";
}

TEST(Store, AKillAtAnyMomentLosesNoEarlierFrameAndLeavesNoTornFile)
{
    TempDir dir;
    // The rounds share one folder, so each child continues from the frame the last one left. The
    // kill comes after 20, 35, 50, 65 and 80 milliseconds, to hit different points of a write.
    for (int round = 0; round < 5; ++round) {
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFd[0]);
            Log::setStderrEnabled(false);
            PersistentStore s;
            s.open(dir.path.string());
            for (int frame = s.getInt("frame");; ++frame) {
                s.awaitWrite(); // start of a frame: the previous frame is on disk
                // Once awaitWrite returns, the commit of the frame before is on disk, so a number
                // is reported only after it is durable. The very first frame reports -1.
                int durable = frame - 1;
                if (::write(pipeFd[1], &durable, sizeof durable) != sizeof durable) ::_exit(1);
                s.setInt("frame", frame);
                // The length runs from 0 to 996 and starts over, so the file keeps changing size
                // and a partly written one would show.
                s.setString("padding", std::string(size_t(frame % 997), 'x'));
                s.commit(); // end of the frame
            }
        }
        ::close(pipeFd[1]);
        ::usleep(useconds_t(20000 + round * 15000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The pipe keeps what the child sent before it died. The loop ends because the parent
        // closed its own write end above; with that still open, read would block for good.
        int lastDurable = -1, v;
        while (::read(pipeFd[0], &v, sizeof v) == sizeof v) lastDurable = v;
        ::close(pipeFd[0]);
        PersistentStore check;
        ASSERT_TRUE(check.open(dir.path.string()));
        // The stored frame may be newer than the last report, as a further commit can land before
        // the kill.
        EXPECT_GE(check.getInt("frame", -1), lastDurable) << "round " << round;
        EXPECT_FALSE(fs::exists(dir.file("prefs.json.unreadable-0")));
        for (auto& e : fs::directory_iterator(dir.path))
            EXPECT_FALSE(e.path().filename().string().starts_with("prefs.json.unreadable")) << "torn file";
    }
}
