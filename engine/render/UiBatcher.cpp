#include "engine/render/UiBatcher.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/RenderResources.h"
#include "engine/ui/Font.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979F;
// How far an oblique glyph leans: the top moves right by this share of the glyph's height.
constexpr float kItalicSlant = 0.2F;

// Our textures keep their top row first and the device turns them over, so v runs up.
glm::vec2 DeviceUv(glm::vec2 fromTopLeft) {
    return {fromTopLeft.x, 1.0F - fromTopLeft.y};
}

}  // namespace

UiBatcher::UiBatcher(RenderResources& resources, bool pictures)
    : resources_(resources), pictures_(pictures) {}

void UiBatcher::Build(const UiDrawList& list, glm::ivec2 targetSize) {
    if (list.revision != 0 && list.revision == builtRevision_ && targetSize == builtTarget_ &&
        AtlasCurrent(list.atlas)) {
        return;
    }
    builtRevision_ = list.revision;
    builtTarget_ = targetSize;
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    targetSize_ = glm::max(glm::vec2(targetSize), glm::vec2(1.0F));
    scale_ = list.screenSize.x > 0.0F && list.screenSize.y > 0.0F ? targetSize_ / list.screenSize
                                                                  : glm::vec2(1.0F);
    SetClip(DrawClip{});
    UpdateAtlas(list.atlas);

    for (const DrawCommand& command : list.commands) {
        if (const auto* clip = std::get_if<DrawClip>(&command)) {
            SetClip(*clip);
            continue;
        }
        if (hidden_) {
            continue;
        }
        if (const auto* quad = std::get_if<DrawQuad>(&command)) {
            if (quad->color.a <= 0.0F || !Visible(quad->min * scale_, quad->max * scale_)) {
                continue;
            }
            const Texture* texture = SpriteTexture(quad->sprite);
            if (quad->radial == FillMethod::Radial360 && quad->fillAmount < 1.0F) {
                AddRadial(*quad, texture);
            } else {
                AddQuad(*quad, texture);
            }
        } else if (const auto* text = std::get_if<DrawText>(&command)) {
            if (atlasTexture_ == nullptr || list.atlas == nullptr) {
                continue;
            }
            const std::size_t end = std::min(text->firstGlyph + text->glyphCount, list.glyphs.size());
            for (std::size_t i = text->firstGlyph; i < end; ++i) {
                const DrawGlyph& glyph = list.glyphs[i];
                if (glyph.color.a > 0.0F && Visible(glyph.min * scale_, glyph.max * scale_)) {
                    AddGlyph(glyph);
                }
            }
        }
    }
    // The mesh hands back last frame's vectors, which the next Build fills again.
    mesh_.SwapGeometry(vertices_, indices_);
}

bool UiBatcher::AtlasCurrent(const GlyphAtlas* atlas) const {
    if (atlas == nullptr || atlas->width <= 0 || atlas->height <= 0) {
        return true;  // a list without text keeps the atlas we have
    }
    return atlasTexture_ != nullptr && atlas == atlasSource_ && atlas->generation == atlasGeneration_ &&
           glm::ivec2(atlas->width, atlas->height) == atlasSize_;
}

void UiBatcher::UpdateAtlas(const GlyphAtlas* atlas) {
    if (AtlasCurrent(atlas)) {
        return;
    }
    if (atlasTexture_ == nullptr) {
        atlasTexture_ = std::make_shared<Texture>("interface font atlas");
        atlasTexture_->SetRepeat(false);
        atlasTexture_->SetFilter(FilterMode::Bilinear);
        // Interface text is drawn at most a few times smaller than the atlas's pictures, where bilinear
        // sampling of the first level keeps it crisper than the levels below would (which cost a third
        // more memory and a slower sampling). The device alone needs the pixels.
        atlasTexture_->SetMipmaps(false);
        atlasTexture_->SetKeepPixels(false);
    }
    // The atlas keeps no bitmap: it is drawn here, for the device, and only for one that shows it.
    std::vector<std::uint8_t> coverage;
    if (pictures_ && atlas->draw) {
        coverage = atlas->draw();
    }
    atlasTexture_->SetCoverage(atlas->width, atlas->height, std::move(coverage));
    atlasSource_ = atlas;
    atlasGeneration_ = atlas->generation;
    atlasSize_ = {atlas->width, atlas->height};
}

void UiBatcher::SetClip(const DrawClip& clip) {
    hidden_ = false;
    clip_.reset();
    visible_ = {glm::vec2(0.0F), targetSize_};
    if (!clip.enabled) {
        return;
    }
    const glm::vec2 low = glm::max(glm::min(clip.min, clip.max) * scale_, glm::vec2(0.0F));
    const glm::vec2 high = glm::min(glm::max(clip.min, clip.max) * scale_, targetSize_);
    const glm::ivec2 first(static_cast<int>(std::floor(low.x)), static_cast<int>(std::floor(low.y)));
    const glm::ivec2 last(static_cast<int>(std::ceil(high.x)), static_cast<int>(std::ceil(high.y)));
    if (high.x <= low.x || high.y <= low.y || last.x <= first.x || last.y <= first.y) {
        hidden_ = true;
        return;
    }
    visible_ = {low, high};
    const glm::ivec2 target(targetSize_);
    if (first == glm::ivec2(0) && last == target) {
        return;  // the whole target: no scissor, nothing to split a batch for
    }
    clip_ = ScissorRect{first.x, first.y, last.x - first.x, last.y - first.y};
}

const Texture* UiBatcher::SpriteTexture(std::string_view sprite) {
    if (sprite.empty()) {
        return nullptr;
    }
    const std::shared_ptr<Texture> texture = resources_.GetTexture(sprite, spriteSite_);
    // White stands in for a sprite that cannot be had: the quad's colour alone shows the same.
    return texture == nullptr || texture == resources_.GetWhiteTexture() ? nullptr : texture.get();
}

void UiBatcher::Use(const Texture* texture) {
    if (!batches_.empty()) {
        UiBatch& last = batches_.back();
        const bool samePicture = texture == nullptr || last.texture == nullptr || last.texture == texture;
        if (samePicture && last.scissor == clip_) {
            if (last.texture == nullptr) {
                last.texture = texture;
            }
            return;
        }
    }
    batches_.push_back({texture, clip_, static_cast<std::uint32_t>(indices_.size()), 0});
}

bool UiBatcher::Visible(glm::vec2 min, glm::vec2 max) const {
    const glm::vec2 low = glm::min(min, max);
    const glm::vec2 high = glm::max(min, max);
    return high.x > visible_.min.x && low.x < visible_.max.x && high.y > visible_.min.y &&
           low.y < visible_.max.y;
}

void UiBatcher::AddQuad(const DrawQuad& quad, const Texture* texture) {
    Use(texture);
    const bool textured = texture != nullptr;
    const glm::vec2 min = quad.min * scale_;
    const glm::vec2 max = quad.max * scale_;
    std::array<glm::vec2, 4> corners{min, glm::vec2{max.x, min.y}, max, glm::vec2{min.x, max.y}};
    if (quad.tilt != 0.0F) {
        // Screen y runs down, so a counter-clockwise turn as seen is a negative angle here.
        const float angle = -glm::radians(quad.tilt);
        const glm::vec2 centre = (min + max) * 0.5F;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        for (glm::vec2& corner : corners) {
            const glm::vec2 d = corner - centre;
            corner = centre + glm::vec2{d.x * c - d.y * s, d.x * s + d.y * c};
        }
    }
    const std::uint32_t topLeft = AddVertex(corners[0], DeviceUv(quad.uvMin), quad.color, textured);
    AddVertex(corners[1], DeviceUv({quad.uvMax.x, quad.uvMin.y}), quad.color, textured);
    AddVertex(corners[2], DeviceUv(quad.uvMax), quad.color, textured);
    AddVertex(corners[3], DeviceUv({quad.uvMin.x, quad.uvMax.y}), quad.color, textured);
    AddIndices({topLeft, topLeft + 1, topLeft + 2, topLeft, topLeft + 2, topLeft + 3});
}

void UiBatcher::AddRadial(const DrawQuad& quad, const Texture* texture) {
    const glm::vec2 min = quad.min * scale_;
    const glm::vec2 max = quad.max * scale_;
    const glm::vec2 center = (min + max) * 0.5F;
    const glm::vec2 half = glm::abs(max - min) * 0.5F;
    if (quad.fillAmount <= 0.0F || half.x <= 0.0F || half.y <= 0.0F) {
        return;
    }
    Use(texture);
    const bool textured = texture != nullptr;
    auto uvAt = [&](glm::vec2 point) {
        const glm::vec2 t = (point - min) / (max - min);
        return DeviceUv(glm::mix(quad.uvMin, quad.uvMax, t));
    };
    // Angles run clockwise on the screen from the top (y grows downwards) and are measured on the image
    // as if it were square, so a stretched image shows its fill stretched too; the rim is the image's.
    auto rim = [&](float angle) {
        const glm::vec2 direction(std::sin(angle), -std::cos(angle));
        return center + direction / std::max(std::abs(direction.x), std::abs(direction.y)) * half;
    };
    const float start = static_cast<float>(((quad.fillOrigin % 4) + 4) % 4) * 0.5F * kPi;
    const float sweep = quad.fillAmount * 2.0F * kPi;
    const std::array<float, 4> corners{0.25F * kPi, 0.75F * kPi, 1.25F * kPi, 1.75F * kPi};
    std::vector<float> angles{0.0F};
    for (float at : corners) {
        const float from = std::fmod(at - start + 4.0F * kPi, 2.0F * kPi);
        if (from > 0.0F && from < sweep) {
            angles.push_back(from);
        }
    }
    std::sort(angles.begin(), angles.end());
    angles.push_back(sweep);

    const std::uint32_t hub = AddVertex(center, uvAt(center), quad.color, textured);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const glm::vec2 point = rim(start + angles[i]);
        const std::uint32_t index = AddVertex(point, uvAt(point), quad.color, textured);
        if (i > 0) {
            AddIndices({hub, previous, index});
        }
        previous = index;
    }
}

void UiBatcher::AddGlyph(const DrawGlyph& glyph) {
    Use(atlasTexture_.get());
    const glm::vec2 min = glyph.min * scale_;
    const glm::vec2 max = glyph.max * scale_;
    const float lean = glyph.italic ? (max.y - min.y) * kItalicSlant : 0.0F;
    const std::uint32_t topLeft = AddVertex({min.x + lean, min.y}, DeviceUv(glyph.uvMin), glyph.color, true);
    AddVertex({max.x + lean, min.y}, DeviceUv({glyph.uvMax.x, glyph.uvMin.y}), glyph.color, true);
    AddVertex(max, DeviceUv(glyph.uvMax), glyph.color, true);
    AddVertex({min.x, max.y}, DeviceUv({glyph.uvMin.x, glyph.uvMax.y}), glyph.color, true);
    AddIndices({topLeft, topLeft + 1, topLeft + 2, topLeft, topLeft + 2, topLeft + 3});
}

std::uint32_t UiBatcher::AddVertex(glm::vec2 position, glm::vec2 uv, const glm::vec4& color, bool textured) {
    Vertex vertex;
    vertex.position = glm::vec3(position, 0.0F);
    vertex.normal = glm::vec3(textured ? 1.0F : 0.0F, 0.0F, 0.0F);
    vertex.uv = uv;
    vertex.color = color;
    vertices_.push_back(vertex);
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void UiBatcher::AddIndices(std::initializer_list<std::uint32_t> indices) {
    indices_.insert(indices_.end(), indices);
    batches_.back().indexCount += static_cast<std::uint32_t>(indices.size());
}

}  // namespace engine
