#ifndef ENGINE_PHYSICS2D_COLLIDER2D_H
#define ENGINE_PHYSICS2D_COLLIDER2D_H

#include <glm/glm.hpp>
#include <memory>

#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld2D;
struct Collider2DToken;

// What a 2D collider is made of, in the node's own units on its x-y plane.
struct Collider2DShape {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    glm::vec2 size{1.0F};  // box: full width and height
    float radius = 0.5F;   // circle
};

// A 2D collision shape on a node below a PhysicsWorld2D. It belongs to the nearest RigidBody2D at or
// above its node (up to the world's node) and moves with it; without one it stands still where its node
// is (a wall, a goal strip). It is in its world while it is active and enabled and the world runs.
//  - Solid: bodies bounce off it; a solid contact that begins reports OnContactBegin2D.
//  - Trigger (isTrigger): no response; OnTriggerEnter2D, OnTriggerStay2D (each later step) and
//    OnTriggerExit2D, to both sides.
// Reports name the other side's node, whose tag tells what it is. Box2D reports only pairs where at
// least one side is a dynamic body.
class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;
    Collider2D(const Collider2D&) = delete;
    Collider2D& operator=(const Collider2D&) = delete;
    // Content fields: "offset" (vec2), "isTrigger" (bool).
    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    void OnDeactivate() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const glm::vec2& GetOffset() const { return offset_; }
    void SetOffset(const glm::vec2& offset);
    virtual Collider2DShape GetShape() const = 0;
    // Whether the collider is in a running 2D world now.
    bool IsInWorld() const { return world_ != nullptr; }
    const std::shared_ptr<Collider2DToken>& GetToken() const { return token_; }

protected:
    // Builds the collider again after its shape changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld2D;

    glm::vec2 offset_{0.0F};
    bool isTrigger_ = false;
    PhysicsWorld2D* world_ = nullptr;
    std::shared_ptr<Collider2DToken> token_;
};

class BoxCollider2D final : public Collider2D {
public:
    // Content fields: those of Collider2D and "size" (vec2, 1 by 1).
    void DescribeFields(FieldVisitor& fields) override;
    Collider2DShape GetShape() const override;
    void SetSize(const glm::vec2& size);

private:
    glm::vec2 size_{1.0F};
};

class CircleCollider2D final : public Collider2D {
public:
    // Content fields: those of Collider2D and "radius" (0.5).
    void DescribeFields(FieldVisitor& fields) override;
    Collider2DShape GetShape() const override;
    void SetRadius(float radius);

private:
    float radius_ = 0.5F;
};

}  // namespace engine

#endif
