/*
 * Paints a plain fill, a stretched picture or a nine-slice box. DrawRect alone decides where it
 * lands, and drawing and both area queries use it, so the areas reported follow what is painted. A
 * change to the placement belongs there.
 */
#include "engine/UIImage.h"

#include <algorithm>

#include "engine/Renderer.h"

UIImage::UIImage(std::string name, Rect r, Color fill) : Widget(std::move(name), r) {
    color = fill;
}

Rect UIImage::DrawRect() const {
    Rect dst = ScreenRect();
    // The scale shrinks the picture towards its top-left corner (gauges).
    const Vec2 scale = LocalScale();
    dst.w *= scale.x;
    dst.h *= scale.y;
    // A zero or negative scale ends as an empty rect, which DrawWidget takes as nothing to draw.
    if (dst.w <= 0 || dst.h <= 0) return {};
    if (sprite.Valid() && preserveAspect && sprite.src.w > 0 && sprite.src.h > 0) {
        // The smaller ratio makes the whole picture fit. A 50 x 50 source in a 200 x 100 rect gets
        // min(4, 2) = 2, so it is drawn 100 x 100 and moved 50 to the right.
        const float s = std::min(dst.w / sprite.src.w, dst.h / sprite.src.h);
        const float w = sprite.src.w * s, h = sprite.src.h * s;
        dst = {dst.x + (dst.w - w) * 0.5f, dst.y + (dst.h - h) * 0.5f, w, h};
    }
    return dst;
}

bool UIImage::Sliced() const {
    // Some middle must remain between the borders: with a border of 8, a source 16 wide is
    // stretched whole.
    return sliceBorder > 0 && sprite.src.w > 2 * sliceBorder && sprite.src.h > 2 * sliceBorder;
}

Rect UIImage::DrawnArea(Renderer& r) {
    (void)r;
    return DrawRect();
}

Rect UIImage::OpaqueArea(Renderer& r) {
    if (color.a != 255) return {};
    if (!sprite.Valid()) return DrawRect();
    if (!r.TextureOpaque(sprite.texture)) return {};
    // A partly clear centre fill lets things show through. Alpha 0 passes because the opaque
    // texture's own middle is drawn then.
    if (Sliced() && sliceCentre.a > 0 && sliceCentre.a < 255) return {};
    return DrawRect();
}

void UIImage::DrawWidget(Renderer& r) {
    Rect dst = DrawRect();
    if (dst.w <= 0 || dst.h <= 0) return;
    if (!sprite.Valid()) {
        if (color.a > 0) r.FillRect(dst, color);
        return;
    }
    if (Sliced()) {
        const float b = static_cast<float>(sliceBorder);
        // Borders never take more than half the box. A border of 8 at scale 3 is 24, but a box 30
        // high cuts it to 15 on all sides, leaving the middle row no height.
        const float d = std::min({b * sliceScale, dst.w * 0.5f, dst.h * 0.5f});
        const Rect& s = sprite.src;
        // Four cut positions per axis bound three pieces: piece i runs from cut i to cut i + 1, in
        // the source and on the canvas alike.
        const float sx[4] = {s.x, s.x + b, s.x + s.w - b, s.x + s.w};
        const float sy[4] = {s.y, s.y + b, s.y + s.h - b, s.y + s.h};
        const float dx[4] = {dst.x, dst.x + d, dst.x + dst.w - d, dst.x + dst.w};
        const float dy[4] = {dst.y, dst.y + d, dst.y + dst.h - d, dst.y + dst.h};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (row == 1 && col == 1 && sliceCentre.a > 0) {
                    r.FillRect({dx[1], dy[1], dx[2] - dx[1], dy[2] - dy[1]}, sliceCentre);
                    continue;
                }
                r.DrawTexture(sprite.texture,
                              {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
                              {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]}, color, false);
            }
        }
        return;
    }
    r.DrawTexture(sprite.texture, sprite.src, dst, color, false);
}

std::string UIImage::Describe() const {
    return sprite.Valid() ? "<" + sprite.path + ">" : std::string{};
}

std::unique_ptr<GameObject> UIImage::Instantiate() const {
    auto copy = std::make_unique<UIImage>(Name(), rect, color);
    CopyWidgetInto(*copy);
    copy->sprite = sprite;
    copy->preserveAspect = preserveAspect;
    copy->sliceBorder = sliceBorder;
    copy->sliceScale = sliceScale;
    copy->sliceCentre = sliceCentre;
    return copy;
}
