/*
 * Compares, once a frame, each set's plug and the shared power with what was last shown, swaps the
 * material of the screens that differ and sets the hiss from the number lit. OnCreate has to run
 * first: it checks that sets and screens pair up, and sizes the per-set lists that OnLateFrame and
 * Show index.
 */
#include "game/world/TvStatic.h"

#include <string>

#include "engine/audio/SoundEmitter.h"
#include "engine/content/ContentError.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "game/world/TVWithWire.h"

namespace game {

TvStatic::TvStatic() = default;
TvStatic::~TvStatic() = default;

void TvStatic::DescribeFields(engine::FieldVisitor& fields) {
    fields("tvs", tvs);
    fields("screens", screens);
    fields("power", power);
    fields("staticScreen", staticScreen);
    fields("hiss", hiss);
}

void TvStatic::ListRenderResources(List& list) const {
    if (!staticScreen.empty()) {
        list.Add(engine::RenderResourceKind::Material, "staticScreen", staticScreen);
    }
}

void TvStatic::OnCreate() {
    const engine::Node& node = GetNode();
    const std::string file = "scenes/" + node.GetSceneName() + ".json";
    const std::string place = node.GetPath() + "/TvStatic/";
    if (tvs.size() != screens.size()) {
        throw engine::ContentError(file, place + "screens", "one screen for each of the tvs");
    }
    for (std::size_t i = 0; i < tvs.size(); ++i) {
        if (!tvs[i]) {
            throw engine::ContentError(file, place + "tvs/" + std::to_string(i), "not a TV with a wire");
        }
    }
    if (engine::Renderer* renderer = engine::FindRenderer(*this);
        renderer != nullptr && !staticScreen.empty()) {
        staticMaterial_ =
            renderer->GetResources().GetMaterial(staticScreen, {engine::DescribeUser(*this), "staticScreen"});
    }
    // One entry for each set: Show and OnLateFrame index these lists without checking their size.
    darkMaterials_.assign(tvs.size(), nullptr);
    shown_.assign(tvs.size(), false);
    if (hiss) {
        // The level OnLateFrame scales from, so repeated changes do not build on one another.
        hissVolume_ = hiss->volume;
    }
}

void TvStatic::OnDeactivate() {
    if (hiss) {
        hiss->Stop();
    }
}

bool TvStatic::HasPower() const {
    for (const engine::NodeRef& source : power) {
        if (source && source->IsActiveInHierarchy()) {
            return true;
        }
    }
    return false;
}

bool TvStatic::IsLit(const TVWithWire& tv) const {
    return tv.IsPluggedIn() && HasPower();
}

void TvStatic::OnLateFrame(float /*dt*/) {
    const bool powered = HasPower();
    int lit = 0;
    for (std::size_t i = 0; i < tvs.size(); ++i) {
        const bool on = powered && tvs[i] && tvs[i]->IsPluggedIn();
        lit += on ? 1 : 0;
        if (on != shown_[i]) {
            Show(i, on);
        }
    }
    // If one set goes dark in the frame another lights up, the count is the same and the hiss is
    // left alone.
    if (lit == lit_ || !hiss) {
        lit_ = lit;
        return;
    }
    lit_ = lit;
    if (lit == 0) {
        hiss->Stop();
        return;
    }
    // Each lit set adds its hiss: the stand's full volume with all of them on.
    hiss->SetVolume(hissVolume_ * static_cast<float>(lit) / static_cast<float>(tvs.size()));
    // Going from one to two of four sets lit raises the volume from a quarter to a half while the
    // sound plays on, not restarted.
    if (!hiss->IsPlaying()) {
        hiss->Play();
    }
}

void TvStatic::Show(std::size_t index, bool lit) {
    // Recorded even if there is nothing to swap; otherwise OnLateFrame would call again every
    // frame.
    shown_[index] = lit;
    engine::MeshRenderer* screen = screens[index].get();
    if (screen == nullptr || !staticMaterial_) {
        return;
    }
    if (lit) {
        // Taken anew each time the set lights up, so going dark restores what the screen wore just
        // before.
        darkMaterials_[index] = screen->GetSharedMaterial();
        screen->SetSharedMaterial(staticMaterial_);
    } else if (darkMaterials_[index]) {
        screen->SetSharedMaterial(darkMaterials_[index]);
    }
}

}  // namespace game
