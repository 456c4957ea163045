/*
 * Gives widgets their place on the canvas, a plain background and the shared part of copying.
 * Positions are worked out from the parents at each call and not stored, so moving a parent moves
 * all below it.
 */
#include "engine/Widget.h"

#include "engine/Renderer.h"

Widget* Widget::ParentWidget() const {
    for (GameObject* p = Parent(); p; p = p->Parent()) {
        // Objects that aren't widgets are stepped over and add no offset.
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    }
    return nullptr;
}

Rect Widget::ScreenRect() const {
    Rect r = rect;
    if (const Widget* p = ParentWidget()) {
        // Only the position adds up: a child at (10, 20) in a parent at (100, 200) lands at (110,
        // 220) with its own size.
        const Rect pr = p->ScreenRect();
        r.x += pr.x;
        r.y += pr.y;
    }
    return r;
}

void Widget::DrawWidget(Renderer& r) {
    if (color.a > 0) r.FillRect(ScreenRect(), color);
}

Rect Widget::DrawnArea(Renderer& r) {
    (void)r;
    return ScreenRect();
}

Rect Widget::OpaqueArea(Renderer& r) {
    (void)r;
    return color.a == 255 ? ScreenRect() : Rect{};
}

void Widget::CopyWidgetInto(Widget& copy) const {
    CopyBaseInto(copy);
    copy.rect = rect;
    copy.color = color;
    copy.raycastTarget = raycastTarget;
    copy.sortOrder = sortOrder;
}

std::unique_ptr<GameObject> Widget::Instantiate() const {
    auto copy = std::make_unique<Widget>(Name(), rect);
    CopyWidgetInto(*copy);
    return copy;
}
