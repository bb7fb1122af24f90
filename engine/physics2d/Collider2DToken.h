#ifndef ENGINE_PHYSICS2D_COLLIDER2DTOKEN_H
#define ENGINE_PHYSICS2D_COLLIDER2DTOKEN_H

#include <memory>

namespace engine {

class Node;

// What a queued 2D report knows of one side: it outlives the collider, and says whether the collider is
// still there and in its world when the report's turn comes.
struct Collider2DToken : std::enable_shared_from_this<Collider2DToken> {
    Node* node = nullptr;
    bool alive = true;
    bool inWorld = false;
};

}  // namespace engine

#endif
