#ifndef GAME_CORE_LIGHTS_H
#define GAME_CORE_LIGHTS_H

#include "engine/scene/Component.h"
#include "game/base/Singleton.h"

namespace game {

// The three light groups of the building, switched by the story.
class Lights final : public engine::Component, public Singleton<Lights> {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;
    // The instance is set before the first frame, not at creation.
    void OnStart() override { RegisterInstance(); }

    // Deactivates the store, office and generator lights.
    void TurnOff();
    // Activates all three.
    void TurnOn();
    void SwitchOffice(bool enable) { Switch(officeLight, enable); }
    void SwitchStore(bool enable) { Switch(storeLight, enable); }
    void SwitchGenerator(bool enable) { Switch(generatorLight, enable); }

    engine::NodeRef storeLight;
    engine::NodeRef officeLight;
    engine::NodeRef generatorLight;

private:
    static void Switch(const engine::NodeRef& group, bool enable);
};

}  // namespace game

#endif
