#pragma once
// The persistent key-value store: typed get-with-default and set for int, float and string under text keys.
//
// Durability: the values live in one JSON file (0600) in the data folder. `commit()` runs at the end of every
// frame that changed something and hands a snapshot to a writer thread, which writes a temporary file, syncs it,
// keeps the previous good file as the backup (a hard link) and renames the new one into place, then syncs the
// folder. The next frame's commit first waits for that write, so a kill at any moment loses nothing from an
// earlier frame and never leaves a torn file. `flush()` (quit, going to the background) writes synchronously.
// An unreadable file is moved aside, never deleted, and the backup is loaded; a warning names both files.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

namespace mf {

class PersistentStore {
public:
    PersistentStore();
    ~PersistentStore();

    /// Opens (and loads) the store in `folder`, creating the folder. Returns false when the folder is unusable;
    /// the store then keeps values in memory only.
    bool open(const std::string& folder);
    /// Stops the writer after a final flush.
    void close();
    bool isOpen() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0) const;
    std::string getString(std::string_view key, const std::string& defaultValue = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    using Value = std::variant<int, float, std::string>;
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

    /// End of frame: hand the changes to the writer (waits for the previous frame's write first).
    void commit();
    /// Writes everything now and waits until it is on disk.
    void flush();
    /// Waits until the write handed over by the last commit is on disk (start of the next frame).
    void awaitWrite();
    /// Number of completed file writes (tests and benchmarks).
    uint64_t writeCount() const;

    /// The process-wide store the game's key holders use.
    static PersistentStore& instance();

private:
    void load();
    bool readFile(const std::string& file, std::map<std::string, Value, std::less<>>& out, std::string& err) const;
    std::string serialize() const;
    bool writeFile(const std::string& content, std::string& err);
    void writerLoop();
    void waitForWriter();

    std::map<std::string, Value, std::less<>> values_;
    std::string folder_, path_;
    bool dirty_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::thread writer_;
    std::string pendingContent_;
    bool hasPending_ = false, writing_ = false, stop_ = false;
    uint64_t writes_ = 0;
};

} // namespace mf

namespace mf {

/// Short names for the process-wide store, as the game's code reads and writes it.
struct Prefs {
    static int getInt(std::string_view key, int def = 0) { return PersistentStore::instance().getInt(key, def); }
    static float getFloat(std::string_view key, float def = 0)
    {
        return PersistentStore::instance().getFloat(key, def);
    }
    static std::string getString(std::string_view key, const std::string& def = {})
    {
        return PersistentStore::instance().getString(key, def);
    }
    static void setInt(std::string_view key, int v) { PersistentStore::instance().setInt(key, v); }
    static void setFloat(std::string_view key, float v) { PersistentStore::instance().setFloat(key, v); }
    static void setString(std::string_view key, std::string v)
    {
        PersistentStore::instance().setString(key, std::move(v));
    }
    static bool hasKey(std::string_view key) { return PersistentStore::instance().hasKey(key); }
};

} // namespace mf
