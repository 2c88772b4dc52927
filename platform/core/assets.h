#pragma once
// Where assets live and a per-type cache of loaded assets. Asset names are paths relative to the asset folder
// ("textures/robot_0.png"); loading a name twice returns the same shared object, so anything a scene template
// holds (meshes, collision shapes, clips) is built once per run and reused by every reload.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace mf {

/// The asset folder: `--asset-dir`, else $MF_ASSET_DIR, else the `assets` folder next to the program's source.
const std::string& assetRoot();
void setAssetRoot(std::string dir);
/// Full path of an asset name.
std::string assetPath(const std::string& name);
/// Reads a whole asset file; false (with a message) when it is missing or unreadable.
bool readAssetFile(const std::string& name, std::string& out, std::string& err);

/// A cache of assets of type A by name. Failed loads are remembered too, so a missing file warns once.
template <class A> class AssetCache {
public:
    using Loader = std::function<std::shared_ptr<A>(const std::string& name, std::string& err)>;

    static std::shared_ptr<A> get(const std::string& name, std::string& err, const Loader& load)
    {
        auto& m = map();
        auto it = m.find(name);
        if (it != m.end()) {
            if (!it->second.asset) err = it->second.error;
            return it->second.asset;
        }
        Entry e;
        e.asset = load(name, e.error);
        if (!e.asset) err = e.error;
        auto result = e.asset;
        m.emplace(name, std::move(e));
        return result;
    }
    static void clear() { map().clear(); }

private:
    struct Entry {
        std::shared_ptr<A> asset;
        std::string error;
    };
    static std::unordered_map<std::string, Entry>& map()
    {
        static std::unordered_map<std::string, Entry> m;
        return m;
    }
};

} // namespace mf
