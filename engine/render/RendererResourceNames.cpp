// What content names for drawing, found as it loads; and who names it, for messages.
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderResourceNames.h"
#include "engine/scene/World.h"

namespace engine {

void Renderer::ResolveNamesOf(const Component& component, const std::string& file, const std::string& place) {
    // Components that name no resources do not implement this interface, so the cast fails and
    // there is nothing to look up.
    const auto* names = dynamic_cast<const RenderResourceNames*>(&component);
    if (names == nullptr) {
        return;
    }
    class Resolver final : public RenderResourceNames::List {
    public:
        // Keeps references to the caller's strings, which is enough because the resolver lives
        // only within this call.
        Resolver(RenderResources& resources, const std::string& file, const std::string& place)
            : resources_(resources), file_(file), place_(place) {}

        // The component calls this back for each name it lists. What the lookup returns is
        // dropped: it is made for the loading and for the ContentError a bad name throws.
        void Add(RenderResourceKind kind, std::string_view field, const std::string& name) override {
            // With place "nodes/0" and field "mesh" the site is "nodes/0/mesh"; an empty field
            // points at the component itself.
            const ResourceSite site{file_, field.empty() ? place_ : place_ + "/" + std::string(field)};
            switch (kind) {
                case RenderResourceKind::Material:
                    resources_.GetMaterial(name, site);
                    break;
                case RenderResourceKind::Mesh:
                    resources_.GetMesh(name, site);
                    break;
                case RenderResourceKind::Texture:
                    resources_.GetTexture(name, site);
                    break;
            }
        }

    private:
        RenderResources& resources_;
        const std::string& file_;
        const std::string& place_;
    };
    Resolver resolver(*resources_, file, place);
    names->ListRenderResources(resolver);
}

Renderer* FindRenderer(const Component& component) {
    // May be nullptr, so callers must check before drawing.
    return component.GetWorld().GetServices().renderer;
}

std::string DescribeUser(const Component& component) {
    const Node& node = component.GetNode();
    // A node without a scene name gets the path alone.
    return "node '" + node.GetPath() + "'" +
           (node.GetSceneName().empty() ? "" : " in " + node.GetSceneName());
}

}  // namespace engine
