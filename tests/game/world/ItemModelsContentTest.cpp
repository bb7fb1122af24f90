// Every item looks the same on the floor, in the templates that drop it and in the player's hands: the
// meshes under a dropped item's model are the meshes of the hand model of its id, so a model changed
// in one place and not the other shows here rather than as a can that turns into a box when picked up.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

const std::filesystem::path kContent = std::filesystem::path(NS_SOURCE_DIR) / "content";

Json Read(const std::filesystem::path& file) {
    return Json::parse(std::ifstream(file));
}

// The array under `key`, or an empty one; a reference into `node` (json's value() would copy it).
const Json& ListOf(const Json& node, const char* key) {
    static const Json kNone = Json::array();
    auto found = node.find(key);
    return found == node.end() ? kNone : *found;
}

// Each mesh renderer at or below `node`, as "mesh with materials".
void CollectLooks(const Json& node, std::vector<std::string>& out) {
    for (const Json& component : ListOf(node, "components")) {
        if (component.value("type", "") == "MeshRenderer") {
            out.push_back(component.value("mesh", "box") + " with " +
                          component.value("materials", Json::array()).dump());
        }
    }
    for (const Json& child : ListOf(node, "children")) {
        CollectLooks(child, out);
    }
}

std::vector<std::string> LooksOf(const Json& node) {
    std::vector<std::string> looks;
    CollectLooks(node, looks);
    std::sort(looks.begin(), looks.end());
    return looks;
}

const Json* Child(const Json& node, const std::string& name) {
    for (const Json& child : ListOf(node, "children")) {
        if (child.value("name", "") == name) {
            return &child;
        }
    }
    return nullptr;
}

const Json* Find(const Json& node, const std::string& name) {
    if (node.value("name", "") == name) {
        return &node;
    }
    for (const Json& child : ListOf(node, "children")) {
        if (const Json* found = Find(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The hand models by item id, from the Hands component's list.
std::vector<const Json*> HandModels(const Json& player) {
    const Json* hands = Find(player, "Hands");
    std::vector<const Json*> models;
    for (const Json& component : hands->at("components")) {
        if (component.value("type", "") != "Hands") {
            continue;
        }
        const Json* anchor = Find(player, "Anchor");
        for (const Json& path : component.at("allItems")) {
            const std::string text = path.get<std::string>();
            models.push_back(Child(*anchor, text.substr(text.rfind('/') + 1)));
        }
    }
    return models;
}

struct Dropped {
    std::string where;
    int itemId;
    const Json* model;
};

void CollectDropped(const Json& node, const std::string& where, std::vector<Dropped>& out) {
    for (const Json& component : ListOf(node, "components")) {
        const std::string type = component.value("type", "");
        if (type == "DroppedItem" || type == "DroppedItemWithText") {
            out.push_back({where + "/" + node.value("name", ""), component.at("itemId").get<int>(),
                           Child(node, "Model")});
        }
    }
    for (const Json& child : ListOf(node, "children")) {
        CollectDropped(child, where + "/" + node.value("name", ""), out);
    }
}

TEST(ItemModels, EveryDroppedItemLooksLikeItsHandModel) {
    const Json player = Read(kContent / "templates" / "Player.json");
    const std::vector<const Json*> hands = HandModels(player);
    ASSERT_FALSE(hands.empty());
    std::vector<Dropped> dropped;
    const Json scene = Read(kContent / "scenes" / "Graybox2.json");
    for (const Json& root : scene.at("nodes")) {
        CollectDropped(root, "scenes/Graybox2.json", dropped);
    }
    std::deque<Json> templates;  // stable: the list keeps pointers into them
    for (const auto& entry : std::filesystem::directory_iterator(kContent / "templates" / "items")) {
        templates.push_back(Read(entry.path()));
        CollectDropped(templates.back(), "templates/items", dropped);
    }
    std::vector<bool> seen(hands.size(), false);
    for (const Dropped& item : dropped) {
        ASSERT_GE(item.itemId, 0) << item.where;
        ASSERT_LT(static_cast<std::size_t>(item.itemId), hands.size()) << item.where;
        ASSERT_NE(item.model, nullptr) << item.where << " has no Model";
        ASSERT_NE(hands[static_cast<std::size_t>(item.itemId)], nullptr)
            << "no hand model for " << item.where;
        EXPECT_EQ(LooksOf(*item.model), LooksOf(*hands[static_cast<std::size_t>(item.itemId)])) << item.where;
        seen[static_cast<std::size_t>(item.itemId)] = true;
    }
    // Every item the hands can hold lies somewhere to be picked up.
    for (std::size_t id = 0; id < seen.size(); ++id) {
        EXPECT_TRUE(seen[id]) << "no dropped item of id " << id;
    }
}

}  // namespace
