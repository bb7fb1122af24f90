#ifndef ENGINE_UI_UIIMAGE_H
#define ENGINE_UI_UIIMAGE_H

#include <string>

#include "engine/scene/RenderResourceNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// A rectangle of colour or of a sprite (by name, for the renderer). A filled image shows only the
// share `fillAmount` of itself: from the left (fillOrigin 0) or the right (1) for "Horizontal", from
// the bottom (0) or the top (1) for "Vertical", or a clockwise slice of the circle for "Radial360".
class UiImage final : public Graphic, public RenderResourceNames {
public:
    void DescribeFields(FieldVisitor& fields) override;
    void ListRenderResources(List& list) const override;
    void Draw(DrawContext& context, const Rect& rect, float alpha) const override;

    // The fill method of `imageType` "Filled"; None for a simple image or an unknown name.
    FillMethod GetFillMethod() const;

    std::string sprite;
    std::string imageType = "Simple";  // "Simple" or "Filled"
    std::string fillMethod = "Horizontal";
    int fillOrigin = 0;
    float fillAmount = 1.0F;
};

}  // namespace engine

#endif
