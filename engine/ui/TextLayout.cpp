/*
 * Breaks styled spans into lines and places their glyphs. LayOutText cuts the spans at newlines
 * into runs of items; LineBuilder then finds where each line of a run ends, in Fit, and places its
 * glyphs, in AddLine. Both walk the same advances and kerning from the line's start, so a line
 * that was measured to fit keeps that width when placed. Lines have to be added from top to
 * bottom, since each one starts at the layout's height so far.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {
namespace {

// One character with its style. The pointer leads into the caller's spans, which must stay in
// place until the layout is done.
struct Item {
    char32_t c;
    const TextStyle* style;
    std::uint32_t source;
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0';
}

class LineBuilder {
public:
    LineBuilder(const Font& font, TextLayout& out) : font_(font), out_(out) {}

    // Lays one line of items (no '\n' among them) into as many lines as it needs.
    void LayOut(const std::vector<Item>& items, float emptySize, float maxWidth) {
        // An empty run still makes a line, so a blank line takes up height.
        if (items.empty()) {
            AddLine(0, 0, emptySize);
            return;
        }
        std::size_t start = 0;
        while (start < items.size()) {
            // Fit returns an end past `start`, which is what lets this loop finish even when a
            // single character is wider than the limit.
            std::size_t end = Fit(items, start, maxWidth);
            AddLine(start, end, 0.0F, &items);
            // A break at a space swallows the spaces there.
            start = end;
            while (start < items.size() && end != items.size() && IsSpace(items[start].c)) {
                ++start;
            }
        }
    }

private:
    // The end of the line that starts at `start`: everything with no width limit, else up to the last
    // space that keeps it within the width, else as many characters as fit (at least one).
    std::size_t Fit(const std::vector<Item>& items, std::size_t start, float maxWidth) const {
        if (maxWidth <= 0.0F) {
            return items.size();
        }
        float pen = 0.0F;
        // 0 stands for no space seen yet. A break has to lie after `start`, so a space at the very
        // start of the line does not count as one.
        std::size_t lastBreak = 0;
        const Glyph* previous = nullptr;
        const TextStyle* previousStyle = nullptr;
        for (std::size_t i = start; i < items.size(); ++i) {
            const FontStyle face = StyleOf(items[i].style->bold, items[i].style->italic);
            const Glyph& glyph = font_.GetGlyph(items[i].c, face);
            const float size = items[i].style->size;
            if (previous != nullptr && Kernable(*previousStyle, *items[i].style)) {
                pen += font_.Kerning(*previous, glyph, face) * size;
            }
            // A space never overflows the line by itself. With a width of 50 and advances of 10,
            // "hello world" has its pen at 60 after the space; the "w" would reach 70, so the line
            // ends at index 5 and "world", exactly 50 wide, fits the next.
            if (IsSpace(items[i].c)) {
                lastBreak = i;
            } else if (pen + glyph.advance * size > maxWidth && i > start) {
                return lastBreak > start ? lastBreak : i;
            }
            pen += glyph.advance * size;
            previous = &glyph;
            previousStyle = items[i].style;
        }
        return items.size();
    }

    // Colour is not compared, so a change of colour within a word keeps the kerning.
    static bool Kernable(const TextStyle& a, const TextStyle& b) {
        return a.size == b.size && a.bold == b.bold && a.italic == b.italic;
    }

    void AddLine(std::size_t from, std::size_t to, float emptySize,
                 const std::vector<Item>* items = nullptr) {
        TextLine line;
        line.firstGlyph = out_.glyphs.size();
        line.top = out_.height;
        float tallest = emptySize;
        for (std::size_t i = from; i < to; ++i) {
            tallest = std::max(tallest, (*items)[i].style->size);
        }
        // The tallest size sets one baseline for the whole line, so smaller glyphs stand on it
        // rather than hang from the top.
        const float baseline = line.top + tallest * font_.Ascent();
        float pen = 0.0F;
        const Glyph* previous = nullptr;
        const TextStyle* previousStyle = nullptr;
        for (std::size_t i = from; i < to; ++i) {
            const Item& item = (*items)[i];
            const FontStyle face = StyleOf(item.style->bold, item.style->italic);
            const Glyph& glyph = font_.GetGlyph(item.c, face);
            if (previous != nullptr && Kernable(*previousStyle, *item.style)) {
                pen += font_.Kerning(*previous, glyph, face) * item.style->size;
            }
            out_.glyphs.push_back(
                {&glyph, {pen, baseline}, item.style->size, item.style->color, face, item.source});
            pen += glyph.advance * item.style->size;
            // Spaces move the pen but not the width, so trailing ones do not shift a centred or
            // right-aligned line.
            if (!IsSpace(item.c)) {
                line.width = pen;
            }
            previous = &glyph;
            previousStyle = item.style;
        }
        line.glyphCount = out_.glyphs.size() - line.firstGlyph;
        line.height = tallest * font_.LineHeight();
        out_.height += line.height;
        out_.width = std::max(out_.width, line.width);
        out_.lines.push_back(line);
    }

    const Font& font_;
    TextLayout& out_;
};

}  // namespace

TextLayout LayOutText(const std::vector<TextSpan>& spans, const Font& font, float maxWidth) {
    TextLayout layout;
    if (spans.empty()) {
        return layout;
    }
    LineBuilder builder(font, layout);
    std::vector<Item> line;
    // The height of an empty line comes from the first span, and later from the span holding the
    // newline before it.
    float emptySize = spans.front().style.size;
    for (const TextSpan& span : spans) {
        for (std::size_t k = 0; k < span.text.size(); ++k) {
            const char32_t c = span.text[k];
            if (c == U'\n') {
                builder.LayOut(line, emptySize, maxWidth);
                line.clear();
                emptySize = span.style.size;
                continue;
            }
            // Dropped, so "\r\n" breaks the line once.
            if (c == U'\r') {
                continue;
            }
            line.push_back({c, &span.style, k < span.sources.size() ? span.sources[k] : 0U});
        }
    }
    // Lays out what follows the last newline, even if that is nothing: "a\n" gives two lines.
    builder.LayOut(line, emptySize, maxWidth);
    return layout;
}

}  // namespace engine
