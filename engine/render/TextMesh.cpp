/*
 * Lays a string out into a mesh of textured quads and draws it as one item. OnCreate parses the
 * alignment; Rebuild, called by both CollectDraws and GetRenderedSize, fetches the font and
 * material once and remakes the mesh when text or alignment changed. Colour and fontSize are
 * applied per draw, so changing them leaves the mesh alone.
 */
#include "engine/render/TextMesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/ContentError.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

void TextMesh::DescribeFields(FieldVisitor& fields) {
    fields("text", text);
    fields("fontSize", fontSize);
    fields("color", color);
    fields("alignment", alignment);
    fields("sortingOrder", sortingOrder);
    fields("material", material);
}

void TextMesh::ListRenderResources(List& list) const {
    list.Add(RenderResourceKind::Material, "material", material);
}

void TextMesh::OnCreate() {
    // Matched exactly, case included, and parsed here alone: later changes to the string do not
    // reach alignment_.
    if (alignment == "Left") {
        alignment_ = TextAlignment::Left;
    } else if (alignment == "Center") {
        alignment_ = TextAlignment::Center;
    } else if (alignment == "Right") {
        alignment_ = TextAlignment::Right;
    } else {
        throw ContentError(GetNode().GetSceneName(), GetNode().GetPath() + "/TextMesh/alignment",
                           "unknown alignment '" + alignment + "' (Left, Center or Right)");
    }
}

void TextMesh::Rebuild() {
    if (!resolved_) {
        if (Renderer* renderer = FindRenderer(*this)) {
            resolved_ = true;
            material_ = renderer->GetResources().GetMaterial(material, {DescribeUser(*this), ""});
            font_ = renderer->GetResources().GetFont();
        }
    }
    // Without a font nothing is marked built, so the text is laid out on a later call.
    if (font_ == nullptr || (built_ && builtText_ == text && builtAlignment_ == alignment_)) {
        return;
    }
    built_ = true;
    builtText_ = text;
    builtAlignment_ = alignment_;
    const FontAtlas::Layout layout = font_->LayOut(text, alignment_);
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const FontAtlas::Quad& quad : layout.quads) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const glm::vec2 corners[4] = {quad.min, {quad.max.x, quad.min.y}, quad.max, {quad.min.x, quad.max.y}};
        const glm::vec2 uvs[4] = {
            quad.uvMin, {quad.uvMax.x, quad.uvMin.y}, quad.uvMax, {quad.uvMin.x, quad.uvMax.y}};
        for (int i = 0; i < 4; ++i) {
            Vertex v;
            v.position = glm::vec3(corners[i], 0.0F);
            v.normal = {0.0F, 0.0F, -1.0F};
            v.uv = uvs[i];
            vertices.push_back(v);
        }
        // Two triangles share the diagonal from corner 0 to corner 2; the second quad has base 4
        // and adds 4, 6, 5 and 4, 7, 6.
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    glyphs_.SetGeometry(std::move(vertices), std::move(indices), false);
    size_ = layout.size;
}

glm::vec2 TextMesh::GetRenderedSize() {
    Rebuild();
    // size_ is measured at fontSize 1 and scaled here, just as CollectDraws scales the mesh.
    return size_ * fontSize;
}

void TextMesh::CollectDraws(const ViewInfo& view, const glm::mat4& localToWorld, DrawList& out) {
    (void)view;
    Rebuild();
    // Text that yields no quads adds no draw.
    if (!material_ || font_ == nullptr || glyphs_.GetIndices().empty()) {
        return;
    }
    properties_.Set("_Color", color);
    properties_.Set("_MainTex", font_->GetTexture());
    out.Add({&glyphs_, material_.get(), glm::scale(localToWorld, glm::vec3(fontSize)), sortingOrder,
             &properties_});
}

}  // namespace engine
