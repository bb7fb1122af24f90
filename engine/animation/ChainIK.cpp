/*
 * Bends a chain by solving for joint positions in world space and then turning each joint to match
 * them. TakeChain stores the nodes and their local rotations once, at the start; every late frame
 * Solve puts those rotations back, reads the positions, lets Reach move them and turns the joints
 * from the root down. Starting from the stored pose keeps turns from piling up over frames, but it
 * also overwrites rotations that anything else gave these joints. The stored node pointers are
 * raw, so the nodes must live as long as solving goes on.
 */
#include "engine/animation/ChainIK.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

constexpr float kReached = 1e-4F;

// The turn that takes direction `from` onto direction `to` (both any length above zero).
glm::quat TurnBetween(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 a = glm::normalize(from);
    const glm::vec3 b = glm::normalize(to);
    const float cosine = glm::dot(a, b);
    // For nearly opposite directions the cross product vanishes and the division below would be by
    // almost zero. Any axis at right angles to `a` serves for a half turn; X is tried first, and Y
    // when `a` lies along X.
    if (cosine < -0.9999F) {
        glm::vec3 axis = glm::cross(glm::vec3(1.0F, 0.0F, 0.0F), a);
        if (glm::dot(axis, axis) < 1e-6F) {
            axis = glm::cross(glm::vec3(0.0F, 1.0F, 0.0F), a);
        }
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 axis = glm::cross(a, b);
    // Builds the half-angle quaternion without trigonometry. For a quarter turn the cosine is 0,
    // `twice` is about 1.414, and both w and the length of the axis part come to about 0.707.
    const float twice = std::sqrt((1.0F + cosine) * 2.0F);
    return glm::normalize(glm::quat(twice * 0.5F, axis.x / twice, axis.y / twice, axis.z / twice));
}

// FABRIK: joint positions with the first one fixed, the bone lengths kept and the last one as near the
// goal as they reach.
std::vector<glm::vec3> Reach(std::vector<glm::vec3> joints, const glm::vec3& goal, int iterations) {
    std::vector<float> lengths;
    float total = 0.0F;
    for (std::size_t i = 0; i + 1 < joints.size(); ++i) {
        lengths.push_back(glm::distance(joints[i], joints[i + 1]));
        total += lengths.back();
    }
    const glm::vec3 base = joints.front();
    // A goal out of reach needs no passes: the chain is laid straight towards it. Two bones of
    // length 1 and a goal 3 away put the joints at 1 and 2.
    if (glm::distance(base, goal) >= total) {
        const glm::vec3 direction = glm::normalize(goal - base);
        for (std::size_t i = 0; i + 1 < joints.size(); ++i) {
            joints[i + 1] = joints[i] + direction * lengths[i];
        }
        return joints;
    }
    for (int pass = 0; pass < iterations && glm::distance(joints.back(), goal) > kReached; ++pass) {
        // Backward half: the tip is put on the goal and each joint above is drawn to its bone's
        // length from the one below, which pulls the first joint off its place.
        joints.back() = goal;
        for (std::size_t i = joints.size() - 1; i-- > 0;) {
            joints[i] = joints[i + 1] + glm::normalize(joints[i] - joints[i + 1]) * lengths[i];
        }
        // Forward half: the first joint goes back and the lengths are restored downwards, which
        // may move the tip off the goal again, hence the repeated passes.
        joints.front() = base;
        for (std::size_t i = 0; i + 1 < joints.size(); ++i) {
            joints[i + 1] = joints[i] + glm::normalize(joints[i + 1] - joints[i]) * lengths[i];
        }
    }
    return joints;
}

}  // namespace

void ChainIK::DescribeFields(FieldVisitor& fields) {
    fields("root", root);
    fields("tip", tip);
    fields("target", target);
    fields("weight", weight_);
    fields("iterations", iterations_);
}

void ChainIK::OnStart() {
    TakeChain();
}

void ChainIK::OnLateFrame(float dt) {
    (void)dt;
    Solve();
}

void ChainIK::SetWeight(float weight) {
    weight_ = std::clamp(weight, 0.0F, 1.0F);
}

bool ChainIK::TakeChain() {
    chain_.clear();
    restRotations_.clear();
    if (!root || !tip) {
        return false;
    }
    // Walks up from the tip, since each node has just one parent, then reverses the list to have
    // the root first.
    for (Node* node = tip.get(); node != nullptr; node = node->GetParent()) {
        chain_.push_back(node);
        if (node == root.get()) {
            std::reverse(chain_.begin(), chain_.end());
            for (const Node* joint : chain_) {
                restRotations_.push_back(joint->GetLocalRotation());
            }
            return true;
        }
    }
    NS_LOG_WARN("chain IK on '", GetNode().GetName(), "': '", tip->GetName(), "' is not below '",
                root->GetName(), "'; it does nothing");
    chain_.clear();
    return false;
}

void ChainIK::Solve() {
    if (chain_.size() < 2 || !target) {
        return;
    }
    // Must come before the positions are read, and before the weight test, so that a weight of 0
    // shows the starting pose and not the last solution.
    for (std::size_t i = 0; i < chain_.size(); ++i) {
        chain_[i]->SetLocalRotation(restRotations_[i]);
    }
    if (weight_ <= 0.0F) {
        return;
    }
    std::vector<glm::vec3> joints;
    for (const Node* joint : chain_) {
        joints.push_back(joint->GetWorldPosition());
    }
    const std::vector<glm::vec3> reached = Reach(joints, target->GetWorldPosition(), iterations_);
    // From the root down, turn each joint so that its bone points where the solution says; the joints
    // below move with it.
    for (std::size_t i = 0; i + 1 < chain_.size(); ++i) {
        // Measured afresh for each joint, because the turns already made above have moved this
        // bone.
        const glm::vec3 now = chain_[i + 1]->GetWorldPosition() - chain_[i]->GetWorldPosition();
        const glm::vec3 wanted = reached[i + 1] - reached[i];
        // A bone without length has no direction to normalize.
        if (glm::dot(now, now) < 1e-12F || glm::dot(wanted, wanted) < 1e-12F) {
            continue;
        }
        // The weight scales the turn, not the goal: at 0.5, a needed turn of 80 degrees becomes
        // 40.
        const glm::quat turn =
            glm::slerp(glm::quat(1.0F, 0.0F, 0.0F, 0.0F), TurnBetween(now, wanted), weight_);
        // The turn is in world space, so it multiplies from the left.
        chain_[i]->SetWorldRotation(turn * chain_[i]->GetWorldRotation());
    }
}

}  // namespace engine
