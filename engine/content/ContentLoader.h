#ifndef ENGINE_CONTENT_CONTENTLOADER_H
#define ENGINE_CONTENT_CONTENTLOADER_H

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/scene/World.h"

namespace engine {

// Loads scenes (content/scenes/<name>.json) and templates (content/templates/<name>.json).
//
// A scene file is {"nodes": [node, ...]}; a template file is one node. A node:
//   {"name": "Door", "tag": "Interactable", "layer": "Default", "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"type": "DoorSlider", "<field>": value, ...}], "children": [node, ...]}
// Only "name" is required. Field values: numbers, booleans, strings, [x, y(, z(, w))] vectors, colours as
// vectors or "#RRGGBB(AA)", rotations as Euler degrees, objects for structs, arrays for lists, and for
// references a path: "Root/Child" names a node of the same file (or template copy) from one of its
// roots; "Root/Child" on a component field takes the first component of the field's type on that node;
// "@Scene/Root/Child" names a node of another scene file, resolved once that scene is loaded.
// Template fields take a template's name. null leaves a reference empty.
//
// A node {"name": "Body", "template": "monster/TVMan", "position": [...]} is that template's tree built in
// place: its own name, and any "active", "position", "rotation" and "scale" it gives, replace the template
// root's; it takes no other keys. Paths inside the template start at its root's name in the template and
// resolve within this copy; paths from the file reach into the copy by the placing node's name.
//
// Every fault (unknown type or field, wrong value type, dangling reference, missing file, bad JSON)
// throws ContentError naming the file, the JSON path and the fault; nothing crashes.
class ContentLoader final : public SceneSource {
public:
    ContentLoader(std::filesystem::path contentRoot, const ComponentRegistry& registry);
    ~ContentLoader() override;

    void LoadScene(World& world, std::string_view name) override;
    std::shared_ptr<const Template> FindTemplate(std::string_view name) override;

    // Throws for any reference into another scene file that is still unresolved (its scene never
    // loaded). The program calls it once start-up has loaded every scene.
    void VerifyResolved() const;

    // The subtree is being destroyed: references of its components that still wait for another scene
    // are dropped.
    void ForgetReferencesOf(const Node& subtree) override;

    const std::filesystem::path& GetRoot() const { return root_; }

    // Called for every component read from content, once its fields are read and before its node goes
    // live; it throws ContentError, naming `file` and the JSON path `place` of the component or one of
    // its fields, to refuse it (the program checks that the render resources a component names exist).
    using ComponentCheck =
        std::function<void(const Component& component, const std::string& file, const std::string& place)>;
    void SetComponentCheck(ComponentCheck check) { componentCheck_ = std::move(check); }
    const ComponentCheck& GetComponentCheck() const { return componentCheck_; }

    struct PendingReference;

private:
    friend class JsonTemplate;

    // Builds the nodes of `nodes` (an array of node objects, or one) as held roots, resolves references
    // within them, and returns the roots; the caller releases them.
    std::vector<Node*> Build(World& world, const nlohmann::json& nodes, const std::string& file,
                             const std::string& place, const std::string& sceneName);
    void ResolveCrossScene(World& world, std::string_view loadedScene);

    std::filesystem::path root_;
    const ComponentRegistry& registry_;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
    std::vector<std::unique_ptr<PendingReference>> crossScene_;
    std::vector<std::string> loadedScenes_;
    ComponentCheck componentCheck_;
};

}  // namespace engine

#endif
