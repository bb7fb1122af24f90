/*
 * Gives content tests a ready world: a test writes files into a temporary folder of its own, and a
 * loader over that folder builds components by the names in a small registry. The component types
 * hand their fields to a FieldVisitor in DescribeFields and keep them public, so a test can set
 * values from content and read them straight back. The fixture connects folder, registry, loader
 * and world before the test body runs.
 */
#ifndef TESTS_ENGINE_CONTENT_CONTENTTESTSUPPORT_H
#define TESTS_ENGINE_CONTENT_CONTENTTESTSUPPORT_H

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/scene/World.h"

namespace engine::test {

// Something that can be hurt: a component reference may name an interface rather than a class.
class Damageable {
public:
    virtual ~Damageable() = default;
    virtual int Health() const = 0;
};

class Target final : public Component, public Damageable {
public:
    int id = 0;
    // Returns id, so a test that holds only a Damageable can still tell which Target it reached:
    // id 7 reports a health of 7.
    int Health() const override { return id; }
    void DescribeFields(FieldVisitor& fields) override { fields("id", id); }
};

class Blank final : public Component {};

struct Stats final : Reflectable {
    int hp = 0;
    float speed = 0.0F;
    std::string label;
    std::vector<int> ids;
    void DescribeFields(FieldVisitor& fields) override {
        fields("hp", hp);
        fields("speed", speed);
        fields("label", label);
        fields("ids", ids);
    }
};

// A field of every kind content can set, and what its references were when OnCreate came.
class Everything final : public Component {
public:
    bool flag = false;
    int count = 0;
    float ratio = 0.0F;
    std::string label;
    glm::vec2 size{0.0F};
    glm::vec3 offset{0.0F};
    glm::vec4 tint{0.0F};
    // glm's constructor takes w first, so this is the identity rotation.
    glm::quat turn{1.0F, 0.0F, 0.0F, 0.0F};
    NodeRef node;
    ComponentRef<Target> target;
    ComponentRef<Damageable> hurt;
    TemplateRef spawn;
    Stats stats;
    std::vector<int> ints;
    std::vector<std::string> names;
    std::vector<glm::vec3> points;
    std::vector<glm::vec4> colours;
    std::vector<NodeRef> nodes;
    std::vector<ComponentRef<Target>> targets;
    std::vector<Stats> table;

    // This and the two pointers below are left out of DescribeFields: they record what OnCreate
    // saw and are not for content to set.
    int creates = 0;
    Node* nodeAtCreate = nullptr;
    Target* targetAtCreate = nullptr;

    // The visitor sees only what is listed here, so a new member needs a line here as well as its
    // declaration.
    void DescribeFields(FieldVisitor& fields) override {
        fields("flag", flag);
        fields("count", count);
        fields("ratio", ratio);
        fields("label", label);
        fields("size", size);
        fields("offset", offset);
        fields("tint", tint);
        fields("turn", turn);
        fields("node", node);
        fields("target", target);
        fields("hurt", hurt);
        fields("spawn", spawn);
        fields("stats", stats);
        fields("ints", ints);
        fields("names", names);
        fields("points", points);
        fields("colours", colours);
        fields("nodes", nodes);
        fields("targets", targets);
        fields("table", table);
    }
    void OnCreate() override {
        ++creates;
        // Copied now rather than read later, so a reference filled in only after OnCreate shows up
        // as a difference.
        nodeAtCreate = node.get();
        targetAtCreate = target.get();
    }
};

inline ComponentRegistry TestRegistry() {
    ComponentRegistry registry;
    registry.Register<Target>("Target");
    registry.Register<Blank>("Blank");
    registry.Register<Everything>("Everything");
    return registry;
}

// A content folder of its own per test, removed afterwards.
class ContentFolder {
public:
    ContentFolder() {
        // Null outside a running test, so a ContentFolder can only be made while one runs; a
        // fixture member is, since gtest sets the current test before it constructs the fixture.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Names of parameterised tests contain slashes, which would otherwise turn into nested
        // folders. The cast matters because isalnum is undefined for a negative char.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        path_ =
            std::filesystem::temp_directory_path() / ("ns-content-" + name + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ContentFolder() {
        // This overload reports failure through the error code instead of throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Two copies would share one path, and the first to go would delete the other's files.
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes `text` to the file at `relative` ("scenes/Main.json"), making folders as needed.
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on file before
        // a loader opens it.
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

// A world that loads from its own content folder through the test registry.
class ContentTest : public ::testing::Test {
protected:
    ContentTest() { world.SetSceneSource(&loader); }

    // The order of these members matters: loader is built from folder and registry, so both come
    // first, and world comes last so that it is destroyed while its scene source still exists.
    ContentFolder folder;
    ComponentRegistry registry = TestRegistry();
    ContentLoader loader{folder.Path(), registry};
    World world;
};

}  // namespace engine::test

#endif
