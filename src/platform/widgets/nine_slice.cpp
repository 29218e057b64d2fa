#include "platform/widgets/nine_slice.h"

#include <algorithm>
#include <cmath>

#include "platform/render/renderer.h"

namespace plat {

namespace {
// Splits a length into three spans: a fixed start border, a stretched middle and a fixed end
// border; borders that do not fit shrink in proportion.
struct Spans {
    float start, middle, end;
};
Spans split(float length, float startBorder, float endBorder) {
    float borders = startBorder + endBorder;
    if (borders <= 0) return {0, length, 0};
    if (length < borders) {
        float k = length / borders;
        return {startBorder * k, 0, endBorder * k};
    }
    return {startBorder, length - borders, endBorder};
}
}  // namespace

Size NineSlice::naturalSize() const { return picture_.size(); }

// Whole texture pixels, so that every column and row of the picture lands in exactly one piece.
Rect NineSlice::effectiveCaps() const {
    Size n = naturalSize();
    if (caps_.size.width <= 0 || caps_.size.height <= 0) {
        float bx = std::floor(n.width / 3), by = std::floor(n.height / 3);
        return {bx, by, n.width - 2 * bx, n.height - 2 * by};
    }
    float x0 = std::clamp(std::round(caps_.minX()), 0.f, n.width);
    float y0 = std::clamp(std::round(caps_.minY()), 0.f, n.height);
    float x1 = std::clamp(std::round(caps_.maxX()), x0, n.width);
    float y1 = std::clamp(std::round(caps_.maxY()), y0, n.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void NineSlice::draw(Renderer& r, const Rect& dst, const Affine& world, Color4B tint,
                     bool stretch) const {
    const TexturePtr& tex = picture_.take();
    if (!tex || dst.size.width <= 0 || dst.size.height <= 0) return;
    Size n = naturalSize();
    if (!stretch) {
        r.drawTexture(*tex, {0, 0, n.width, n.height}, dst, world, tint);
        return;
    }
    Rect c = effectiveCaps();
    // Texture columns left to right, rows top to bottom (texture rows run downwards).
    float srcX[4] = {0, c.minX(), c.maxX(), n.width};
    float srcY[4] = {0, c.minY(), c.maxY(), n.height};
    Spans w = split(dst.size.width, c.minX(), n.width - c.maxX());
    Spans h = split(dst.size.height, c.minY(), n.height - c.maxY());
    float dstX[4] = {dst.minX(), dst.minX() + w.start, dst.maxX() - w.end, dst.maxX()};
    // Node space runs upwards: the texture's top row goes to the top of dst.
    float dstY[4] = {dst.maxY(), dst.maxY() - h.start, dst.minY() + h.end, dst.minY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect src{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
            Rect to{dstX[col], dstY[row + 1], dstX[col + 1] - dstX[col], dstY[row] - dstY[row + 1]};
            if (src.size.width <= 0 || src.size.height <= 0) continue;
            if (to.size.width <= 0 || to.size.height <= 0) continue;
            r.drawTexture(*tex, src, to, world, tint);
        }
    }
}

}  // namespace plat
