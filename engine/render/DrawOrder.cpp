/*
 * Supplies two comparisons that can serve a sort, one for cameras and one for draws. Each tests
 * one key at a time and moves on only when the two sides are equal, so nothing comes before
 * itself.
 */
#include "engine/render/DrawOrder.h"

#include "engine/render/Camera.h"

namespace engine {

bool CameraDrawsBefore(const Camera& a, const Camera& b) {
    const bool aOffscreen = a.GetTargetTexture() != nullptr;
    const bool bOffscreen = b.GetTargetTexture() != nullptr;
    if (aOffscreen != bOffscreen) {
        return aOffscreen;
    }
    if (a.depth != b.depth) {
        return a.depth < b.depth;
    }
    return a.GetCreationIndex() < b.GetCreationIndex();
}

bool DrawsBefore(const Renderer::PreparedDraw& a, const Renderer::PreparedDraw& b) {
    if (a.queue != b.queue) {
        return a.queue < b.queue;
    }
    if (IsOpaqueQueue(a.queue)) {
        if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
    } else {
        // Sorting order outranks distance here: order 2 at distance 80 is drawn after order 1 at
        // distance 50.
        if (a.request->sortingOrder != b.request->sortingOrder) {
            return a.request->sortingOrder < b.request->sortingOrder;
        }
        if (a.distance != b.distance) {
            return a.distance > b.distance;
        }
    }
    return a.order < b.order;
}

}  // namespace engine
