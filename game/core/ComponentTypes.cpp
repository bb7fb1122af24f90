#include "game/core/ComponentTypes.h"

#include "engine/audio/SoundEmitter.h"
#include "engine/content/ComponentRegistry.h"
#include "game/core/Data.h"
#include "game/core/DroppedItems.h"
#include "game/core/Game.h"
#include "game/core/GameElements.h"
#include "game/core/Language.h"
#include "game/core/Lights.h"
#include "game/core/ShouldBeTranslated.h"
#include "game/core/Sounds.h"
#include "game/cutscenes/Storyboard.h"
#include "game/minigames/Minigames.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/rendering/Postprocessing.h"
#include "game/tasks/PickupItemTask.h"
#include "game/tasks/Tasks.h"
#include "game/ui/MainMenuCamera.h"
#include "game/ui/Subtitles.h"
#include "game/ui/TaskWindow.h"
#include "game/ui/UI.h"
#include "game/world/DroppedItem.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Register<engine::SoundEmitter>("SoundEmitter");

    registry.Register<Data>("Data");
    registry.Register<DroppedItems>("DroppedItems");
    registry.Register<Game>("Game");
    registry.Register<GameElements>("GameElements");
    registry.Register<Language>("Language");
    registry.Register<Lights>("Lights");
    registry.Register<ShouldBeTranslated>("ShouldBeTranslated");
    registry.Register<Sounds>("Sounds");

    registry.Register<Storyboard>("Storyboard");
    registry.Register<Minigames>("Minigames");
    registry.Register<Monster>("Monster");
    registry.Register<PatrolPath>("PatrolPath");
    registry.Register<Inventory>("Inventory");
    registry.Register<Player>("Player");
    registry.Register<Postprocessing>("Postprocessing");
    registry.Register<PickupItemTask>("PickupItemTask");
    registry.Register<Tasks>("Tasks");
    registry.Register<MainMenuCamera>("MainMenuCamera");
    registry.Register<Subtitles>("Subtitles");
    registry.Register<TaskWindow>("TaskWindow");
    registry.Register<UI>("UI");
    registry.Register<DroppedItem>("DroppedItem");
}

}  // namespace game
