/*
 * Checks how events call their subscribers: in the order they were added, from a list fixed when
 * the raise begins, and without entries whose object has been freed. Small listener components
 * write their calls into a shared log, which the tests compare with the expected lines; the
 * owner-bound case uses a plain counter instead.
 */
#include <gtest/gtest.h>

#include "platform/core/event.h"
#include "platform/core/scene.h"
#include "support/harness.h"

using namespace mf;

namespace {

struct Log {
    std::vector<std::string> calls;
};

// Each handler logs before it touches an event, so the log shows the order of the calls
// themselves. The pointers other and victim matter only to the handlers that change the event
// during a raise.
class Listener : public Behaviour {
public:
    Log* log = nullptr;
    std::string name;
    Event<int>* other = nullptr;
    Listener* victim = nullptr;
    void OnValue(int v) { log->calls.push_back(name + ":" + std::to_string(v)); }
    void OnOther(int v) { log->calls.push_back(name + "-other:" + std::to_string(v)); }
    void RemoveVictim(int)
    {
        log->calls.push_back(name + ":remove");
        other->remove(victim, &Listener::OnValue);
    }
    void AddSelfAgain(int)
    {
        log->calls.push_back(name + ":add");
        other->add(this, &Listener::OnValue);
    }
};

struct Fixture {
    Log log; // outlives the world
    mftest::World world;
    Listener* make(const std::string& name)
    {
        GameObject* o = world.scene().createObject(name);
        auto* l = o->addComponent<Listener>();
        l->log = &log;
        l->name = name;
        return l;
    }
};

} // namespace

TEST(Event, SubscribersRunInOrderAndRemoveTakesOutOneMatchingEntry)
{
    Fixture f;
    Event<int> ev;
    ev.raise(1); // nobody listens: nothing happens
    Listener* a = f.make("a");
    Listener* b = f.make("b");
    ev.add(a, &Listener::OnValue);
    ev.add(b, &Listener::OnValue);
    ev.add(a, &Listener::OnOther);
    ev.add(a, &Listener::OnValue); // doubles are called twice
    ev.raise(7);
    EXPECT_EQ(f.log.calls, (std::vector<std::string>{"a:7", "b:7", "a-other:7", "a:7"}));
    f.log.calls.clear();
    // Of the two matching entries the later one goes: a:8 still comes before b:8 below. Removing
    // the earlier one would have put b first.
    ev.remove(a, &Listener::OnValue);
    ev.remove(b, &Listener::OnOther); // not subscribed: no effect
    ev.raise(8);
    EXPECT_EQ(f.log.calls, (std::vector<std::string>{"a:8", "b:8", "a-other:8"}));
    EXPECT_EQ(ev.count(), 3u);
}

TEST(Event, ARaiseWalksASnapshot)
{
    Fixture f;
    Event<int> ev;
    Listener* remover = f.make("remover");
    Listener* victim = f.make("victim");
    Listener* adder = f.make("adder");
    remover->other = &ev;
    remover->victim = victim;
    adder->other = &ev;
    ev.add(remover, &Listener::RemoveVictim);
    ev.add(victim, &Listener::OnValue);
    ev.add(adder, &Listener::AddSelfAgain);
    ev.raise(1);
    // The victim was removed during the raise but is still called by it; the new entry waits for the next raise.
    EXPECT_EQ(f.log.calls, (std::vector<std::string>{"remover:remove", "victim:1", "adder:add"}));
    f.log.calls.clear();
    ev.raise(2);
    // The entry added during the first raise now gives adder:2. This raise adds yet another, which
    // again has to wait.
    EXPECT_EQ(f.log.calls, (std::vector<std::string>{"remover:remove", "adder:add", "adder:2"}));
}

TEST(Event, EntriesOfFreedObjectsAreSkippedAndDropped)
{
    Fixture f;
    Event<int> ev;
    Listener* gone = f.make("gone");
    Listener* kept = f.make("kept");
    ev.add(gone, &Listener::OnValue);
    ev.add(kept, &Listener::OnValue);
    f.world.scene().destroy(&gone->gameObject());
    // Destroying only marks the object until the frame ends, so without this step the listener
    // would still exist at the raise.
    f.world.frames(1); // freed now
    ev.raise(3);
    EXPECT_EQ(f.log.calls, (std::vector<std::string>{"kept:3"}));
    EXPECT_EQ(ev.count(), 1u);
}

TEST(Event, ListenersTiedToAnOwner)
{
    Fixture f;
    Event<> ev;
    Listener* owner = f.make("o");
    int n = 0;
    ev.addListener(owner, [&] { ++n; });
    ev.raise();
    // The lambda cannot be named for removal, so the owner serves as the key.
    ev.removeListeners(owner);
    ev.raise();
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(ev.empty());
}
