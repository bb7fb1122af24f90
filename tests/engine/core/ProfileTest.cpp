/*
 * Checks the figures a profiler keeps for named scopes, and the report it prints from them,
 * against a clock that the tests move by hand. A shared base installs that clock, clears the
 * figures and sets the on/off switch before each test, then clears up afterwards, because the
 * profiler's state is static and outlives a test. The scope cases form a table: each row runs some
 * code, and its records are then looked up by name and compared in nanoseconds. The report tests
 * read the printed text back instead.
 */
#include "engine/core/Profile.h"

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The profiler's clock in these tests: time moves only when a case spends it.
std::int64_t fakeNowNs = 0;
// A plain function, since SetClock is given its address; the time it reads therefore lives in a
// namespace variable.
std::int64_t FakeNow() {
    return fakeNowNs;
}
void Spend(std::int64_t ns) {
    fakeNowNs += ns;
}

// Compares the text of the names, not their addresses, and gives null for a name with no record.
// The pointer refers to an element of what Records() hands out.
const Profile::Record* FindRecord(const char* name) {
    for (const Profile::Record& record : Profile::Records()) {
        if (std::strcmp(record.name, name) == 0) {
            return &record;
        }
    }
    return nullptr;
}

// Stands apart from the gtest classes so that a parameterised and a plain fixture can both inherit
// it beside their own gtest base.
class ProfileTestBase {
protected:
    static void SetUpProfile(bool enabled) {
        // Starting well above zero keeps the time positive even after the case that steps back 50
        // ns.
        fakeNowNs = 1'000'000;
        Profile::SetClock(&FakeNow);
        Profile::ResetFigures();
        Profile::SetEnabled(enabled);
    }
    static void TearDownProfile() {
        Profile::SetEnabled(false);
        Profile::SetClock(nullptr);
        Profile::ResetFigures();
    }
};

struct Expected {
    const char* name;
    long calls;
    std::int64_t totalNs;
    std::int64_t worstNs;
};

struct ScopeCase {
    const char* label;
    // The switch as it stands before run starts; a row may still change it inside run.
    bool enabled;
    std::function<void()> run;
    std::vector<Expected> expected;
};

std::ostream& operator<<(std::ostream& out, const ScopeCase& c) {
    return out << c.label;
}

class ProfileScopes : public testing::TestWithParam<ScopeCase>, protected ProfileTestBase {
protected:
    void SetUp() override { SetUpProfile(GetParam().enabled); }
    void TearDown() override { TearDownProfile(); }
};

TEST_P(ProfileScopes, RecordCallsTotalAndWorst) {
    GetParam().run();
    for (const Expected& want : GetParam().expected) {
        const Profile::Record* record = FindRecord(want.name);
        // A missing record ends the test here, since the next lines read through the pointer. Rows
        // that expect zeros still need the record to exist, so a name is registered even with
        // profiling off.
        ASSERT_NE(record, nullptr) << want.name;
        EXPECT_EQ(record->calls, want.calls) << want.name;
        EXPECT_EQ(record->totalNs, want.totalNs) << want.name;
        EXPECT_EQ(record->worstNs, want.worstNs) << want.name;
    }
}

void Site(std::int64_t ns) {
    NS_PROFILE_SCOPE("t.site");
    Spend(ns);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileScopes,
                         testing::Values(ScopeCase{"OneScopeTimesItsBlock",
                                                   true,
                                                   [] {
                                                       NS_PROFILE_SCOPE("t.one");
                                                       Spend(500);
                                                   },
                                                   {{"t.one", 1, 500, 500}}},
                                         ScopeCase{"RepeatedCallsSumAndKeepTheWorst",
                                                   true,
                                                   [] {
                                                       // 100 + 400 + 100 gives 600 in total over 3 calls,
                                                       // with 400 as the worst.
                                                       Site(100);
                                                       Site(400);
                                                       Site(100);
                                                   },
                                                   {{"t.site", 3, 600, 400}}},
                                         ScopeCase{"NestedScopesEachTimeTheirOwnSpan",
                                                   true,
                                                   [] {
                                                       // The outer span takes in the inner one: 100 + 300 +
                                                       // 50 = 450, not 150.
                                                       NS_PROFILE_SCOPE("t.outer");
                                                       Spend(100);
                                                       {
                                                           NS_PROFILE_SCOPE("t.inner");
                                                           Spend(300);
                                                       }
                                                       Spend(50);
                                                   },
                                                   {{"t.outer", 1, 450, 450}, {"t.inner", 1, 300, 300}}},
                                         ScopeCase{"TwoSitesOfOneNameShareTheRecord",
                                                   true,
                                                   [] {
                                                       {
                                                           // This block closes the first scope before the
                                                           // second opens. Without it the first would also
                                                           // cover the 200 and the total would be 500.
                                                           NS_PROFILE_SCOPE("t.shared");
                                                           Spend(100);
                                                       }
                                                       NS_PROFILE_SCOPE("t.shared");
                                                       Spend(200);
                                                   },
                                                   {{"t.shared", 2, 300, 200}}},
                                         ScopeCase{"OffRecordsNothing",
                                                   false,
                                                   [] {
                                                       NS_PROFILE_SCOPE("t.off");
                                                       Spend(100);
                                                   },
                                                   {{"t.off", 0, 0, 0}}},
                                         ScopeCase{"SwitchedOnInsideAScopeSkipsThatCall",
                                                   false,
                                                   [] {
                                                       // The scope opens while profiling is off, so
                                                       // switching on before it closes must not count half
                                                       // a call.
                                                       NS_PROFILE_SCOPE("t.late");
                                                       Profile::SetEnabled(true);
                                                       Spend(100);
                                                   },
                                                   {{"t.late", 0, 0, 0}}},
                                         ScopeCase{"AClockThatStepsBackCountsAsNoTime",
                                                   true,
                                                   [] {
                                                       // The call still counts, but its -50 ns is recorded
                                                       // as 0.
                                                       NS_PROFILE_SCOPE("t.back");
                                                       Spend(-50);
                                                   },
                                                   {{"t.back", 1, 0, 0}}}),
                         [](const testing::TestParamInfo<ScopeCase>& row) {
                             // gtest builds test names from this, so labels must be unique and
                             // made of letters and digits.
                             return std::string(row.param.label);
                         });

class ProfileReport : public testing::Test, protected ProfileTestBase {
protected:
    void SetUp() override { SetUpProfile(true); }
    void TearDown() override { TearDownProfile(); }
};

// The report lists the scopes that ran, slowest in total first, with mean and worst in microseconds.
TEST_F(ProfileReport, SortsByTotalAndPrintsMeanAndWorst) {
    const auto small = [](std::int64_t ns) {
        NS_PROFILE_SCOPE("r.small");
        Spend(ns);
    };
    // 4'000 ns over 2 calls: mean 2.0 and worst 3.0 microseconds. This scope runs first yet must
    // be listed second, because the other totals 10'500 ns.
    small(1'000);
    small(3'000);
    {
        NS_PROFILE_SCOPE("r.big");
        Spend(10'500);
    }
    const int neverRun = Profile::Register("r.never");
    ASSERT_GE(neverRun, 0);

    std::ostringstream out;
    Profile::WriteReport(out);
    const std::string report = out.str();
    const std::size_t big = report.find("r.big");
    const std::size_t smallAt = report.find("r.small");
    ASSERT_NE(big, std::string::npos) << report;
    ASSERT_NE(smallAt, std::string::npos) << report;
    EXPECT_LT(big, smallAt) << report;
    EXPECT_EQ(report.find("r.never"), std::string::npos) << report;

    // Cuts out one line, from the name up to the newline, so that the extraction reads the columns
    // of that row alone: name, calls, mean, worst.
    std::istringstream bigLine(report.substr(big, report.find('\n', big) - big));
    std::istringstream smallLine(report.substr(smallAt, report.find('\n', smallAt) - smallAt));
    std::string name;
    long calls = 0;
    double mean = 0.0;
    double worst = 0.0;
    bigLine >> name >> calls >> mean >> worst;
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(mean, 10.5);
    EXPECT_DOUBLE_EQ(worst, 10.5);
    smallLine >> name >> calls >> mean >> worst;
    EXPECT_EQ(calls, 2);
    EXPECT_DOUBLE_EQ(mean, 2.0);
    EXPECT_DOUBLE_EQ(worst, 3.0);
}

// SetUp has reset the figures, so scopes timed by earlier tests count as not run.
TEST_F(ProfileReport, SaysSoWhenNothingRan) {
    std::ostringstream out;
    Profile::WriteReport(out);
    EXPECT_NE(out.str().find("(no scope ran)"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace engine
