/*
 * Finds asset files under one process-wide root directory and reads them whole into memory.
 */
#include "platform/core/assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef MF_DEFAULT_ASSET_DIR
#define MF_DEFAULT_ASSET_DIR "assets"
#endif

namespace mf {

namespace {
std::string& root()
{
    // Set on first use, from the environment if the variable is there and not empty.
    // setAssetRoot() replaces it later.
    static std::string r = [] {
        if (const char* env = std::getenv("MF_ASSET_DIR"); env && *env) return std::string(env);
        return std::string(MF_DEFAULT_ASSET_DIR);
    }();
    return r;
}
} // namespace

const std::string& assetRoot() { return root(); }

void setAssetRoot(std::string dir) { root() = std::move(dir); }

std::string assetPath(const std::string& name)
{
    if (!name.empty() && name[0] == '/') return name;
    return root() + "/" + name;
}

// Reads bytes unchanged. On failure out is left alone and err names the full path; an empty file
// succeeds with an empty string.
bool readAssetFile(const std::string& name, std::string& out, std::string& err)
{
    std::ifstream in(assetPath(name), std::ios::binary);
    if (!in) {
        err = "missing asset file " + assetPath(name);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace mf
