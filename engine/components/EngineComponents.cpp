/*
 * Ties the type names that content may use to the engine's own component classes. Each call stores
 * a factory that makes a default component of one class. When the content loader meets a component
 * entry, it passes the entry's "type" string to ComponentRegistry::Create and fills the new
 * component's fields from the rest of the entry. Registration therefore has to come before content
 * that uses these components is read, or the loader refuses the name as unknown.
 */
#include "engine/components/EngineComponents.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ChainIK.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/animation/Timeline.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundEmitter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/input/InputActions.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {

// Register assigns into a map by name, so a second registration of a name replaces the first
// without an error, and running the function twice on one registry leaves the same names. The
// order of the calls has no effect, since the map keeps its names sorted.
void RegisterEngineComponents(ComponentRegistry& registry) {
    // The template argument must derive from Component and have a default constructor, because the
    // factory calls std::make_unique with no arguments. The string is what content has to spell,
    // case included: "soundEmitter" would not be found.
    registry.Register<SoundEmitter>("SoundEmitter");
    registry.Register<AudioListener>("AudioListener");
    registry.Register<InputActions>("InputActions");
    registry.Register<Button>("Button");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<UiImage>("UiImage");
    registry.Register<RectMask>("RectMask");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Slider>("Slider");
    registry.Register<Text>("Text");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<RigidBody>("RigidBody");
    registry.Register<Animator>("Animator");
    registry.Register<ChainIK>("ChainIK");
    registry.Register<ClipPlayer>("ClipPlayer");
    registry.Register<Timeline>("Timeline");
    registry.Register<NavAgent>("NavAgent");
    registry.Register<NavObstacle>("NavObstacle");
    registry.Register<PhysicsWorld2D>("PhysicsWorld2D");
    registry.Register<RigidBody2D>("RigidBody2D");
    registry.Register<BoxCollider2D>("BoxCollider2D");
    registry.Register<CircleCollider2D>("CircleCollider2D");
    registry.Register<CharacterCapsule>("CharacterCapsule");
    registry.Register<Camera>("Camera");
    registry.Register<CameraRig>("CameraRig");
    registry.Register<Light>("Light");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Outline>("Outline");
    registry.Register<ParticleEffect>("ParticleEffect");
    registry.Register<RenderSettings>("RenderSettings");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<TextMesh>("TextMesh");
}

}  // namespace engine
