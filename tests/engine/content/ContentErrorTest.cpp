/*
 * Feeds faulty scenes and templates to the loader and checks that loading stops with a
 * ContentError that names the right file, the JSON path of the fault and a telling piece of the
 * message. Small builders and tables supply the JSON; a test writes it into the fixture's folder
 * first and then loads it by name through the world. After a failed load the tests look for
 * leftover nodes, and several run a frame to show that the world still works. The last test stands
 * on the good side of the depth limit that two of the table rows exceed.
 */
#include "engine/content/ContentError.h"

#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/content/ContentTestSupport.h"

namespace engine::test {
namespace {

using ::testing::HasSubstr;

struct BadContent {
    // Doubles as the test's name in BadScene and as the template's file name in the tests that
    // loop over rows, so it has to suit both.
    std::string name;
    std::string text;   // the file's text; empty: there is no file
    // Empty when the fault belongs to the file as a whole or to a template's root, as with a
    // missing file or a root without a name.
    std::string place;  // the JSON path the error must name
    std::string fault;  // a piece of what it must say
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of BadContent.
// Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const BadContent& bad, std::ostream* out) {
    *out << bad.name;
}

// The faulty component sits on the second root, so that the first one is already built when the
// fault turns up.
std::string SceneWithField(const std::string& field) {
    // The field goes into the component at index 1 of the root at index 1, behind a Target. It
    // follows a comma, so it must be a whole JSON member such as "flag": 1.
    return R"json({"nodes": [{"name": "A", "children": [{"name": "Kid"}]},
      {"name": "B", "components": [{"type": "Target"}, {"type": "Everything", )json" +
           field + "}]}]}";
}
std::string SceneWithNodes(const std::string& nodes) {
    // The text is put between the brackets as it stands, so a row can pass several nodes separated
    // by commas, or something that is no node at all, such as 5.
    return R"json({"nodes": [)json" + nodes + "]}";
}
// One root with `depth` nodes in a line, the root included.
std::string NestedNodes(int depth) {
    std::string text;
    // Opens the nodes from the root inwards. Depth 2 ends up as {"name": "N", "children":
    // [{"name": "N"}]}.
    for (int i = 0; i < depth; ++i) {
        text += std::string(i == 0 ? "" : ", \"children\": [") + R"({"name": "N")";
    }
    // Closes them from the innermost outwards. The first depth - 1 rounds end a node and the
    // children array around it; the last round ends the root, whose array belongs to the caller.
    for (int i = 0; i < depth; ++i) {
        text += i + 1 < depth ? "}]" : "}";
    }
    return text;
}
// The node at `depth` in NestedNodes, as World::Find names it.
std::string NestedPlaceAsNames(int depth) {
    // Depth 1 is the root's bare name and each further level adds one step, so depth 3 gives
    // N/N/N.
    std::string path = "N";
    for (int i = 1; i < depth; ++i) {
        path += "/N";
    }
    return path;
}
// The JSON path of the node at `depth` in NestedNodes (the root is depth 1).
std::string NestedPlace(int depth) {
    // Depth 3 gives /nodes/0/children/0/children/0: the root's own index first, then one step for
    // each level below it.
    std::string place = "/nodes/0";
    for (int i = 1; i < depth; ++i) {
        place += "/children/0";
    }
    return place;
}

// The place where SceneWithField puts its field. The closing slash lets a row add the field's name
// or a longer path, such as offset/1 for one element of an array.
const std::string kField = "/nodes/1/components/1/";

// The place has to match in full but the fault only in part, so a row quotes just the words that
// tell its fault from others. A row may also settle which fault wins: TooLargeInAnUnknownKey
// expects the error about the number, although the key that holds it is unknown too. The colour
// #-1-1-1 has the right length, and a number parser that takes signs would read each pair of
// characters as -1.
std::vector<BadContent> BadScenes() {
    // Several values lie just past a limit. 4294967296 is 2 to the power 32, one more than 32 bits
    // can hold; 2e308 is above the largest double, about 1.8e308; and 257 nested nodes are one
    // more than the 256 allowed. The row with ten thousand nested nodes expects the same place as
    // the one with 257, so the error must name the first node past the limit and not the deepest
    // one.
    return {
        // Fields of the wrong kind.
        {"BoolGivenInteger", SceneWithField(R"("flag": 1)"), kField + "flag",
         "expected a boolean, got an integer"},
        {"IntegerGivenFraction", SceneWithField(R"("count": 1.5)"), kField + "count", "expected an integer"},
        {"IntegerOutOfRange", SceneWithField(R"("count": 4294967296)"), kField + "count", "integer"},
        {"FloatGivenString", SceneWithField(R"("ratio": "fast")"), kField + "ratio", "expected a number"},
        {"StringGivenNumber", SceneWithField(R"("label": 3)"), kField + "label", "expected a string"},
        {"Vec2TooLong", SceneWithField(R"("size": [1, 2, 3])"), kField + "size", "an array of 2 numbers"},
        {"Vec3TooShort", SceneWithField(R"("offset": [1, 2])"), kField + "offset", "an array of 3 numbers"},
        {"Vec3ElementNotNumber", SceneWithField(R"("offset": [1, "a", 3])"), kField + "offset/1", "a number"},
        {"ColourNotHex", SceneWithField(R"("tint": "#GG0000")"), kField + "tint", "colour"},
        {"ColourWithSigns", SceneWithField(R"("tint": "#-1-1-1")"), kField + "tint", "colour"},
        {"ColourTooShort", SceneWithField(R"("tint": "#FFF")"), kField + "tint", "colour"},
        {"RotationTooShort", SceneWithField(R"("turn": [0, 90])"), kField + "turn", "an array of 3 numbers"},
        {"StructGivenArray", SceneWithField(R"("stats": [1])"), kField + "stats", "expected an object"},
        {"StructUnknownField", SceneWithField(R"("stats": {"hpp": 1})"), kField + "stats/hpp", "'hpp'"},
        {"ListGivenObject", SceneWithField(R"("names": {"a": 1})"), kField + "names", "expected an array"},
        {"ListElementWrong", SceneWithField(R"("ints": [1, true])"), kField + "ints/1", "got a boolean"},
        {"StructInListWrong", SceneWithField(R"("table": [{"hp": 1}, {"hp": "x"}])"), kField + "table/1/hp",
         "expected an integer, got a string"},
        {"ReferenceNotAPath", SceneWithField(R"("node": 5)"), kField + "node", "a reference path"},
        {"TemplateNotAName", SceneWithField(R"("spawn": 5)"), kField + "spawn", "a template name"},
        {"UnknownField", SceneWithField(R"("speed": 1)"), kField + "speed", "unknown field 'speed'"},
        // References that lead nowhere, found once the whole file is read.
        {"DanglingNodeReference", SceneWithField(R"("node": "B/Missing")"), kField + "node", "'B/Missing'"},
        {"DanglingInList", SceneWithField(R"("nodes": ["A", "A/Kid", "Nowhere"])"), kField + "nodes/2",
         "'Nowhere'"},
        {"NodeWithoutTheComponent", SceneWithField(R"("target": "A/Kid")"), kField + "target",
         "no component of the field's type"},
        {"NodeWithoutTheInterface", SceneWithField(R"("hurt": "A")"), kField + "hurt",
         "no component of the field's type"},
        {"BadSceneReference", SceneWithField(R"("node": "@/Hall")"), kField + "node", "@Scene"},
        {"UnknownTemplate", SceneWithField(R"("spawn": "Ghost")"), kField + "spawn", "'Ghost'"},
        // Components and nodes.
        {"UnknownComponentType",
         SceneWithNodes(R"({"name": "A", "components": [{"type": "Target"}, {"type": "Ghost"}]})"),
         "/nodes/0/components/1/type", "unknown component type 'Ghost'"},
        {"ComponentWithoutType", SceneWithNodes(R"({"name": "A", "components": [{"id": 1}]})"),
         "/nodes/0/components/0", "\"type\""},
        {"UnknownNodeKey", SceneWithNodes(R"({"name": "A"}, {"name": "B", "colour": "red"})"),
         "/nodes/1/colour", "unknown node key 'colour'"},
        {"PositionTooShort", SceneWithNodes(R"({"name": "A", "position": [1, 2]})"), "/nodes/0/position",
         "an array of 3 numbers"},
        {"LayerNotAName", SceneWithNodes(R"({"name": "A", "layer": 3})"), "/nodes/0/layer",
         "expected a string"},
        {"DeepChildFault", SceneWithNodes(R"({"name": "A", "children": [{"name": "B"},
            {"name": "C", "children": [{"name": "D", "components": [{"type": "Ghost"}]}]}]})"),
         "/nodes/0/children/1/children/0/components/0/type", "'Ghost'"},
        {"SecondRootNotAnObject", SceneWithNodes(R"({"name": "A"}, 5)"), "/nodes/1",
         "expected a node object"},
        {"NestedPastTheDepthLimit", SceneWithNodes(NestedNodes(257)), NestedPlace(257), "deeper than 256"},
        {"NestedTenThousandDeep", SceneWithNodes(NestedNodes(10000)), NestedPlace(257), "deeper than 256"},
        // Numbers that do not fit a double, wherever they are.
        {"NodePositionTooLarge", SceneWithNodes(R"({"name": "A", "position": [1e400, 0, 0]})"),
         "/nodes/0/position/0", "1e400 is too large"},
        {"FieldNumberTooLarge", SceneWithField(R"("ratio": -1e400)"), kField + "ratio", "too large"},
        {"IntegerTooLongForADouble", SceneWithField(R"("count": 1)" + std::string(400, '0')),
         kField + "count", "too large"},
        {"TooLargeInsideAStruct", SceneWithField(R"("table": [{"hp": 1}, {"speed": 2e308}])"),
         kField + "table/1/speed", "2e308"},
        {"TooLargeInAnUnknownKey", R"({"nodes": [], "extra": {"a b": [0, 1E999]}})", "/extra/a b/1",
         "too large"},
        {"SecondRootWithoutName", SceneWithNodes(R"({"name": "A"}, {"tag": "x"})"), "/nodes/1", "\"name\""},
        // Nodes placed from a template.
        {"PlacedTemplateMissing",
         SceneWithNodes(R"({"name": "A", "children": [{"name": "Box", "template": "Ghost"}]})"),
         "/nodes/0/children/0/template", "no template named 'Ghost'"},
        {"PlacedTemplateNotAName", SceneWithNodes(R"({"name": "A", "template": 3})"), "/nodes/0/template",
         "expected a template name"},
        {"PlacedTemplateOutsideItsFolder", SceneWithNodes(R"({"name": "A", "template": "../scenes/S"})"),
         "/nodes/0/template", "no template named"},
        {"PlacedTemplateAtAnAbsolutePath", SceneWithNodes(R"({"name": "A", "template": "/tmp/Crate"})"),
         "/nodes/0/template", "no template named"},
        {"PlacedTemplateWithComponents",
         SceneWithNodes(R"({"name": "A", "template": "Crate", "components": [{"type": "Target"}]})"),
         "/nodes/0/components", "takes no 'components'"},
        {"PlacedTemplatePositionTooShort",
         SceneWithNodes(R"({"name": "A", "template": "Crate", "position": [1]})"), "/nodes/0/position",
         "an array of 3 numbers"},
        {"PlacedTemplateActiveNotABoolean",
         SceneWithNodes(R"({"name": "A", "template": "Crate", "active": 0})"), "/nodes/0/active",
         "expected a boolean"},
        // A placed copy goes by the placing node's name, not the template root's.
        {"ReferenceByTheTemplateRootsName",
         SceneWithNodes(R"({"name": "A", "children": [{"name": "Box", "template": "Crate"}]},
           {"name": "B", "components": [{"type": "Everything", "node": "A/Crate/Lid"}]})"),
         "/nodes/1/components/0/node", "'A/Crate/Lid'"},
        {"ReferenceIntoAPlacedCopyMissing",
         SceneWithNodes(R"({"name": "A", "children": [{"name": "Box", "template": "Crate"}]},
           {"name": "B", "components": [{"type": "Everything", "node": "A/Box/Hinge"}]})"),
         "/nodes/1/components/0/node", "'A/Box/Hinge'"},
        // Whole files.
        {"MissingFile", "", "", "file not found"},
        {"NotJson", "{nodes: [", "", "not valid JSON"},
        {"NoNodesArray", R"({"roots": []})", "", "\"nodes\" array"},
        {"UnknownSceneKey", R"({"nodes": [], "lights": 1})", "/lights", "unknown scene key 'lights'"},
    };
}

// ContentTest already brings gtest's Test base, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class BadScene : public ContentTest, public ::testing::WithParamInterface<BadContent> {};

TEST_P(BadScene, StopsWithOneErrorNamingFileAndPlaceAndLeavesNoRootsBehind) {
    const BadContent& bad = GetParam();
    // Written for every row, so that in the rows which place a Crate the intended fault is the
    // only one. The Lid is there so that A/Crate/Lid can fail over the root's name alone: the copy
    // is called Box, and the rest of the path is right.
    folder.Write("templates/Crate.json", R"json({"name": "Crate", "children": [{"name": "Lid"}]})json");
    // With an empty text nothing is written, which is how the MissingFile row gets its error.
    if (!bad.text.empty()) {
        folder.Write("scenes/S.json", bad.text);
    }
    try {
        world.LoadSceneAdditive("S");
        // Unlike FAIL, this does not leave the test, so the checks on the world after the catch
        // still run.
        ADD_FAILURE() << "the scene loaded";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), "scenes/S.json");
        EXPECT_EQ(error.Place(), bad.place);
        EXPECT_THAT(error.Fault(), HasSubstr(bad.fault));
        // The message opens with the file and then the place if there is one: "scenes/S.json:
        // /nodes/1: " for a fault in the second root, but only "scenes/S.json: " for a fault of
        // the whole file.
        const std::string expectedStart = "scenes/S.json: " + (bad.place.empty() ? "" : bad.place + ": ");
        EXPECT_THAT(error.what(), ::testing::StartsWith(expectedStart));
    }
    // Many rows have a sound first root that is read before the fault, so an empty list shows that
    // finished nodes are taken back too.
    EXPECT_TRUE(world.GetRoots().empty());
    // A frame gives anything still queued for the dropped nodes the chance to show itself.
    world.RunFrame(1);
}

INSTANTIATE_TEST_SUITE_P(Content, BadScene, ::testing::ValuesIn(BadScenes()),
                         [](const ::testing::TestParamInfo<BadContent>& row) { return row.param.name; });

TEST_F(ContentTest, BadTemplateStopsWithItsOwnFileAndLeavesNoCopy) {
    // Places in a template start at its root object, so they have no /nodes/0 in front.
    const BadContent cases[] = {
        {"Dangling",
         R"json({"name": "Dangling", "components": [{"type": "Everything", "node": "Dangling/Nope"}]})json",
         "/components/0/node", "'Dangling/Nope'"},
        {"Unknown",
         R"json({"name": "Unknown", "children": [{"name": "Kid", "components": [{"type": "Ghost"}]}]})json",
         "/children/0/components/0/type", "'Ghost'"},
    };
    // One parent serves all rows, so a half-built copy left by one of them would show in the child
    // count.
    Node& shelf = world.CreateRoot("Shelf");
    for (const BadContent& bad : cases) {
        SCOPED_TRACE(bad.name);
        const std::size_t rootsBefore = world.GetRoots().size();
        folder.Write("templates/" + bad.name + ".json", bad.text);
        // Finding succeeds because the JSON itself is sound. An unknown component type or a
        // dangling path comes out only when a copy is built.
        auto found = world.FindTemplate(bad.name);
        ASSERT_TRUE(found);
        try {
            found->Instantiate(world, &shelf);
            ADD_FAILURE() << "the template was instantiated";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.File(), "templates/" + bad.name + ".json");
            EXPECT_EQ(error.Place(), bad.place);
            EXPECT_THAT(error.Fault(), HasSubstr(bad.fault));
        }
        // Shelf is a root itself, so the count is compared with the one taken before and not with
        // zero. The child count below covers a copy that had already been attached to its parent.
        EXPECT_EQ(world.GetRoots().size(), rootsBefore);
        EXPECT_EQ(shelf.GetChildCount(), 0U);
    }
    world.RunFrame(1);
}

struct TemplateCycle {
    std::string name;
    // Each pair is written to templates/<name>.json before the scene is loaded.
    std::vector<std::pair<std::string, std::string>> templates;  // name, text
    std::string placed;                                          // what the scene places
    // The file with the node that closes the loop, which need not be the template that the scene
    // places.
    std::string file;                                            // the file the error must name
    std::string place;
};

void PrintTo(const TemplateCycle& cycle, std::ostream* out) {
    *out << cycle.name;
}

class TemplateCycleRefused : public ContentTest, public ::testing::WithParamInterface<TemplateCycle> {};

// A template that ends up inside itself would be built until memory or the stack ran out.
TEST_P(TemplateCycleRefused, AtTheNodeThatClosesTheLoopAndLeavesNothing) {
    const TemplateCycle& cycle = GetParam();
    for (const auto& [name, text] : cycle.templates) {
        folder.Write("templates/" + name + ".json", text);
    }
    // Hall comes first and has no fault, so the check for an empty world also covers a root that
    // was complete before the loop was met.
    folder.Write("scenes/S.json", R"json({"nodes": [{"name": "Hall"}, {"name": "Thing", "template": ")json" +
                                      cycle.placed + "\"}]}");
    try {
        world.LoadSceneAdditive("S");
        ADD_FAILURE() << "the scene loaded";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), cycle.file);
        EXPECT_EQ(error.Place(), cycle.place);
        EXPECT_THAT(error.Fault(), HasSubstr("inside itself"));
    }
    EXPECT_TRUE(world.GetRoots().empty());
    world.RunFrame(1);
}

// In the second row the scene places A, a child of A places B, and the root of B places A again.
// The loop closes in B, so the error names templates/B.json at /template. In the last row Good is
// not part of the loop: it only leads to Loop, which places itself, so the error belongs to
// templates/Loop.json.
INSTANTIATE_TEST_SUITE_P(
    Content, TemplateCycleRefused,
    ::testing::Values(
        TemplateCycle{
            "ChildPlacesItsOwnTemplate",
            {{"Self", R"json({"name": "Self", "children": [{"name": "Again", "template": "Self"}]})json"}},
            "Self",
            "templates/Self.json",
            "/children/0/template"},
        TemplateCycle{"TwoTemplatesPlaceEachOther",
                      {{"A", R"json({"name": "A", "children": [{"name": "Kid", "template": "B"}]})json"},
                       {"B", R"json({"name": "B", "template": "A"})json"}},
                      "A",
                      "templates/B.json",
                      "/template"},
        TemplateCycle{
            "LoopBelowAGoodTemplate",
            {{"Good", R"json({"name": "Good", "children": [{"name": "Bad", "template": "Loop"}]})json"},
             {"Loop", R"json({"name": "Loop", "children": [{"name": "L", "template": "Loop"}]})json"}},
            "Good",
            "templates/Loop.json",
            "/children/0/template"}),
    [](const ::testing::TestParamInfo<TemplateCycle>& row) { return row.param.name; });

TEST_F(ContentTest, FaultInsideAPlacedTemplateNamesTheTemplatesFile) {
    // The files are called after the rows, while the nodes inside call themselves Bad. A path
    // within a template starts with the name its own root has there, and the error quotes it as
    // written, although the scene names the copy B.
    const BadContent cases[] = {
        {"UnknownComponent",
         R"json({"name": "Bad", "children": [{"name": "Kid", "components": [{"type": "Ghost"}]}]})json",
         "/children/0/components/0/type", "'Ghost'"},
        {"DanglingInside",
         R"json({"name": "Bad", "components": [{"type": "Everything", "node": "Bad/Nope"}]})json",
         "/components/0/node", "'Bad/Nope'"},
        {"RootWithoutName", R"json({"children": [{"name": "Kid"}]})json", "", "\"name\""},
        {"RootNameNotAString", R"json({"name": 4})json", "", "\"name\""},
    };
    for (const BadContent& bad : cases) {
        SCOPED_TRACE(bad.name);
        folder.Write("templates/" + bad.name + ".json", bad.text);
        // S is rewritten and loaded again for each row, so a failed load must not leave the old
        // text in use: the error would then name the template of an earlier row.
        folder.Write("scenes/S.json", R"json({"nodes": [{"name": "Hall", "children": [
          {"name": "Fine"}, {"name": "B", "template": ")json" +
                                          bad.name + "\"}]}]}");
        try {
            world.LoadSceneAdditive("S");
            ADD_FAILURE() << "the scene loaded";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.File(), "templates/" + bad.name + ".json");
            EXPECT_EQ(error.Place(), bad.place);
            EXPECT_THAT(error.Fault(), HasSubstr(bad.fault));
        }
        // Checked within the loop, so that the trace names the row that left something behind.
        EXPECT_TRUE(world.GetRoots().empty());
    }
}

TEST_F(ContentTest, TemplateFileThatIsNotJsonIsAnErrorOfThatFile) {
    // The text breaks off after the colon. The error has to come from FindTemplate itself, before
    // any copy is asked for.
    folder.Write("templates/Broken.json", "{\"name\": ");
    try {
        world.FindTemplate("Broken");
        ADD_FAILURE() << "a broken template was read";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), "templates/Broken.json");
        EXPECT_THAT(error.Fault(), HasSubstr("not valid JSON"));
    }
}

TEST_F(ContentTest, TemplateNumberTooLargeIsAnErrorOfThatFileAndPlace) {
    // Numbers are checked when the template is read, so this too fails in FindTemplate. The place
    // ends in 1, the index of the bad element in scale.
    folder.Write("templates/Huge.json", R"json({"name": "Huge", "scale": [1, 1e400, 1]})json");
    try {
        world.FindTemplate("Huge");
        ADD_FAILURE() << "a template with 1e400 was read";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), "templates/Huge.json");
        EXPECT_EQ(error.Place(), "/scale/1");
    }
}

// Together with the row of 257 nested nodes this fixes the limit on both sides: 256 levels load
// and one more is refused.
TEST_F(ContentTest, NodesNestedRightUpToTheDepthLimitLoad) {
    folder.Write("scenes/Deep.json", SceneWithNodes(NestedNodes(256)));
    world.LoadSceneAdditive("Deep");
    // Looks up the innermost node, which shows that the chain was built to its end and not cut
    // short.
    EXPECT_NE(world.FindPath(NestedPlaceAsNames(256)), nullptr);
}

}  // namespace
}  // namespace engine::test
