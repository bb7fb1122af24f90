#ifndef GAME_WORLD_TVSTATIC_H
#define GAME_WORLD_TVSTATIC_H

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/RenderResourceNames.h"

namespace engine {
class Material;
class MeshRenderer;
class SoundEmitter;
}  // namespace engine

namespace game {

class TVWithWire;

// The store's TVs showing static: a set shows it while it is plugged in and the building has power (the
// grid before it gives way, or the generator once it runs); otherwise its screen is dark. The hiss of the
// emitter on this node follows what the screens show: silent while none is lit, louder with each set lit.
//
// Content fields: "tvs" (the sets), "screens" (their screens' renderers, in the same order), "power" (the
// nodes whose being active means there is power: any one is enough), "staticScreen" (the material of a
// screen showing static), "hiss" (the SoundEmitter, not played on activation).
class TvStatic final : public engine::Component, public engine::RenderResourceNames {
public:
    TvStatic();
    ~TvStatic() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void ListRenderResources(List& list) const override;
    // Refuses lists of sets and screens that do not pair up.
    void OnCreate() override;
    void OnDeactivate() override;
    // Looks at the sets and the power, and shows and sounds what changed.
    void OnLateFrame(float dt) override;

    // How many sets show static now.
    int LitCount() const { return lit_; }
    bool HasPower() const;
    // A set shows static: plugged in, with power.
    bool IsLit(const TVWithWire& tv) const;

    std::vector<engine::ComponentRef<TVWithWire>> tvs;
    std::vector<engine::ComponentRef<engine::MeshRenderer>> screens;
    std::vector<engine::NodeRef> power;
    std::string staticScreen;
    engine::ComponentRef<engine::SoundEmitter> hiss;

private:
    void Show(std::size_t index, bool lit);

    std::shared_ptr<engine::Material> staticMaterial_;
    std::vector<std::shared_ptr<engine::Material>> darkMaterials_;
    std::vector<bool> shown_;
    float hissVolume_ = 0.0F;
    int lit_ = 0;
};

}  // namespace game

#endif
