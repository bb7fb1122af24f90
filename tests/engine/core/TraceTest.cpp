/*
 * Checks the text that a trace writes: one JSON object per event on a line of its own, with the
 * time first, the event name next and the fields after them. A table pairs a call with its exact
 * line; each row gets a new trace that writes to a string with its time set to 0.5. A last test
 * covers the rounding of time and a trace without an output.
 */
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

struct LineCase {
    const char* name;
    std::function<void(Trace&)> emit;
    const char* line;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << c.name;
}

class TraceLines : public testing::TestWithParam<LineCase> {};

// Each kind of field value comes out as the JSON value of the same kind, in the order given.
TEST_P(TraceLines, WriteEachFieldAsItsJsonValue) {
    std::ostringstream out;
    Trace trace;
    trace.SetOutput(&out);
    trace.SetTime(0.5);
    GetParam().emit(trace);
    // The expected lines leave out the newline that ends an event, so it is added here.
    EXPECT_EQ(out.str(), std::string(GetParam().line) + "\n");
}

// Holds quotes and a newline, which must be escaped. The expected line is a raw string, so its \n
// is a backslash and an n, as JSON writes it.
const std::string kQuoted = "say \"hi\"\n";
const std::vector<int> kSlots{3, -1, 0};

const LineCase kLines[] = {
    LineCase{"NoFields", [](Trace& trace) { trace.Emit("revive"); }, R"({"t":0.5,"ev":"revive"})"},
    LineCase{"Text",
             [](Trace& trace) {
                 trace.Emit("state", {{"to", "Chase"}});
             },
             R"({"t":0.5,"ev":"state","to":"Chase"})"},
    LineCase{"TextEscaped",
             [](Trace& trace) {
                 trace.Emit("subtitle", {{"text", kQuoted}});
             },
             R"({"t":0.5,"ev":"subtitle","text":"say \"hi\"\n"})"},
    LineCase{"WholeNumbers",
             [](Trace& trace) {
                 // 2 to the power of 40 does not fit 32 bits, so it shows that whole numbers keep
                 // their full width.
                 trace.Emit("state", {{"from", 0}, {"to", -3}, {"big", std::int64_t{1} << 40}});
             },
             R"({"t":0.5,"ev":"state","from":0,"to":-3,"big":1099511627776})"},
    LineCase{"Numbers",
             [](Trace& trace) {
                 trace.Emit("player", {{"yaw", 12.25}, {"stamina", 0.5F}});
             },
             R"({"t":0.5,"ev":"player","yaw":12.25,"stamina":0.5})"},
    LineCase{"Flags",
             [](Trace& trace) {
                 trace.Emit("focus", {{"on", true}, {"off", false}});
             },
             R"({"t":0.5,"ev":"focus","on":true,"off":false})"},
    LineCase{"ListOfNumbers",
             [](Trace& trace) {
                 // A whole double keeps its .0, which tells it apart from the integers in the next
                 // row.
                 trace.Emit("player", {{"pos", {1.5, -2.0, 0.125}}});
             },
             R"({"t":0.5,"ev":"player","pos":[1.5,-2.0,0.125]})"},
    LineCase{"ListOfWholeNumbers",
             [](Trace& trace) {
                 trace.Emit("player", {{"slots", kSlots}});
             },
             R"({"t":0.5,"ev":"player","slots":[3,-1,0]})"},
    LineCase{"EmptyList",
             [](Trace& trace) {
                 // The type is spelled out because bare braces would not say what kind of list it
                 // is.
                 trace.Emit("player", {{"slots", std::vector<int>{}}});
             },
             R"({"t":0.5,"ev":"player","slots":[]})"},
    LineCase{"SameNameTwiceKeepsTheLaterValue",
             [](Trace& trace) {
                 // The repeated field keeps its first place but takes the last value.
                 trace.Emit("x", {{"a", 1}, {"b", 2}, {"a", 3}});
             },
             R"({"t":0.5,"ev":"x","a":3,"b":2})"}};

INSTANTIATE_TEST_SUITE_P(Trace, TraceLines, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<LineCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(Trace, StampsMillisecondsAndWritesNothingWithoutAnOutput) {
    std::ostringstream out;
    Trace trace;
    // Without an output the event is dropped, not stored: it does not turn up once one is set.
    trace.Emit("lost", {{"id", 1}});
    trace.SetOutput(&out);
    // Rounded to milliseconds, 1.0004 is written as 1.0.
    trace.SetTime(1.0004);
    trace.Emit("kept");
    trace.SetOutput(nullptr);
    trace.Emit("lost");
    EXPECT_EQ(out.str(), "{\"t\":1.0,\"ev\":\"kept\"}\n");
}

}  // namespace
}  // namespace engine
