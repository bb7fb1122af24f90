#ifndef ENGINE_SCENE_NODE_H
#define ENGINE_SCENE_NODE_H

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class World;

// A scene object: name, tag, layer, own active flag, a place in the hierarchy, a local pose and its
// components. Nodes are owned by their parent (roots by the world) and made through World.
class Node {
public:
    Node(World& world, std::string name);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    World& GetWorld() const { return world_; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int GetLayer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    // The content file a root node came from ("Main", "Graybox2", a template's name).
    const std::string& GetSceneName() const { return sceneName_; }

    // Activity: a node is active in the hierarchy when it and all its ancestors are active.
    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const;
    // Sets the own flag; components below whose activity changes get OnCreate / OnActivate / OnDeactivate.
    void SetActive(bool active);
    // Destruction was asked for; the node goes at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    // Hierarchy.
    Node* GetParent() const { return parent_; }
    std::size_t GetChildCount() const { return children_.size(); }
    Node& GetChild(std::size_t index) const { return *children_.at(index); }
    // The direct child with that name, or, for a path "a/b/c", the node below; nullptr when absent.
    Node* Find(std::string_view path) const;
    // Moves this node under `parent` (nullptr: a root of the world). With keepWorldPose the node stays
    // where it is in the world; otherwise its local pose is kept.
    void SetParent(Node* parent, bool keepWorldPose = true);
    // The path from the world's root, names joined by "/".
    std::string GetPath() const;

    // Local pose.
    const glm::vec3& GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position) {
        localPosition_ = position;
        ++localVersion_;
    }
    const glm::quat& GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation) {
        localRotation_ = glm::normalize(rotation);
        ++localVersion_;
    }
    const glm::vec3& GetLocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale) {
        localScale_ = scale;
        ++localVersion_;
    }

    // World pose, computed through the parents.
    glm::mat4 GetLocalToWorld() const;
    glm::vec3 GetWorldPosition() const;
    glm::quat GetWorldRotation() const;
    void SetWorldPosition(const glm::vec3& position);
    void SetWorldRotation(const glm::quat& rotation);
    void SetWorldPose(const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 Forward() const;  // +z of the node in the world
    glm::vec3 Right() const;    // +x
    glm::vec3 Up() const;       // +y
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Components, in the order they were added.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }
    const std::vector<std::unique_ptr<Component>>& GetComponents() const { return components_; }

    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* found = dynamic_cast<T*>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }
    // Searches this node and then its descendants, depth first. Inactive nodes count only on request.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !IsActiveInHierarchy()) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : children_) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !IsActiveInHierarchy()) {
            return;
        }
        for (const auto& component : components_) {
            if (auto* found = dynamic_cast<T*>(component.get())) {
                out.push_back(found);
            }
        }
        for (const auto& child : children_) {
            child->GetComponentsInChildren<T>(out, includeInactive);
        }
    }

private:
    friend class World;
    friend class Component;

    Component& Attach(std::unique_ptr<Component> component);
    // Brings every component below this node in line with its current activity.
    void RefreshActivity();
    void RefreshComponent(Component& component, bool activeInHierarchy);
    // Reports OnDeactivate to every component below that is still active (before destruction).
    void DeactivateAll();
    void DetachComponents();

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string sceneName_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool held_ = false;  // a root still being built: not live until World::Release
    bool destroyPending_ = false;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    glm::vec3 localPosition_{0.0F};
    glm::quat localRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 localScale_{1.0F};
    // The local-to-world matrix is kept until this node's local transform, its parent or the parent's
    // matrix changes: each local change counts up localVersion_, each new matrix counts up worldStamp_.
    std::uint64_t localVersion_ = 0;
    mutable glm::mat4 worldMatrix_{1.0F};
    mutable std::uint64_t worldStamp_ = 0;
    mutable std::uint64_t cachedLocalVersion_ = ~std::uint64_t{0};
    mutable std::uint64_t cachedParentStamp_ = 0;
    mutable const Node* cachedParent_ = nullptr;
};

}  // namespace engine

#endif
