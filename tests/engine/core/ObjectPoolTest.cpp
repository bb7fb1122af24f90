/*
 * Checks an object pool by logging the actions it runs and comparing the log with the expected
 * order. In the integer tests a recorder builds the pool, so an object is just a number counting
 * up from 1 and the log reads as the history of that pool. The pool calls back into the recorder,
 * even from its destructor, so the recorder is declared first and destroyed last. A second helper
 * collects warnings from the log sink, and the last test swaps the integers for owning pointers.
 */
#include "engine/core/ObjectPool.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Records every action the pool runs, in order, as "create 1", "take 1", ...
struct PoolRecorder {
    int lastId = 0;
    std::vector<std::string> calls;

    // The four actions hold a pointer to this recorder, so it must stay in place and outlive the
    // pool. lastId goes up before it is used, so the first object is 1.
    ObjectPool<int> MakePool(std::size_t maxIdle) {
        return ObjectPool<int>(
            [this] { return Record("create", ++lastId); }, [this](int& id) { Record("take", id); },
            [this](int& id) { Record("return", id); }, [this](int& id) { Record("discard", id); }, maxIdle);
    }

    // Returns the id so that the create action can log and hand over the new object in one
    // expression.
    int Record(const char* what, int id) {
        calls.push_back(std::string(what) + " " + std::to_string(id));
        return id;
    }
};

// Swaps in a sink that keeps warnings and drops the other levels, and puts the earlier sink back
// on destruction. The sink captures this object's address, which is why copying is deleted.
class CapturedWarnings {
public:
    CapturedWarnings() {
        previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Warning) {
                lines.emplace_back(line);
            }
        });
    }
    ~CapturedWarnings() { Log::SetSink(std::move(previous_)); }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;

    std::vector<std::string> lines;

private:
    Log::Sink previous_;
};

using Calls = std::vector<std::string>;

TEST(ObjectPool, ReusesTheMostRecentlyReleasedObject) {
    PoolRecorder recorder;
    ObjectPool<int> pool = recorder.MakePool(4);

    const int first = pool.Get();
    const int second = pool.Get();
    EXPECT_EQ(pool.ActiveCount(), 2u);
    EXPECT_TRUE(pool.Release(first));
    EXPECT_TRUE(pool.Release(second));
    EXPECT_EQ(pool.ActiveCount(), 0u);
    EXPECT_EQ(pool.IdleCount(), 2u);

    EXPECT_EQ(pool.Get(), second);
    EXPECT_EQ(pool.Get(), first);
    EXPECT_EQ(pool.IdleCount(), 0u);
    EXPECT_EQ(pool.ActiveCount(), 2u);
    EXPECT_EQ(recorder.calls, (Calls{"create 1", "take 1", "create 2", "take 2", "return 1", "return 2",
                                     "take 2", "take 1"}));
}

TEST(ObjectPool, DiscardsWhatComesBackWhileTheIdleListIsFull) {
    PoolRecorder recorder;
    ObjectPool<int> pool = recorder.MakePool(2);
    const int a = pool.Get();
    const int b = pool.Get();
    const int c = pool.Get();
    recorder.calls.clear();

    // With room for two, 1 and 2 stay idle; 3 still gets its return action before it is discarded.
    pool.Release(a);
    pool.Release(b);
    pool.Release(c);

    EXPECT_EQ(recorder.calls, (Calls{"return 1", "return 2", "return 3", "discard 3"}));
    EXPECT_EQ(pool.IdleCount(), 2u);
    EXPECT_EQ(pool.ActiveCount(), 0u);
}

TEST(ObjectPool, PoolOfZeroKeepsNothing) {
    PoolRecorder recorder;
    ObjectPool<int> pool = recorder.MakePool(0);
    pool.Release(pool.Get());
    pool.Get();
    EXPECT_EQ(recorder.calls, (Calls{"create 1", "take 1", "return 1", "discard 1", "create 2", "take 2"}));
}

TEST(ObjectPool, RefusesAnObjectReleasedTwice) {
    CapturedWarnings warnings;
    PoolRecorder recorder;
    ObjectPool<int> pool = recorder.MakePool(4);
    const int object = pool.Get();
    // A second object stays out, so the active count must read 1 afterwards; a refused release
    // that still counted would bring it to 0.
    pool.Get();

    EXPECT_TRUE(pool.Release(object));
    EXPECT_FALSE(pool.Release(object));

    EXPECT_EQ(warnings.lines.size(), 1u);
    EXPECT_EQ(pool.IdleCount(), 1u);
    EXPECT_EQ(pool.ActiveCount(), 1u);
    EXPECT_EQ(recorder.calls.back(), "return 1");
    // Kept once, so it is handed to one owner only.
    EXPECT_EQ(pool.Get(), object);
    EXPECT_NE(pool.Get(), object);
}

TEST(ObjectPool, ClearAndDestructionDiscardOnlyIdleObjects) {
    PoolRecorder recorder;
    {
        ObjectPool<int> pool = recorder.MakePool(4);
        const int a = pool.Get();
        const int b = pool.Get();
        const int c = pool.Get();
        pool.Release(a);
        pool.Release(b);
        recorder.calls.clear();

        pool.Clear();
        EXPECT_EQ(recorder.calls, (Calls{"discard 1", "discard 2"}));
        EXPECT_EQ(pool.IdleCount(), 0u);
        EXPECT_EQ(pool.ActiveCount(), 1u);

        // Once released, 3 is idle, so the end of the block discards it.
        pool.Release(c);
        recorder.calls.clear();
    }
    EXPECT_EQ(recorder.calls, (Calls{"discard 3"}));
}

TEST(ObjectPool, HoldsMoveOnlyObjects) {
    int destroyed = 0;
    struct Spark {
        explicit Spark(int* counter) : destroyed(counter) {}
        int* destroyed;
        ~Spark() { ++*destroyed; }
    };
    // Take and return are left empty here. With room for one, the second pointer released is
    // reset, which destroys one Spark, while the first waits for the last Get.
    ObjectPool<std::unique_ptr<Spark>> pool([&destroyed] { return std::make_unique<Spark>(&destroyed); }, {},
                                            {}, [](std::unique_ptr<Spark>& spark) { spark.reset(); }, 1);
    std::unique_ptr<Spark> first = pool.Get();
    const Spark* address = first.get();
    std::unique_ptr<Spark> second = pool.Get();
    pool.Release(std::move(first));
    pool.Release(std::move(second));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(pool.Get().get(), address);
}

}  // namespace
}  // namespace engine
