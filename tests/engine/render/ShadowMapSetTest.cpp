// When a lamp's shadow map is drawn again: only when the lamp or what casts into its view changed.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/render/ShadowMapSet.h"

namespace {

using engine::LightData;
using engine::LightType;
using engine::ShadowCaster;
using engine::ShadowMapSet;

// A ceiling lamp 2.8 above the floor and three casters: a shelf under it, a box beside it on the floor
// and a crate far behind a wall, out of its reach.
struct Room {
    std::vector<LightData> lights;
    // Runs parallel to lights: entry i is the owner of light i. Owners are told apart by address,
    // so each light needs an object of its own that outlives the planning.
    std::vector<const void*> owners;
    std::vector<ShadowCaster> casters;
    int size = 256;
};

// The addresses of these constants identify the lamp and the casters. The values serve a second
// purpose: a caster's value less one is its index in Room::casters, so the list in MakeRoom must
// keep this order.
const int kLamp = 0;
const int kShelf = 1;
const int kBox = 2;
const int kCrate = 3;

Room MakeRoom() {
    Room room;
    LightData lamp;
    lamp.position = {0, 2.8F, 0};
    lamp.range = 8;
    lamp.color = {5, 5, 5};
    lamp.shadows = true;
    room.lights = {lamp};
    room.owners = {&kLamp};
    room.casters = {
        {&kShelf, true, {0, 1, 0}, 1.0F, 0},
        {&kBox, true, {2, 0.3F, 1}, 0.4F, 0},
        {&kCrate, true, {30, 0.5F, 0}, 0.5F, 0},
    };
    return room;
}

// Plans one frame and tells whether the first light's map must be drawn. False can also mean that
// the light has no map at all, so a test that needs the difference asks MapOf itself.
bool Dirty(ShadowMapSet& set, const Room& room) {
    set.Plan(room.lights, room.owners, room.casters, room.size);
    const ShadowMapSet::Map* map = set.MapOf(0);
    return map != nullptr && map->dirty;
}

struct ChangeCase {
    const char* name;
    std::function<void(Room&)> change;
    bool redrawn;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class ShadowMapRedraw : public testing::TestWithParam<ChangeCase> {};

TEST_P(ShadowMapRedraw, OnlyWhenItsViewChanged) {
    ShadowMapSet set;
    Room room = MakeRoom();
    ASSERT_TRUE(Dirty(set, room)) << "a new map is drawn";
    // The renderer gives it its texture once it is drawn.
    set.GetMaps()[0].depth =
        std::make_shared<engine::RenderTexture>("map", engine::RenderTextureDescriptor{});
    ASSERT_FALSE(Dirty(set, room)) << "nothing changed";
    GetParam().change(room);
    // The change is planned once here and must be used up by it; the next line plans the same room
    // again and expects a clean map.
    EXPECT_EQ(Dirty(set, room), GetParam().redrawn);
    EXPECT_FALSE(Dirty(set, room)) << "drawn once for one change";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ShadowMapRedraw,
    testing::Values(
        ChangeCase{"NothingMoved", [](Room&) {}, false},
        ChangeCase{"TheLampFlickers",
                   [](Room& r) {
                       // Colour does not alter what the lamp sees, so a flickering lamp keeps its
                       // map.
                       r.lights[0].color = {1, 1, 1};
                   },
                   false},
        ChangeCase{"TheLampMoved", [](Room& r) { r.lights[0].position.x += 0.1F; }, true},
        ChangeCase{"TheLampReachesFurther", [](Room& r) { r.lights[0].range = 9; }, true},
        ChangeCase{"ACasterInViewMovedAndSettled", [](Room& r) { r.casters[kShelf - 1].lastMove = 40; },
                   true},
        ChangeCase{"ACasterInViewStartsMoving", [](Room& r) { r.casters[kBox - 1].casts = false; }, true},
        ChangeCase{"ACasterOutOfViewMoved", [](Room& r) { r.casters[kCrate - 1].lastMove = 40; }, false},
        ChangeCase{"ACasterCameIntoView",
                   [](Room& r) {
                       // Static, because its address is kept in the room after the lambda has
                       // returned.
                       static const int kNew = 0;
                       r.casters.push_back({&kNew, true, {-1, 0.5F, -1}, 0.5F, 0});
                   },
                   true},
        ChangeCase{"TheMapsAreFiner", [](Room& r) { r.size = 512; }, true},
        ChangeCase{"AnotherLampWithoutShadowsJoins",
                   [](Room& r) {
                       static const int kOther = 0;
                       // A copy of the lamp that differs only in asking for no shadows. It goes to
                       // the end, so index 0 remains the first lamp, and its owner is added as
                       // well to keep the two lists parallel.
                       LightData other = r.lights[0];
                       other.shadows = false;
                       r.lights.push_back(other);
                       r.owners.push_back(&kOther);
                   },
                   false}),
    [](const testing::TestParamInfo<ChangeCase>& param) { return std::string(param.param.name); });

TEST(ShadowMapSet, ALampSwitchedOffAndOnAgainKeepsItsMap) {
    ShadowMapSet set;
    Room room = MakeRoom();
    ASSERT_TRUE(Dirty(set, room));
    set.GetMaps()[0].depth =
        std::make_shared<engine::RenderTexture>("map", engine::RenderTextureDescriptor{});
    // The lights are removed from a copy, so the original room can be planned again unchanged
    // afterwards.
    Room dark = room;
    dark.lights.clear();
    dark.owners.clear();
    set.Plan(dark.lights, dark.owners, dark.casters, dark.size);
    EXPECT_EQ(set.MapOf(0), nullptr);
    // The light had no map while it was off, yet its owner's address finds the old one again, and
    // that needs no new drawing.
    EXPECT_FALSE(Dirty(set, room));
}

TEST(ShadowMapSet, OnlyPointAndSpotLightsThatAskForShadowsHaveMaps) {
    ShadowMapSet set;
    Room room = MakeRoom();
    LightData plain = room.lights[0];
    plain.shadows = false;
    LightData sun = room.lights[0];
    // The sun asks for shadows too, so it is its type alone that denies it a map.
    sun.type = LightType::Directional;
    LightData spot = room.lights[0];
    spot.type = LightType::Spot;
    spot.direction = {0, -1, 0};
    room.lights = {plain, sun, spot};
    // Three objects with equal values, since only their addresses matter as owners.
    const int a = 0;
    const int b = 0;
    const int c = 0;
    room.owners = {&a, &b, &c};
    set.Plan(room.lights, room.owners, room.casters, room.size);
    EXPECT_EQ(set.MapOf(0), nullptr);
    EXPECT_EQ(set.MapOf(1), nullptr);
    ASSERT_NE(set.MapOf(2), nullptr);
    EXPECT_TRUE(set.MapOf(2)->Sees(room.casters[0])) << "the shelf under the spot light";
    // The crate is 30 away, well beyond the range of 8.
    EXPECT_FALSE(set.MapOf(2)->Sees(room.casters[2])) << "the crate far away";
}

TEST(ShadowMapSet, APointLampSeesWhatIsBelowItNotAbove) {
    ShadowMapSet set;
    Room room = MakeRoom();
    set.Plan(room.lights, room.owners, room.casters, room.size);
    const ShadowMapSet::Map* map = set.MapOf(0);
    ASSERT_NE(map, nullptr);
    // The probe is kept tiny, so the answer depends on the point and not on how far the caster
    // extends.
    const auto at = [](glm::vec3 point) { return ShadowCaster{&kBox, true, point, 0.05F, 0}; };
    EXPECT_TRUE(map->Sees(at({0, 0, 0})));
    // About 6.4 from the lamp, far to the side but within the range of 8.
    EXPECT_TRUE(map->Sees(at({5, 0.2F, 3})));
    EXPECT_FALSE(map->Sees(at({0, 3.4F, 0}))) << "the ceiling above it";
    // Only 0.1 above the lamp at 2.8, and the probe's 0.05 does not reach down to its height.
    EXPECT_FALSE(map->Sees(at({1, 2.9F, 0})));
}

TEST(ShadowMotion, WhatMovesCastsAgainHalfASecondAfterItStopped) {
    engine::ShadowMotion motion;
    const glm::mat4 here(1.0F);
    const glm::mat4 there = glm::translate(here, glm::vec3(0.1F, 0, 0));
    motion.Track(there, 0.0F, 1);
    EXPECT_FALSE(motion.IsMoving(0.0F)) << "what is seen for the first time stands";
    motion.Track(there, 0.1F, 2);
    EXPECT_FALSE(motion.IsMoving(0.1F));
    // The matrix changes here, at 0.2 seconds in frame 3. At 0.6 only 0.4 seconds have passed and
    // it still counts as moving; at 0.7 the half second is over. lastMove stays at the frame of
    // the change, not of the settling.
    motion.Track(here, 0.2F, 3);
    EXPECT_TRUE(motion.IsMoving(0.2F));
    EXPECT_EQ(motion.lastMove, 3U);
    motion.Track(here, 0.6F, 4);
    EXPECT_TRUE(motion.IsMoving(0.6F));
    motion.Track(here, 0.7F, 5);
    EXPECT_FALSE(motion.IsMoving(0.7F));
    EXPECT_EQ(motion.lastMove, 3U) << "settled where it stopped";
}

}  // namespace
