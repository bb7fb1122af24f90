#ifndef ENGINE_SCENE_COMPONENT_H
#define ENGINE_SCENE_COMPONENT_H

#include <cstddef>

#include "engine/scene/Fields.h"

namespace engine {

class Node;
class World;

// What a trigger or contact report tells about the other side.
struct ContactInfo {
    Node* other = nullptr;
};

// Behaviour attached to one node. The world calls the call-ins below; see World.h for their order.
//  - OnCreate: once, when the node is first active in the hierarchy.
//  - OnStart: once, before the component's first frame (or physics step).
//  - OnActivate / OnDeactivate: whenever the component becomes active-and-enabled or stops being so.
//  - OnFrame / OnLateFrame: every frame while active, with the scaled (game) frame time.
//  - OnPhysicsStep: every fixed step of 0.02 s while active.
//  - trigger and contact reports: after the physics step that found them (3D), or after the step of
//    the 2D world they belong to (the 2D call-ins).
//  - OnFocusChange: the application gained or lost focus.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Node& GetNode() const { return *node_; }
    // False until the component is added to a node.
    bool HasNode() const { return node_ != nullptr; }
    World& GetWorld() const;

    bool IsEnabled() const { return enabled_; }
    // Switches this component alone on or off; call-ins follow the change.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // The component's place in the world's creation order: one made later has a greater index.
    std::size_t GetCreationIndex() const { return orderIndex_; }

    // Fields that content may set, by their code names. The default has none.
    virtual void DescribeFields(FieldVisitor& fields) { (void)fields; }

    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnFrame(float dt) { (void)dt; }
    virtual void OnLateFrame(float dt) { (void)dt; }
    virtual void OnPhysicsStep(float dt) { (void)dt; }
    virtual void OnTriggerEnter(const ContactInfo& contact) { (void)contact; }
    virtual void OnTriggerStay(const ContactInfo& contact) { (void)contact; }
    virtual void OnTriggerExit(const ContactInfo& contact) { (void)contact; }
    virtual void OnContactBegin(const ContactInfo& contact) { (void)contact; }
    virtual void OnTriggerEnter2D(const ContactInfo& contact) { (void)contact; }
    virtual void OnTriggerStay2D(const ContactInfo& contact) { (void)contact; }
    virtual void OnTriggerExit2D(const ContactInfo& contact) { (void)contact; }
    virtual void OnContactBegin2D(const ContactInfo& contact) { (void)contact; }
    virtual void OnFocusChange(bool focused) { (void)focused; }

private:
    friend class Node;
    friend class World;

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool active_ = false;         // the last activity reported through OnActivate / OnDeactivate
    std::size_t orderIndex_ = 0;  // place in the world's creation order
};

}  // namespace engine

#endif
