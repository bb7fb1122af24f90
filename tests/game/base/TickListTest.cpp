// The rules of belonging to the tick list: adding and removing twice, changes made by an object during
// its own tick, and objects destroyed while on the list.
#include "game/base/TickList.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

// Writes its letter at each tick and then, once, does what the case asks of it.
class Letter final : public ITickable {
public:
    Letter(char name, std::string& log) : name_(name), log_(&log) {}
    void Tick(float deltaTime) override {
        (void)deltaTime;
        *log_ += name_;
        std::vector<std::function<void()>> once = std::move(onTick);
        onTick.clear();
        for (const auto& action : once) {
            action();
        }
    }
    std::vector<std::function<void()>> onTick;

private:
    char name_;
    std::string* log_;
};

enum class Verb { Add, Remove, Destroy };

// `target` is added, removed or destroyed; before the first pass when `by` is 0, else by `by` during
// its tick in the first pass.
struct Step {
    char by;
    Verb verb;
    char target;
};

struct ListCase {
    const char* name;
    std::vector<Step> steps;
    // The letters ticked in the first and in the second pass.
    std::string first;
    std::string second;
};

void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class TickListRules : public ::testing::TestWithParam<ListCase> {
protected:
    static constexpr std::size_t kLetters = 5;  // a to e

    TickListRules() {
        for (std::size_t i = 0; i < kLetters; ++i) {
            letters[i] = std::make_unique<Letter>(static_cast<char>('a' + i), log);
        }
    }
    void Do(Verb verb, char target) {
        std::unique_ptr<Letter>& letter = letters[static_cast<std::size_t>(target - 'a')];
        switch (verb) {
            case Verb::Add:
                list.Add(*letter);
                break;
            case Verb::Remove:
                list.Remove(*letter);
                break;
            case Verb::Destroy:
                letter.reset();
                break;
        }
    }
    std::string Pass() {
        log.clear();
        list.Tick(0.05F);
        return log;
    }

    std::string log;
    TickList list;
    std::array<std::unique_ptr<Letter>, kLetters> letters;
};

TEST_P(TickListRules, TicksWhatIsOnTheListOncePerPass) {
    const ListCase& c = GetParam();
    for (const Step& step : c.steps) {
        if (step.by == 0) {
            Do(step.verb, step.target);
        } else {
            letters[static_cast<std::size_t>(step.by - 'a')]->onTick.emplace_back(
                [this, step] { Do(step.verb, step.target); });
        }
    }

    EXPECT_EQ(Pass(), c.first);
    EXPECT_EQ(Pass(), c.second);
    // Between passes the list holds exactly who is ticking, no empty places.
    for (const ITickable* item : list.Items()) {
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->IsTicking());
    }
    EXPECT_EQ(list.Items().size(), c.second.size());
}

constexpr Verb kAdd = Verb::Add;
constexpr Verb kRemove = Verb::Remove;
constexpr Verb kDestroy = Verb::Destroy;

INSTANTIATE_TEST_SUITE_P(
    Cases, TickListRules,
    ::testing::Values(
        ListCase{"LastAddedFirst", {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}}, "cba", "cba"},
        ListCase{
            "AddedTwiceStaysOnceInItsPlace", {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'a'}}, "ba", "ba"},
        ListCase{"RemovedTwice",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}, {0, kRemove, 'b'}, {0, kRemove, 'b'}},
                 "ca",
                 "ca"},
        ListCase{"RemovingOneNeverAddedChangesNothing", {{0, kAdd, 'a'}, {0, kRemove, 'c'}}, "a", "a"},
        ListCase{"RemovedAndAddedAgainGoesToTheEnd",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}, {0, kRemove, 'a'}, {0, kAdd, 'a'}},
                 "acb",
                 "acb"},
        ListCase{"RemovesItselfDuringItsTick",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}, {'c', kRemove, 'c'}},
                 "cba",
                 "ba"},
        ListCase{"RemovesOneAlreadyTickedThisPass",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}, {0, kAdd, 'd'}, {'b', kRemove, 'd'}},
                 "dcba",
                 "cba"},
        // Each object keeps its one turn, the remover too.
        ListCase{"RemovesOneNotYetTickedThisPass",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}, {0, kAdd, 'd'}, {'d', kRemove, 'a'}},
                 "dcb",
                 "dcb"},
        ListCase{"RemovesTwoNotYetTickedThisPass",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}, {'c', kRemove, 'a'}, {'c', kRemove, 'b'}},
                 "c",
                 "c"},
        ListCase{"AddedDuringThePassWaitsForTheNext",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {'a', kAdd, 'e'}},
                 "ba",
                 "eba"},
        ListCase{"AddingOneAlreadyOnDuringThePassChangesNothing",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {'b', kAdd, 'a'}},
                 "ba",
                 "ba"},
        ListCase{"AddedAndRemovedDuringThePass",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {'b', kAdd, 'e'}, {'b', kRemove, 'e'}},
                 "ba",
                 "ba"},
        // Stays on the list, at the end; its turn in this pass is gone.
        ListCase{"RemovedAndAddedAgainInThePassBeforeItsTurn",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}, {'c', kRemove, 'a'}, {'c', kAdd, 'a'}},
                 "cb",
                 "acb"},
        ListCase{"RemovesAndAddsItselfAgainInItsTick",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}, {'b', kRemove, 'b'}, {'b', kAdd, 'b'}},
                 "cba",
                 "bca"},
        ListCase{"DestroyedBeforeThePass",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}, {0, kDestroy, 'b'}},
                 "ca",
                 "ca"},
        ListCase{"DestroyedDuringThePassBeforeItsTurn",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}, {'c', kDestroy, 'a'}},
                 "cb",
                 "cb"},
        ListCase{"DestroyedDuringThePassAfterItsTurn",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kAdd, 'c'}, {'b', kDestroy, 'c'}},
                 "cba",
                 "ba"},
        ListCase{"DestroyedAfterItWasRemoved",
                 {{0, kAdd, 'a'}, {0, kAdd, 'b'}, {0, kRemove, 'a'}, {0, kDestroy, 'a'}},
                 "b",
                 "b"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TickListMembership, TheListGoingFirstLetsItsMembersGo) {
    std::string log;
    Letter letter('a', log);
    {
        TickList list;
        list.Add(letter);
        EXPECT_TRUE(letter.IsTicking());
        EXPECT_TRUE(list.Contains(letter));
    }
    EXPECT_FALSE(letter.IsTicking());

    // On to another list; moving it there takes it off the first.
    TickList first;
    TickList second;
    first.Add(letter);
    second.Add(letter);
    EXPECT_FALSE(first.Contains(letter));
    EXPECT_TRUE(second.Contains(letter));
    EXPECT_TRUE(first.Items().empty());
    first.Remove(letter);
    EXPECT_TRUE(second.Contains(letter));
}

}  // namespace
}  // namespace game
