/*
 * Owns the node trees and drives their components through the frame. Roots hang in roots_ and
 * children in their parents, while order_ lists the components without owning them, as a flat
 * sequence that each pass walks by index. Call-ins may create or destroy things in the middle of a
 * pass, so a removed component leaves a null entry and Destroy only queues its node. RunFrame
 * empties that queue and closes the gaps once its passes are done. Scene loading and template
 * lookup are handed to sceneSource_.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/scene/CallInError.h"

namespace engine {
namespace {

constexpr std::size_t kMaxLayers = 32;

bool IsBelow(const Node& node, const Node& ancestor) {
    for (const Node* up = node.GetParent(); up != nullptr; up = up->GetParent()) {
        if (up == &ancestor) {
            return true;
        }
    }
    return false;
}

// Depth first, a parent before its children. An inactive node hides its whole subtree. With
// firstOnly, `out` must come in empty, since a non-empty `out` is what stops the search.
void CollectWithTag(const Node& node, std::string_view tag, std::vector<Node*>& out, bool firstOnly) {
    if (!node.IsActiveInHierarchy()) {
        return;
    }
    if (node.CompareTag(tag)) {
        out.push_back(const_cast<Node*>(&node));
        if (firstOnly) {
            return;
        }
    }
    for (std::size_t i = 0; i < node.GetChildCount() && !(firstOnly && !out.empty()); ++i) {
        CollectWithTag(node.GetChild(i), tag, out, firstOnly);
    }
}

}  // namespace

World::World() : layers_{"Default"} {}

World::~World() {
    // Teardown reports nothing: components must not reach other objects from their destructors.
    for (auto& root : roots_) {
        root->DetachComponents();
    }
    roots_.clear();
}

Node& World::CreateRoot(std::string name, std::string sceneName, bool held) {
    auto node = std::make_unique<Node>(*this, std::move(name));
    node->sceneName_ = std::move(sceneName);
    node->held_ = held;
    Node& ref = *node;
    roots_.push_back(std::move(node));
    return ref;
}

Node& World::CreateChild(Node& parent, std::string name) {
    auto node = std::make_unique<Node>(*this, std::move(name));
    node->parent_ = &parent;
    node->sceneName_ = parent.sceneName_;
    Node& ref = *node;
    parent.children_.push_back(std::move(node));
    return ref;
}

void World::Release(Node& root) {
    if (!root.held_) {
        return;
    }
    root.held_ = false;
    root.RefreshActivity();
}

void World::Destroy(Node& node) {
    if (node.destroyPending_) {
        return;
    }
    node.destroyPending_ = true;
    destroyQueue_.push_back(&node);
}

// Moves ownership of the node out of its parent's children, or out of roots_ for a root, without
// destroying it. The node must still be in that list.
std::unique_ptr<Node> World::Extract(Node& node) {
    auto& siblings = node.parent_ == nullptr ? roots_ : node.parent_->children_;
    auto found = std::find_if(siblings.begin(), siblings.end(),
                              [&node](const std::unique_ptr<Node>& n) { return n.get() == &node; });
    std::unique_ptr<Node> owned = std::move(*found);
    siblings.erase(found);
    return owned;
}

void World::DestroyImmediate(Node& node) {
    // OnDeactivate may ask for more destruction; anything queued below (or at) this node goes with it.
    node.DeactivateAll();
    // Must run while the subtree is alive: IsBelow follows parent links, and a pointer left in the
    // queue would later reach FlushDestroyed dangling.
    std::erase_if(destroyQueue_, [&node](Node* queued) { return queued == &node || IsBelow(*queued, node); });
    if (sceneSource_ != nullptr) {
        sceneSource_->ForgetReferencesOf(node);
    }
    node.DetachComponents();
    std::unique_ptr<Node> owned = Extract(node);
    owned.reset();
}

void World::FlushDestroyed() {
    while (!destroyQueue_.empty()) {
        Node* node = destroyQueue_.front();
        // Taken off the queue before the destruction, which edits the queue itself. OnDeactivate
        // may add entries, so the loop runs until none are left.
        destroyQueue_.erase(destroyQueue_.begin());
        DestroyImmediate(*node);
    }
}

std::vector<Node*> World::GetSceneRoots(std::string_view sceneName) const {
    std::vector<Node*> out;
    for (const auto& root : roots_) {
        if (root->sceneName_ == sceneName) {
            out.push_back(root.get());
        }
    }
    return out;
}

// The first root with the name decides: if the rest of the path is not found below it, later roots
// of the same name are not tried. "Root/Child/Leaf" splits at 4 into "Root" and "Child/Leaf".
Node* World::FindPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name_ == head) {
            return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

Node* World::FindWithTag(std::string_view tag) const {
    std::vector<Node*> found;
    for (std::size_t i = 0; i < roots_.size() && found.empty(); ++i) {
        CollectWithTag(*roots_[i], tag, found, true);
    }
    return found.empty() ? nullptr : found.front();
}

std::vector<Node*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Node*> found;
    for (const auto& root : roots_) {
        CollectWithTag(*root, tag, found, false);
    }
    return found;
}

int World::FindLayer(std::string_view name) const {
    auto found = std::find(layers_.begin(), layers_.end(), name);
    return found == layers_.end() ? -1 : static_cast<int>(found - layers_.begin());
}

// Adds the layer when it is new. Indexes run from 0 to 31; a new name that no longer fits gives
// -1, while known names are still found.
int World::LayerIndex(std::string_view name) {
    if (int index = FindLayer(name); index >= 0) {
        return index;
    }
    if (layers_.size() >= kMaxLayers) {
        NS_LOG_ERROR("layer '", name, "' does not fit: there are already ", kMaxLayers, " layers");
        return -1;
    }
    layers_.emplace_back(name);
    return static_cast<int>(layers_.size() - 1);
}

const std::string& World::LayerName(int index) const {
    static const std::string kNone;
    return index >= 0 && static_cast<std::size_t>(index) < layers_.size() ? layers_[index] : kNone;
}

void World::LoadSceneAdditive(std::string_view name) {
    if (sceneSource_ == nullptr) {
        throw std::logic_error("no scene source set up to load '" + std::string(name) + "'");
    }
    sceneSource_->LoadScene(*this, name);
}

std::shared_ptr<const Template> World::FindTemplate(std::string_view name) {
    return sceneSource_ == nullptr ? nullptr : sceneSource_->FindTemplate(name);
}

void World::AddSimulation(Simulation& simulation) {
    simulations_.push_back(&simulation);
}

void World::RemoveSimulation(Simulation& simulation) {
    std::erase(simulations_, &simulation);
}

void World::Register(Component& component) {
    component.orderIndex_ = order_.size();
    order_.push_back(&component);
}

// Leaves a null in place of the component instead of erasing it, so a pass under way neither skips
// nor repeats a neighbour. The check makes a second call for the same component do nothing.
void World::Unregister(Component& component) {
    if (component.orderIndex_ < order_.size() && order_[component.orderIndex_] == &component) {
        order_[component.orderIndex_] = nullptr;
        holes_ = true;
    }
}

// Shifts entries, so it must not run during a pass; RunFrame calls it last. With A, null, C,
// component C moves from index 2 to 1 and its orderIndex_ follows, or Unregister would miss it.
void World::Compact() {
    if (!holes_) {
        return;
    }
    std::erase(order_, nullptr);
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i]->orderIndex_ = i;
    }
    holes_ = false;
}

void World::ForEachActive(const char* callIn, const std::function<void(Component&)>& call) {
    // The count is taken first: what is created during the pass waits for the next one.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read anew on every turn: a call-in may have grown order_ or nulled this entry.
        Component* component = order_[i];
        if (component != nullptr && component->active_ && component->started_) {
            GuardCallIn(*component, callIn, [&] { call(*component); });
        }
    }
}

void World::StartPending() {
    // Here the size is read each turn, unlike in ForEachActive, so an active component created by
    // an OnStart is started in the same pass.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Component* component = order_[i];
        if (component != nullptr && component->active_ && !component->started_) {
            // Set before the call, so an OnStart that raises an error is not run again.
            component->started_ = true;
            GuardCallIn(*component, "OnStart", [component] { component->OnStart(); });
        }
    }
}

void World::PhysicsStep(float dt) {
    NS_PROFILE_SCOPE("world.fixed_step");
    StartPending();
    ForEachActive("OnPhysicsStep", [dt](Component& c) { c.OnPhysicsStep(dt); });
    // A report may add or remove a simulation: the pass walks a copy, kept between steps so that a
    // steady step allocates nothing.
    simulationsPass_ = simulations_;
    for (Simulation* simulation : simulationsPass_) {
        simulation->Step(dt);
    }
    // Reports go out only after every simulation has stepped, so a report's call-in never runs
    // between two steps of the same pass.
    for (Simulation* simulation : simulationsPass_) {
        simulation->DispatchReports();
    }
}

void World::RunFrame(int fixedSteps) {
    StartPending();
    for (int step = 0; step < fixedSteps; ++step) {
        PhysicsStep(times_.fixedDelta);
    }
    const float dt = times_.delta;
    StartPending();
    {
        NS_PROFILE_SCOPE("world.on_frame");
        ForEachActive("OnFrame", [dt](Component& c) { c.OnFrame(dt); });
    }
    StartPending();
    {
        NS_PROFILE_SCOPE("world.on_late_frame");
        ForEachActive("OnLateFrame", [dt](Component& c) { c.OnLateFrame(dt); });
    }
    NS_PROFILE_SCOPE("world.destroy");
    FlushDestroyed();
    Compact();
}

void World::DispatchFocusChange(bool focused) {
    ForEachActive("OnFocusChange", [focused](Component& c) { c.OnFocusChange(focused); });
}

}  // namespace engine
