#include "engine/UIImage.h"

#include <algorithm>

#include "engine/Renderer.h"

UIImage::UIImage(std::string name, Rect r, Color fill) : Widget(std::move(name), r) { color = fill; }

void UIImage::DrawWidget(Renderer& r) {
    Rect dst = ScreenRect();
    // The scale shrinks the picture towards its top-left corner (gauges).
    const Vec2 scale = LocalScale();
    dst.w *= scale.x;
    dst.h *= scale.y;
    if (dst.w <= 0 || dst.h <= 0) return;
    if (!sprite.Valid()) {
        if (color.a > 0) r.FillRect(dst, color);
        return;
    }
    if (preserveAspect && sprite.src.w > 0 && sprite.src.h > 0) {
        const float s = std::min(dst.w / sprite.src.w, dst.h / sprite.src.h);
        const float w = sprite.src.w * s, h = sprite.src.h * s;
        dst = {dst.x + (dst.w - w) * 0.5f, dst.y + (dst.h - h) * 0.5f, w, h};
    }
    r.DrawTexture(sprite.texture, sprite.src, dst, color, false);
}

std::string UIImage::Describe() const { return sprite.Valid() ? "<" + sprite.path + ">" : std::string{}; }

std::unique_ptr<GameObject> UIImage::Instantiate() const {
    auto copy = std::make_unique<UIImage>(Name(), rect, color);
    CopyWidgetInto(*copy);
    copy->sprite = sprite;
    copy->preserveAspect = preserveAspect;
    return copy;
}
