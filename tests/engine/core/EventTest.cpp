/*
 * Checks the order in which an Event runs its handlers, how a handler is found again for removal,
 * and what happens when one changes the event while it is being invoked. Handlers append to a log,
 * so a test compares whole sequences, clearing the log between passes to judge each alone. A
 * handler's identity is either an object with a member function, or the address of a key with an
 * optional slot number.
 */
#include "engine/core/Event.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// A listener that writes its name and the argument into a shared log.
struct Listener {
    std::string name;
    // Not owned: the log must outlive the listener and any event that still calls it.
    std::vector<std::string>* log;

    void OnHit(int amount) { log->push_back(name + std::to_string(amount)); }
    void OnOther(int amount) { log->push_back(name + "-other" + std::to_string(amount)); }
};

using Calls = std::vector<std::string>;

TEST(Event, RunsHandlersInOrderAndRemovesByIdentity) {
    Calls log;
    Listener a{"a", &log};
    Listener b{"b", &log};
    Event<int> hit;
    hit.Add(&a, &Listener::OnHit);
    hit.Add(&b, &Listener::OnHit);
    hit.Add(&a, &Listener::OnOther);

    hit.Invoke(1);
    EXPECT_EQ(log, (Calls{"a1", "b1", "a-other1"}));

    // Same object, other method; other object, same method: neither is a's OnHit.
    hit.Remove(&a, &Listener::OnHit);
    log.clear();
    hit.Invoke(2);
    EXPECT_EQ(log, (Calls{"b2", "a-other2"}));

    hit.Remove(&a, &Listener::OnHit);  // no longer there: nothing happens
    EXPECT_EQ(hit.Count(), 2u);
}

TEST(Event, TheSameHandlerTwiceRunsTwiceAndRemoveTakesOne) {
    Calls log;
    Listener a{"a", &log};
    Listener b{"b", &log};
    Event<int> hit;
    hit.Add(&a, &Listener::OnHit);
    hit.Add(&b, &Listener::OnHit);
    hit.Add(&a, &Listener::OnHit);

    hit.Invoke(1);
    EXPECT_EQ(log, (Calls{"a1", "b1", "a1"}));

    // Takes the later of the two: from a, b, a the order left is a, b. Taking the first would
    // leave b, a.
    hit.Remove(&a, &Listener::OnHit);
    log.clear();
    hit.Invoke(2);
    EXPECT_EQ(log, (Calls{"a2", "b2"}));
    EXPECT_TRUE(hit.Contains(CallbackId::Member(&a, &Listener::OnHit)));

    hit.Remove(&a, &Listener::OnHit);
    EXPECT_FALSE(hit.Contains(CallbackId::Member(&a, &Listener::OnHit)));
}

TEST(Event, KeyedLambdasAreRemovedByTheirKey) {
    Calls log;
    // Only the addresses of these two serve as keys; their values play no part.
    int ownerA = 0;
    int ownerB = 0;
    Event<> ping;
    ping.AddWithId(CallbackId::Key(&ownerA), [&log] { log.push_back("a"); });
    ping.AddWithId(CallbackId::Key(&ownerA, 1), [&log] { log.push_back("a slot 1"); });
    ping.AddWithId(CallbackId::Key(&ownerB), [&log] { log.push_back("b"); });

    // Removes just the plain key. The handler under the same address with slot 1 stays, so one
    // owner can hold several handlers and drop them separately.
    ping.RemoveId(CallbackId::Key(&ownerA));
    ping.Invoke();
    EXPECT_EQ(log, (Calls{"a slot 1", "b"}));
}

TEST(Event, InvokingWithoutSubscribersDoesNothing) {
    Event<int> hit;
    EXPECT_FALSE(hit.HasSubscribers());
    hit.Invoke(3);
    Calls log;
    Listener a{"a", &log};
    hit.Add(&a, &Listener::OnHit);
    // Covers an event that was emptied after use, next to the one above that never had a handler.
    hit.Clear();
    hit.Invoke(3);
    EXPECT_TRUE(log.empty());
}

// Handlers that change the event they are called from.
TEST(Event, ChangesDuringInvokeFollowTheRules) {
    // The rows state the rules: a removal counts at once, so a later handler that is removed no
    // longer runs in the same pass, while an added handler waits for the next pass. No change
    // makes a remaining handler skip or repeat.
    struct Case {
        const char* what;
        int changer;  // which of the three handlers (0, 1, 2) makes the change
        int target;   // the handler it removes, or -1 to add a new one
        Calls firstPass;
        Calls secondPass;
    };
    const std::vector<Case> cases{
        {"removes itself", 1, 1, {"h0", "h1", "h2"}, {"h0", "h2"}},
        {"removes a later handler", 0, 2, {"h0", "h1"}, {"h0", "h1"}},
        {"removes an earlier handler", 2, 0, {"h0", "h1", "h2"}, {"h1", "h2"}},
        {"adds a handler", 1, -1, {"h0", "h1", "h2"}, {"h0", "h1", "h2", "added"}},
    };
    for (const Case& c : cases) {
        Event<> event;
        Calls log;
        int keys[3] = {};
        // Limits the change to the first pass; otherwise "adds a handler" would add another in the
        // second. Its address is also the key of the added handler, distinct from the three in
        // keys.
        bool changed = false;
        for (int i = 0; i < 3; ++i) {
            // i is captured by value, since the loop is over by the time the handler runs.
            event.AddWithId(CallbackId::Key(&keys[i]), [&, i] {
                log.push_back("h" + std::to_string(i));
                if (i != c.changer || changed) {
                    return;
                }
                changed = true;
                if (c.target >= 0) {
                    event.RemoveId(CallbackId::Key(&keys[c.target]));
                } else {
                    event.AddWithId(CallbackId::Key(&changed), [&log] { log.push_back("added"); });
                }
            });
        }
        event.Invoke();
        EXPECT_EQ(log, c.firstPass) << c.what;
        log.clear();
        event.Invoke();
        EXPECT_EQ(log, c.secondPass) << c.what;
    }
}

TEST(Event, HandlerRemovingAndReaddingItselfRunsOncePerPass) {
    Calls log;
    Event<> event;
    int key = 0;
    Event<>::Handler handler;
    // Captured by reference, so that when the lambda runs it adds the finished handler, not the
    // empty one that existed while the lambda was being made.
    handler = [&] {
        log.push_back("h");
        event.RemoveId(CallbackId::Key(&key));
        event.AddWithId(CallbackId::Key(&key), handler);
    };
    event.AddWithId(CallbackId::Key(&key), handler);
    // The re-added handler must wait for the next pass. If it joined this one, it would add itself
    // again on each call and the pass would never end.
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(log, (Calls{"h", "h"}));
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
}  // namespace engine
