/*
 * Keeps typed values in a map on the caller's thread and saves them as whole-file JSON snapshots
 * on a writer thread. Setters mark the map dirty, commit turns it into text and puts it in a
 * one-place queue, and writerLoop takes it out and calls writeFile. The mutex guards that queue,
 * its flags and the write count; the map and the dirty flag have no lock, so they belong to one
 * thread. A commit reaches the disk only after a successful open.
 */
#include "platform/services/store.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace mf {

namespace fs = std::filesystem;
using Json = nlohmann::json;

PersistentStore::PersistentStore() = default;

PersistentStore::~PersistentStore() { close(); }

PersistentStore& PersistentStore::instance()
{
    static PersistentStore s;
    return s;
}

bool PersistentStore::open(const std::string& folder)
{
    // Any earlier store is closed first, so its writer can no longer use path_ and folder_ when
    // they change below. If the new folder then fails, path_ stays empty and the old values remain
    // in memory.
    close();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        logError("store: cannot use the data folder ", folder, ": ", ec.message());
        return false;
    }
    ::chmod(folder.c_str(), 0700);
    folder_ = folder;
    path_ = (fs::path(folder) / "prefs.json").string();
    values_.clear();
    load();
    stop_ = false;
    writer_ = std::thread([this] { writerLoop(); });
    return true;
}

void PersistentStore::close()
{
    if (!writer_.joinable()) {
        path_.clear();
        return;
    }
    // Flush while the writer still runs, since commit drops the dirty flag without saving once it
    // is gone.
    flush();
    {
        // Setting the flag under the lock keeps the writer from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
    path_.clear();
    folder_.clear();
}

bool PersistentStore::readFile(const std::string& file, std::map<std::string, Value, std::less<>>& out,
                               std::string& err) const
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return err = "cannot open", false;
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("values") || !j["values"].is_object())
        return err = "not a valid store file", false;
    out.clear();
    for (auto& [key, entry] : j["values"].items()) {
        // Each entry is an object with one member naming its type, such as "coins": {"int": 5}.
        // One bad entry rejects the whole file, so the caller can turn to the backup.
        if (!entry.is_object() || entry.size() != 1) return err = "bad entry \"" + key + "\"", false;
        auto it = entry.begin();
        if (it.key() == "int" && it->is_number_integer())
            out[key] = it->get<int>();
        else if (it.key() == "float" && it->is_number())
            out[key] = it->get<float>();
        else if (it.key() == "string" && it->is_string())
            out[key] = it->get<std::string>();
        else
            return err = "bad entry \"" + key + "\"", false;
    }
    return true;
}

void PersistentStore::load()
{
    std::string backup = path_ + ".bak";
    std::error_code ec;
    ::unlink((path_ + ".tmp").c_str()); // a write that never finished; the real file is intact
    if (!fs::exists(path_, ec)) {
        if (fs::exists(backup, ec)) {
            std::string err;
            if (readFile(backup, values_, err)) logWarning("store: ", path_, " is missing; loaded the backup ", backup);
        }
        return;
    }
    std::string err;
    if (readFile(path_, values_, err)) return;
    // Keep the unreadable file for inspection and fall back to the last good copy.
    std::string aside = path_ + ".unreadable-" + std::to_string(std::time(nullptr));
    // Moving the bad file away also leaves no main file for the next writeFile to link, so the
    // good backup is not replaced by it.
    fs::rename(path_, aside, ec);
    std::string berr;
    if (fs::exists(backup, ec) && readFile(backup, values_, berr)) {
        logWarning("store: ", path_, " could not be read (", err, "); kept it as ", aside, " and loaded the backup ",
                   backup);
        dirty_ = true; // write the recovered values back as the main file
    } else {
        // A failed read may have stored the entries that came before the bad one.
        values_.clear();
        logWarning("store: ", path_, " could not be read (", err, "); kept it as ", aside,
                   " and found no usable backup ", backup, "; starting with defaults");
    }
}

std::string PersistentStore::serialize() const
{
    // The type tag lets a float holding 2 come back as a float, not an int.
    Json vals = Json::object();
    for (auto& [key, v] : values_) {
        if (auto* i = std::get_if<int>(&v))
            vals[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&v))
            vals[key] = {{"float", *f}};
        else
            vals[key] = {{"string", std::get<std::string>(v)}};
    }
    Json root = {{"format", 1}, {"values", vals}};
    return root.dump(1);
}

bool PersistentStore::writeFile(const std::string& content, std::string& err)
{
    std::string tmp = path_ + ".tmp", backup = path_ + ".bak", backupTmp = path_ + ".bak.tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return err = std::string("open: ") + std::strerror(errno), false;
    size_t done = 0;
    // write may accept only part of the data: of 10 bytes it may take 6, and the next pass sends
    // the remaining 4 from offset 6.
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = std::string("write: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    // Sync before the rename, or after a power loss the main name could point to incomplete data.
    if (::fsync(fd) != 0) {
        err = std::string("fsync: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    ::close(fd);
    // The current file becomes the backup through a second name, so at every moment one complete file sits at
    // the main path.
    ::unlink(backupTmp.c_str());
    // On the first write there is no main file, so the link fails and any existing backup stays as
    // it is.
    if (::link(path_.c_str(), backupTmp.c_str()) == 0) ::rename(backupTmp.c_str(), backup.c_str());
    if (::rename(tmp.c_str(), path_.c_str()) != 0) return err = std::string("rename: ") + std::strerror(errno), false;
    int dfd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void PersistentStore::writerLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || hasPending_; });
        // Pending work is tested before stop_, so a snapshot queued ahead of a stop is still
        // written.
        if (hasPending_) {
            std::string content = std::move(pendingContent_);
            hasPending_ = false;
            // Set under the same lock that clears hasPending_, so a waiter cannot see both false
            // while the file is unfinished.
            writing_ = true;
            lock.unlock();
            std::string err;
            bool ok = writeFile(content, err);
            lock.lock();
            writing_ = false;
            ++writes_;
            if (!ok) logError("store: writing ", path_, " failed: ", err);
            done_.notify_all();
            continue;
        }
        if (stop_) return;
    }
}

void PersistentStore::waitForWriter()
{
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !hasPending_ && !writing_; });
}

void PersistentStore::commit()
{
    if (!dirty_ || !writer_.joinable()) {
        dirty_ = false;
        return;
    }
    std::string content = serialize();
    {
        std::unique_lock lock(mutex_);
        // Waiting for the slot to empty means a snapshot never overwrites one not yet written; the
        // cost is that a slow disk holds up the caller.
        done_.wait(lock, [&] { return !hasPending_ && !writing_; });
        pendingContent_ = std::move(content);
        hasPending_ = true;
    }
    wake_.notify_all();
    dirty_ = false;
}

void PersistentStore::flush()
{
    if (!writer_.joinable()) return;
    commit();
    waitForWriter();
}

void PersistentStore::awaitWrite()
{
    if (writer_.joinable()) waitForWriter();
}

uint64_t PersistentStore::writeCount() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

// A key stored under another type yields the default; no conversion is made, here or in the other
// getters.
int PersistentStore::getInt(std::string_view key, int defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float PersistentStore::getFloat(std::string_view key, float defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return defaultValue;
}

std::string PersistentStore::getString(std::string_view key, const std::string& defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void PersistentStore::setInt(std::string_view key, int value)
{
    auto it = values_.find(key);
    // Variants are equal only with the same type and value, so 1 over an int 1 changes nothing,
    // while 1 over 1.0f replaces the float and marks the store dirty.
    if (it != values_.end() && it->second == Value(value)) return;
    values_[std::string(key)] = value;
    dirty_ = true;
}

void PersistentStore::setFloat(std::string_view key, float value)
{
    auto it = values_.find(key);
    // NaN never equals itself, so storing it again counts as a change each time.
    if (it != values_.end() && it->second == Value(value)) return;
    values_[std::string(key)] = value;
    dirty_ = true;
}

void PersistentStore::setString(std::string_view key, std::string value)
{
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(value)) return;
    values_[std::string(key)] = std::move(value);
    dirty_ = true;
}

bool PersistentStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PersistentStore::deleteKey(std::string_view key)
{
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PersistentStore::deleteAll()
{
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

} // namespace mf
