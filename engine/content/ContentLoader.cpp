/*
 * Builds node trees from JSON scenes and templates, and connects the references between their
 * components. LoadScene and JsonTemplate::Instantiate both go through Build, which creates the
 * nodes, fills their components, and only then locates and sets the references, as a target may
 * come later in the file than the field that names it. References to a scene not loaded yet wait
 * in the loader's crossScene_ list until LoadScene brings that scene in. If a build fails, its
 * root nodes are destroyed before the error goes on. Callers of Build release the finished roots
 * to the world as their last step.
 */
#include "engine/content/ContentLoader.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/ContentBuild.h"
#include "engine/core/JsonReader.h"
#include "engine/core/ReadFile.h"

namespace engine {

using nlohmann::json;

namespace {

// `path` is what gets opened, while `file` is the name relative to the content root that errors
// show.
json ReadJsonFile(const std::filesystem::path& path, const std::string& file) {
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        throw ContentError(file, "", "file not found");
    }
    JsonReader::Result read = JsonReader::Read(*text);
    if (read.value.is_discarded()) {
        throw ContentError(file, "", "not valid JSON: " + read.error);
    }
    // A number too large to represent parses as valid JSON, so it is refused separately; only the
    // first one is reported.
    if (!read.outOfRange.empty()) {
        const JsonReader::Number& first = read.outOfRange.front();
        throw ContentError(file, first.place, "the number " + first.text + " is too large");
    }
    // The value is a member of `read`, not a local of its own, so without the move the whole
    // document would be copied.
    return std::move(read.value);
}

}  // namespace

// A template read from content/templates/<name>.json.
class JsonTemplate final : public Template {
public:
    // Keeps a reference to the loader, which must therefore outlive each use of Instantiate, also
    // through a TemplateRef that still shares the template.
    JsonTemplate(ContentLoader& loader, std::string name, std::string file, json root)
        : loader_(loader), name_(std::move(name)), file_(std::move(file)), root_(std::move(root)) {}

    const std::string& GetName() const override { return name_; }
    const std::string& GetFile() const { return file_; }
    const json& GetRoot() const { return root_; }

    // Each call builds a fresh tree from the stored JSON, with the template's name standing in as
    // the scene name. Bad content throws here, at run time, since reading the template checked
    // only that it is a JSON object.
    Node& Instantiate(World& world, Node* parent) const override {
        std::vector<Node*> roots = loader_.Build(world, root_, file_, "", name_);
        // The stored root is a single JSON object, so Build returns exactly one node and front()
        // is valid.
        Node& copy = *roots.front();
        if (parent != nullptr) {
            copy.SetParent(parent, false);
        }
        // Released only after it has its parent, so the copy is already in its final spot in the
        // tree.
        world.Release(copy);
        return copy;
    }

private:
    ContentLoader& loader_;
    std::string name_;
    std::string file_;
    json root_;
};

namespace {

// Splits "Hall/Door/Lock" into the root name "Hall" and the rest "Door/Lock", which that root
// looks up below itself. The first root with the name decides: if the rest is not found there, a
// later root of the same name is not tried.
Node* FindUnder(const std::vector<Node*>& roots, std::string_view path) {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Node* root : roots) {
        if (root->GetName() == head) {
            return slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

// Where a reference points: the node, and for a component field the component it accepts.
struct Target {
    Node* node = nullptr;
    Component* component = nullptr;
};

// A reference read inside a placed template looks only below that copy. If the template's root is
// called "Torch" and the copy "Torch2", the path "Torch/Flame" still matches baseName and finds
// "Flame" under "Torch2".
Node* FindFrom(const ContentLoader::PendingReference& reference, const std::vector<Node*>& roots) {
    if (reference.base == nullptr) {
        return FindUnder(roots, reference.path);
    }
    const std::string_view path = reference.path;
    const std::size_t slash = path.find('/');
    if (path.substr(0, slash) != reference.baseName) {
        return nullptr;
    }
    return slash == std::string_view::npos ? reference.base : reference.base->Find(path.substr(slash + 1));
}

// Finds the reference's target among `roots` without touching the field; throws when it is missing.
Target Locate(const ContentLoader::PendingReference& reference, const std::vector<Node*>& roots) {
    Node* node = FindFrom(reference, roots);
    if (node == nullptr) {
        throw ContentError(reference.file, reference.place, "no node at '" + reference.path + "'");
    }
    if (reference.node != nullptr) {
        return {node, nullptr};
    }
    for (const auto& component : node->GetComponents()) {
        // Accept serves as the type test here, and the field is emptied again straight after. The
        // first component of the node that fits is taken, in the order the node lists them.
        if (reference.component->Accept(component.get())) {
            reference.component->Accept(nullptr);
            return {node, component.get()};
        }
    }
    throw ContentError(reference.file, reference.place,
                       "node '" + reference.path + "' has no component of the field's type");
}

// The target must come from Locate for the same reference, which has already tested that the
// component fits the field.
void Apply(const ContentLoader::PendingReference& reference, const Target& target) {
    if (reference.node != nullptr) {
        reference.node->node = target.node;
    } else {
        reference.component->Accept(target.component);
    }
}

// Walks up the parents from `node`; a node counts as below itself.
bool IsAtOrBelow(const Node& node, const Node& subtree) {
    for (const Node* up = &node; up != nullptr; up = up->GetParent()) {
        if (up == &subtree) {
            return true;
        }
    }
    return false;
}

// The keys of an ordinary node. "template" is missing on purpose: an object with that key goes to
// PlaceTemplate, which has a shorter list of its own.
const std::set<std::string> kNodeKeys = {"name",     "tag",   "layer",      "active",  "position",
                                         "rotation", "scale", "components", "children"};

void RejectUnknownNodeKeys(const json& object, const std::string& file, const std::string& place) {
    for (const auto& [key, value] : object.items()) {
        if (kNodeKeys.count(key) == 0) {
            throw ContentError(file, std::string(place).append("/").append(key),
                               "unknown node key '" + key + "'");
        }
    }
}

// Gives nullopt when the key is absent and throws when its value is of another kind. A JSON null
// is a value of another kind, not an absent key, so "tag": null is an error.
template <typename Getter>
auto Optional(const json& object, const char* key, const std::string& file, const std::string& place,
              const char* expected, bool (json::*is)() const noexcept, Getter get)
    -> std::optional<decltype(get(object))> {
    auto found = object.find(key);
    if (found == object.end()) {
        return std::nullopt;
    }
    if (!((*found).*is)()) {
        throw ContentError(file, place + "/" + key,
                           std::string("expected ") + expected + ", got " + JsonReader::KindName(*found));
    }
    return get(*found);
}

// Declared ahead because the two call each other: BuildNode hands a placed node to PlaceTemplate,
// which builds the template's root through BuildNode.
void BuildNode(BuildContext& context, Node& node, const json& object, const std::string& place, int depth);
void PlaceTemplate(BuildContext& context, Node& node, const json& object, const std::string& place,
                   int depth);

void BuildComponents(BuildContext& context, Node& node, const json& list, const std::string& place) {
    if (!list.is_array()) {
        throw ContentError(context.file, place, "expected an array, got " + JsonReader::KindName(list));
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = place + "/" + std::to_string(i);
        const json& entry = list[i];
        if (!entry.is_object()) {
            throw ContentError(context.file, where, "expected an object, got " + JsonReader::KindName(entry));
        }
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) {
            throw ContentError(context.file, where, "a component needs a \"type\" string");
        }
        const std::string typeName = type->get<std::string>();
        std::unique_ptr<Component> component = context.registry.Create(typeName);
        if (!component) {
            throw ContentError(context.file, where + "/type", "unknown component type '" + typeName + "'");
        }
        // Set before the fields are read, because AddReference copies it into each reference, and
        // ForgetReferencesOf later relies on it.
        context.owner = &node;
        JsonFieldReader reader(context, entry, where);
        // Fields are filled before the component joins the node, so AddComponent receives it with
        // its content values in place. Moving the unique_ptr does not move the component itself,
        // so the field addresses kept in pending references stay valid.
        component->DescribeFields(reader);
        // "type" was consumed above and is not a field, so it is passed as ignored.
        reader.RejectUnknown({"type"}, "component type '" + typeName + "'");
        const Component& added = node.AddComponent(std::move(component));
        // The check is optional and sees the component once it is on its node. If it throws, Build
        // tears the tree down like any other content error.
        if (const auto& check = context.loader.GetComponentCheck()) {
            check(added, context.file, where);
        }
    }
}

// Returns `fallback` only when the key is absent; a present value that is not three numbers is an
// error.
glm::vec3 ReadNodeVector(BuildContext& context, const json& object, const char* key, const std::string& place,
                         glm::vec3 fallback) {
    auto found = object.find(key);
    if (found == object.end()) {
        return fallback;
    }
    const json& value = *found;
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
        !value[2].is_number()) {
        throw ContentError(context.file, place + "/" + key,
                           "expected an array of 3 numbers, got " + JsonReader::KindName(value));
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

// Nodes from a root to its deepest child, itself included. Real scenes stay below a dozen; the limit
// keeps a damaged or hostile file from building nodes until the stack runs out.
constexpr int kMaxNodeDepth = 256;

// Fills a node that the caller has already created and named. `depth` is the node's own level,
// with a root at 1, and carries on through placed templates.
void BuildNode(BuildContext& context, Node& node, const json& object, const std::string& place, int depth) {
    const std::string& file = context.file;
    if (object.contains("template")) {
        PlaceTemplate(context, node, object, place, depth);
        return;
    }
    RejectUnknownNodeKeys(object, file, place);
    auto stringOf = [](const json& v) { return v.get<std::string>(); };
    if (auto tag = Optional(object, "tag", file, place, "a string", &json::is_string, stringOf)) {
        node.SetTag(*tag);
    }
    if (auto layer = Optional(object, "layer", file, place, "a string", &json::is_string, stringOf)) {
        const int index = context.world.LayerIndex(*layer);
        // A negative index means the world had no room for another layer name.
        if (index < 0) {
            throw ContentError(file, place + "/layer", "too many layers for '" + *layer + "'");
        }
        node.SetLayer(index);
    }
    if (auto active = Optional(object, "active", file, place, "a boolean", &json::is_boolean,
                               [](const json& v) { return v.get<bool>(); })) {
        node.SetActive(*active);
    }
    // Position, rotation and scale are set even when the keys are absent, to zero, no rotation and
    // a scale of one.
    node.SetLocalPosition(ReadNodeVector(context, object, "position", place, glm::vec3(0.0F)));
    node.SetLocalRotation(
        FromEulerDegrees(ReadNodeVector(context, object, "rotation", place, glm::vec3(0.0F))));
    node.SetLocalScale(ReadNodeVector(context, object, "scale", place, glm::vec3(1.0F)));
    // A node's components come before its children's, so creation order is the order of the file.
    if (auto components = object.find("components"); components != object.end()) {
        BuildComponents(context, node, *components, place + "/components");
    }
    if (auto children = object.find("children"); children != object.end()) {
        if (!children->is_array()) {
            throw ContentError(file, place + "/children",
                               "expected an array, got " + JsonReader::KindName(*children));
        }
        for (std::size_t i = 0; i < children->size(); ++i) {
            const std::string where = place + "/children/" + std::to_string(i);
            const json& child = (*children)[i];
            // Tested before the child is created. A node at depth 256 is still built, but a child
            // of it would be at 257 and is refused.
            if (depth >= kMaxNodeDepth) {
                throw ContentError(file, where,
                                   "nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
            }
            if (!child.is_object()) {
                throw ContentError(file, where, "expected a node object, got " + JsonReader::KindName(child));
            }
            auto name = child.find("name");
            if (name == child.end() || !name->is_string()) {
                throw ContentError(file, where, "a node needs a \"name\" string");
            }
            // The child is attached to the tree before its own content is read, so if that content
            // is bad, it goes when Build destroys the root.
            BuildNode(context, context.world.CreateChild(node, name->get<std::string>()), child, where,
                      depth + 1);
        }
    }
}

// Tag, layer, components and children come from the template alone; a node that places it cannot
// add to them or change them.
const std::set<std::string> kPlacedKeys = {"name", "template", "active", "position", "rotation", "scale"};

// A node placed from a template: the template's tree is built on `node` as it would be at run time, and
// the placing node's own name, active flag and pose replace the template root's.
void PlaceTemplate(BuildContext& context, Node& node, const json& object, const std::string& place,
                   int depth) {
    const std::string& file = context.file;
    for (const auto& [key, value] : object.items()) {
        if (kPlacedKeys.count(key) == 0) {
            throw ContentError(file, std::string(place).append("/").append(key),
                               "a node placed from a template takes no '" + key + "'");
        }
    }
    const json& nameValue = *object.find("template");
    if (!nameValue.is_string()) {
        throw ContentError(file, place + "/template",
                           "expected a template name, got " + JsonReader::KindName(nameValue));
    }
    const std::string name = nameValue.get<std::string>();
    // Only the chain of templates around this node is searched, so placing one template twice side
    // by side is fine. If A places B and B places A, the chain is A, B when A comes up again, and
    // the build stops there.
    if (std::find(context.placing.begin(), context.placing.end(), name) != context.placing.end()) {
        throw ContentError(file, place + "/template", "the template '" + name + "' is placed inside itself");
    }
    const auto found = context.loader.FindTemplate(name);
    // The cast gives null both for a missing template and for one that is not read from JSON, so
    // both end in the same error. `found` keeps the template alive while its root is read.
    const auto* source = dynamic_cast<const JsonTemplate*>(found.get());
    if (source == nullptr) {
        throw ContentError(file, place + "/template", "no template named '" + name + "'");
    }
    const json& root = source->GetRoot();
    auto rootName = root.find("name");
    // The copy keeps the placing node's name, but the template's own root name is still needed
    // below, as paths inside the template start with it.
    if (rootName == root.end() || !rootName->is_string()) {
        throw ContentError(source->GetFile(), "", "a node needs a \"name\" string");
    }
    // The template gets its own context so that errors name its file and its references can be
    // told from the outer ones. The chain is copied, so adding this name affects nothing outside
    // this placement.
    BuildContext inner{context.world, context.loader, context.registry, source->GetFile(), {},
                       nullptr,       context.placing};
    inner.placing.push_back(name);
    // The template's root takes the place of `node` rather than sitting below it, so the depth
    // does not grow. Places start empty again because they now count from the top of the template
    // file.
    BuildNode(inner, node, root, "", depth);
    for (auto& reference : inner.references) {
        // Ties the template's own references to this copy. One that already has a base came from a
        // template placed deeper inside and keeps it; one that names another scene is looked up
        // from that scene's roots instead.
        if (reference->base == nullptr && reference->scene.empty()) {
            reference->base = &node;
            reference->baseName = rootName->get<std::string>();
        }
        // Handed to the outer context rather than resolved here, so that Build locates them all
        // together once the whole tree exists.
        context.references.push_back(std::move(reference));
    }
    // The placing node's settings must come after BuildNode, which has just written the template
    // root's values to the same node.
    if (auto active = Optional(object, "active", file, place, "a boolean", &json::is_boolean,
                               [](const json& v) { return v.get<bool>(); })) {
        node.SetActive(*active);
    }
    // The fallback is what the template set: if its root is at (0, 1, 0) and the placing node
    // gives no position, the copy stays at (0, 1, 0).
    node.SetLocalPosition(ReadNodeVector(context, object, "position", place, node.GetLocalPosition()));
    // Rotation is tested by key instead, because the node holds a quaternion while
    // ReadNodeVector's fallback would be in Euler degrees.
    if (object.contains("rotation")) {
        node.SetLocalRotation(
            FromEulerDegrees(ReadNodeVector(context, object, "rotation", place, glm::vec3(0.0F))));
    }
    node.SetLocalScale(ReadNodeVector(context, object, "scale", place, node.GetLocalScale()));
}

}  // namespace

ContentLoader::ContentLoader(std::filesystem::path contentRoot, const ComponentRegistry& registry)
    : root_(std::move(contentRoot)), registry_(registry) {}

// Defined here, where PendingReference is a complete type, as destroying the unique_ptrs to it
// requires.
ContentLoader::~ContentLoader() = default;

// Builds `nodes`, one node object or an array of them, and returns the roots in file order. They
// are not released yet: the caller does that once it has finished with them. On failure no root
// remains and the waiting list is unchanged.
std::vector<Node*> ContentLoader::Build(World& world, const json& nodes, const std::string& file,
                                        const std::string& place, const std::string& sceneName) {
    BuildContext context{world, *this, registry_, file, {}, nullptr, {}};
    std::vector<Node*> roots;
    // Holds plain pointers to references that `context` still owns, so they must be applied before
    // this function returns.
    std::vector<std::pair<const PendingReference*, Target>> resolved;
    std::vector<std::unique_ptr<PendingReference>> waiting;
    try {
        const bool single = nodes.is_object();
        const std::size_t count = single ? 1 : nodes.size();
        for (std::size_t i = 0; i < count; ++i) {
            const json& object = single ? nodes : nodes[i];
            // A single object keeps `place` as it is; the second element of an array at "/nodes"
            // becomes "/nodes/1".
            const std::string where = single ? place : place + "/" + std::to_string(i);
            if (!object.is_object()) {
                throw ContentError(file, where,
                                   "expected a node object, got " + JsonReader::KindName(object));
            }
            auto name = object.find("name");
            if (name == object.end() || !name->is_string()) {
                throw ContentError(file, where, "a node needs a \"name\" string");
            }
            Node& root = world.CreateRoot(name->get<std::string>(), sceneName, true);
            // Recorded before the node is filled, so that the handler below also destroys a root
            // whose content turns out to be bad.
            roots.push_back(&root);
            BuildNode(context, root, object, where, 1);
        }
        // Every reference is located before any is set, so a failure leaves nothing pointing anywhere.
        for (auto& reference : context.references) {
            if (reference->scene.empty()) {
                resolved.emplace_back(reference.get(), Locate(*reference, roots));
            } else if (std::find(loadedScenes_.begin(), loadedScenes_.end(), reference->scene) !=
                       loadedScenes_.end()) {
                resolved.emplace_back(reference.get(),
                                      Locate(*reference, world.GetSceneRoots(reference->scene)));
            } else {
                waiting.push_back(std::move(reference));
            }
        }
    } catch (...) {
        for (Node* built : roots) {
            world.DestroyImmediate(*built);
        }
        throw;
    }
    for (const auto& [reference, target] : resolved) {
        Apply(*reference, target);
    }
    // Joined to the loader's list only after everything that can reject the content has passed.
    for (auto& reference : waiting) {
        crossScene_.push_back(std::move(reference));
    }
    return roots;
}

void ContentLoader::LoadScene(World& world, std::string_view name) {
    const std::string file = "scenes/" + std::string(name) + ".json";
    const json document = ReadJsonFile(root_ / file, file);
    if (!document.is_object() || !document.contains("nodes") || !document["nodes"].is_array()) {
        throw ContentError(file, "", "a scene is an object with a \"nodes\" array");
    }
    // "nodes" is the only key a scene may have, so a misspelt or stray key is reported instead of
    // being ignored.
    for (const auto& [key, value] : document.items()) {
        if (key != "nodes") {
            throw ContentError(file, "/" + key, "unknown scene key '" + key + "'");
        }
    }
    std::vector<Node*> roots = Build(world, document["nodes"], file, "/nodes", std::string(name));
    loadedScenes_.emplace_back(name);
    try {
        // Connects references to this scene, from scenes loaded earlier as well as its own. A
        // missing target fails the load of this scene, even when the reference was read from
        // another file.
        ResolveCrossScene(world, name);
    } catch (...) {
        loadedScenes_.pop_back();
        for (Node* root : roots) {
            world.DestroyImmediate(*root);
        }
        throw;
    }
    // Comes last, so the nodes are released with their references within the scene and to scenes
    // already loaded in place.
    for (Node* root : roots) {
        world.Release(*root);
    }
}

// Locates the targets of all references waiting for this scene before setting one, so a missing
// target leaves the fields empty and the list as it was.
void ContentLoader::ResolveCrossScene(World& world, std::string_view loadedScene) {
    const std::vector<Node*> roots = world.GetSceneRoots(loadedScene);
    std::vector<std::pair<const PendingReference*, Target>> resolved;
    for (const auto& reference : crossScene_) {
        if (reference->scene == loadedScene) {
            resolved.emplace_back(reference.get(), Locate(*reference, roots));
        }
    }
    for (const auto& [reference, target] : resolved) {
        Apply(*reference, target);
    }
    // Must follow the loop above, because `resolved` points at references that this erase
    // destroys.
    std::erase_if(crossScene_,
                  [loadedScene](const auto& reference) { return reference->scene == loadedScene; });
}

// Drops waiting references whose fields sit in components of `subtree`; applying them once those
// nodes are destroyed would write to freed memory. Call it while the subtree still exists, since
// the test walks up through parent nodes.
void ContentLoader::ForgetReferencesOf(const Node& subtree) {
    std::erase_if(crossScene_, [&subtree](const auto& reference) {
        return reference->owner != nullptr && IsAtOrBelow(*reference->owner, subtree);
    });
}

// Meant for when all scenes are loaded: called earlier, it throws for a reference whose scene is
// simply still to come. Only the first waiting reference is reported.
void ContentLoader::VerifyResolved() const {
    if (!crossScene_.empty()) {
        const PendingReference& first = *crossScene_.front();
        throw ContentError(first.file, first.place, "the scene '" + first.scene + "' was never loaded");
    }
}

// Returns nullptr when the name is not allowed or has no file, and throws when the file exists but
// is not a JSON object. A miss is not remembered, so the same name is looked up on disk again next
// time.
std::shared_ptr<const Template> ContentLoader::FindTemplate(std::string_view name) {
    if (auto found = templates_.find(name); found != templates_.end()) {
        return found->second;
    }
    // A name is a path below templates/: one that climbs out of it or starts at the root names nothing.
    const std::filesystem::path relative(name);
    // Any ".." part is refused, even in "props/../lamp", which would stay inside. The root path
    // test also catches a Windows name such as "C:lamp", which counts as relative although it
    // names a drive.
    const bool inside = !name.empty() && relative.is_relative() && !relative.has_root_path() &&
                        std::none_of(relative.begin(), relative.end(),
                                     [](const std::filesystem::path& part) { return part == ".."; });
    const std::string file = "templates/" + std::string(name) + ".json";
    // A backslash separates folders on Windows but is an ordinary character elsewhere, so it is
    // refused everywhere and a name means the same on each platform.
    if (!inside || name.find('\\') != std::string_view::npos || !std::filesystem::exists(root_ / file)) {
        return nullptr;
    }
    json document = ReadJsonFile(root_ / file, file);
    if (!document.is_object()) {
        throw ContentError(file, "", "a template is one node object");
    }
    auto made = std::make_shared<JsonTemplate>(*this, std::string(name), file, std::move(document));
    // Kept under the requested name, so later lookups share one parsed document instead of reading
    // the file again.
    templates_.emplace(std::string(name), made);
    return made;
}

}  // namespace engine
