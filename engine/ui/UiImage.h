#ifndef ENGINE_UI_UIIMAGE_H
#define ENGINE_UI_UIIMAGE_H

#include <string>
#include <string_view>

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
    FillMethod GetFillMethod() const { return method_; }

    const std::string& GetSprite() const { return sprite_; }
    void SetSprite(std::string_view sprite);
    // "Simple" or "Filled".
    const std::string& GetImageType() const { return imageType_; }
    void SetImageType(std::string_view type);
    // "Horizontal", "Vertical" or "Radial360".
    const std::string& GetFillMethodName() const { return fillMethod_; }
    void SetFillMethod(std::string_view method);
    int GetFillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { Change(fillOrigin_, origin); }
    float GetFillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { Change(fillAmount_, amount); }
    // The picture turned by this many degrees about its centre, counter-clockwise (a photo laid down
    // askew). Layout and pointer hits keep the upright rectangle; a filled image is not turned.
    float GetTilt() const { return tilt_; }
    void SetTilt(float degrees) { Change(tilt_, degrees); }

private:
    // The names are read once, when they are set, not at every draw.
    void ParseFillMethod();

    std::string sprite_;
    std::string imageType_ = "Simple";
    std::string fillMethod_ = "Horizontal";
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0F;
    float tilt_ = 0.0F;
    FillMethod method_ = FillMethod::None;
};

}  // namespace engine

#endif
