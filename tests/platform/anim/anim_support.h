#pragma once
// Shared pieces of the animation tests: a world that runs the AnimationSystem, graphs from inline JSON, and a
// collector of warning lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_graph.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "support/harness.h"

namespace animtest {

inline std::shared_ptr<mf::AnimationGraph> graph(const std::string& json, const std::string& name = "test_graph")
{
    std::string err;
    auto g = mf::AnimationGraph::fromString(json, name, err);
    EXPECT_TRUE(g) << err;
    return g;
}

/// Keeps every warning and error written while it lives.
class Warnings {
public:
    Warnings()
    {
        id_ = mf::Log::addSink([this](mf::LogLevel l, std::string_view line) {
            if (l >= mf::LogLevel::Warning) lines.emplace_back(line);
        });
    }
    ~Warnings() { mf::Log::removeSink(id_); }
    size_t count(const std::string& part) const
    {
        size_t n = 0;
        for (auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    int id_;
};

/// A world with the animation system and one animated object.
struct AnimWorld {
    explicit AnimWorld(double frameTime = 0.05) : world(frameTime) { world.engine().addSystem<mf::AnimationSystem>(); }
    mf::Animator* make(const std::shared_ptr<mf::AnimationGraph>& g, const std::string& name = "Hero")
    {
        object = world.scene().createObject(name);
        auto* a = object->addComponent<mf::Animator>();
        a->setGraph(g);
        return a;
    }
    mftest::World world;
    mf::GameObject* object = nullptr;
};

} // namespace animtest
