/*
 * Keeps a tree of nodes consistent in two ways: it tells components when their activity changes,
 * and it derives world transforms from local ones. SetEnabled, SetActive, Attach and SetParent all
 * lead to RefreshComponent, which compares the wanted state with the last one reported, so
 * call-ins follow real changes only. Transforms are computed on demand: GetLocalToWorld climbs to
 * the root and rebuilds just the matrices whose inputs changed.
 */
#include "engine/scene/Node.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/World.h"

namespace engine {

World& Component::GetWorld() const {
    return node_->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Without a node only the flag is stored; Attach takes it into account later.
    if (node_ != nullptr) {
        node_->RefreshComponent(*this, node_->IsActiveInHierarchy());
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && node_ != nullptr && node_->IsActiveInHierarchy();
}

Node::Node(World& world, std::string name) : world_(world), name_(std::move(name)) {}

Node::~Node() = default;

bool Node::IsActiveInHierarchy() const {
    for (const Node* node = this; node != nullptr; node = node->parent_) {
        // A held or inactive ancestor makes the whole subtree below it inactive.
        if (!node->activeSelf_ || node->held_) {
            return false;
        }
    }
    return true;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    RefreshActivity();
}

void Node::RefreshComponent(Component& component, bool activeInHierarchy) {
    if (activeInHierarchy && !component.created_) {
        // Set before the call, so a refresh triggered from inside OnCreate cannot run it twice. A
        // disabled component is created too, since enabled_ is not asked here.
        component.created_ = true;
        component.OnCreate();
    }
    // OnCreate may have switched things; look again before reporting.
    const bool active = component.enabled_ && IsActiveInHierarchy() && component.node_ == this;
    if (active == component.active_) {
        return;
    }
    // Recorded before the call-in: if OnActivate disables its own component, the nested refresh
    // sees it as active and reports OnDeactivate.
    component.active_ = active;
    if (active) {
        component.OnActivate();
    } else {
        component.OnDeactivate();
    }
}

void Node::RefreshActivity() {
    const bool activeInHierarchy = IsActiveInHierarchy();
    // Indices, not iterators: call-ins may add components and children while this runs.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        RefreshComponent(*components_[i], activeInHierarchy);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->RefreshActivity();
    }
}

void Node::DeactivateAll() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& component = *components_[i];
        if (component.active_) {
            component.active_ = false;
            component.OnDeactivate();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->DeactivateAll();
    }
}

void Node::DetachComponents() {
    for (auto& component : components_) {
        world_.Unregister(*component);
    }
    for (auto& child : children_) {
        child->DetachComponents();
    }
}

Component& Node::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.node_ = this;
    components_.push_back(std::move(component));
    // The component has its node and is stored and registered before the refresh, because OnCreate
    // may run there and use GetNode or GetWorld.
    world_.Register(ref);
    RefreshComponent(ref, IsActiveInHierarchy());
    return ref;
}

Node* Node::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : children_) {
        if (child->name_ == head) {
            // For "a/b" the head is "a" and the search goes on with "b" below it. Only the first
            // child with a matching name is followed, even if a later namesake holds the rest of
            // the path.
            return slash == std::string_view::npos ? child.get() : child->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

std::string Node::GetPath() const {
    return parent_ == nullptr ? name_ : parent_->GetPath() + "/" + name_;
}

void Node::SetParent(Node* parent, bool keepWorldPose) {
    if (parent == parent_) {
        return;
    }
    for (const Node* up = parent; up != nullptr; up = up->parent_) {
        if (up == this) {
            return;  // a node cannot become its own descendant
        }
    }
    // Read before the move, while the pose still goes through the old parent.
    const glm::vec3 position = GetWorldPosition();
    const glm::quat rotation = GetWorldRotation();
    std::unique_ptr<Node> self = world_.Extract(*this);
    if (parent == nullptr) {
        world_.roots_.push_back(std::move(self));
    } else {
        parent->children_.push_back(std::move(self));
    }
    parent_ = parent;
    ++world_.hierarchyVersion_;
    // This has to follow the change of parent_, since the setters convert through the new parent.
    // Position and rotation are kept, but the local scale stays as it was, so the size in the
    // world may change.
    if (keepWorldPose) {
        SetWorldPose(position, rotation);
    }
    RefreshActivity();
}

glm::mat4 Node::GetLocalToWorld() const {
    // The parent's matrix comes first because computing it may raise the worldStamp_ read next; a
    // moved grandparent thus reaches this node stamp by stamp.
    const glm::mat4 parentMatrix = parent_ == nullptr ? glm::mat4(1.0F) : parent_->GetLocalToWorld();
    const std::uint64_t parentStamp = parent_ == nullptr ? 0 : parent_->worldStamp_;
    // The parent pointer is compared as well, since two different parents can carry equal stamps.
    if (cachedLocalVersion_ == localVersion_ && cachedParent_ == parent_ &&
        cachedParentStamp_ == parentStamp) {
        return worldMatrix_;
    }
    const glm::mat4 local = glm::translate(glm::mat4(1.0F), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0F), localScale_);
    worldMatrix_ = parent_ == nullptr ? local : parentMatrix * local;
    ++worldStamp_;
    cachedLocalVersion_ = localVersion_;
    cachedParent_ = parent_;
    cachedParentStamp_ = parentStamp;
    return worldMatrix_;
}

glm::vec3 Node::GetWorldPosition() const {
    return parent_ == nullptr ? localPosition_ : parent_->TransformPoint(localPosition_);
}

glm::quat Node::GetWorldRotation() const {
    return parent_ == nullptr ? localRotation_ : glm::normalize(parent_->GetWorldRotation() * localRotation_);
}

void Node::SetWorldPosition(const glm::vec3& position) {
    SetLocalPosition(parent_ == nullptr ? position : parent_->InverseTransformPoint(position));
}

void Node::SetWorldRotation(const glm::quat& rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ == nullptr ? rotation : glm::inverse(parent_->GetWorldRotation()) * rotation);
}

void Node::SetWorldPose(const glm::vec3& position, const glm::quat& rotation) {
    SetWorldPosition(position);
    SetWorldRotation(rotation);
}

glm::vec3 Node::Forward() const {
    return GetWorldRotation() * glm::vec3(0.0F, 0.0F, 1.0F);
}
glm::vec3 Node::Right() const {
    return GetWorldRotation() * glm::vec3(1.0F, 0.0F, 0.0F);
}
glm::vec3 Node::Up() const {
    return GetWorldRotation() * glm::vec3(0.0F, 1.0F, 0.0F);
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const {
    // The w of 1 applies the translation: with a root at x 1 and scale 2, local x 3 becomes 7.
    return glm::vec3(GetLocalToWorld() * glm::vec4(local, 1.0F));
}

glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
    // Needs an invertible matrix, so no zero scale on this node or its ancestors.
    return glm::vec3(glm::inverse(GetLocalToWorld()) * glm::vec4(world, 1.0F));
}

}  // namespace engine
