/*
 * Scrolls a column of widgets by moving one content child: layout stacks the items and sets the
 * content's height, and a drag changes an offset whose negative becomes the content's y.
 */
#include "engine/UIScrollList.h"

#include <algorithm>

UIScrollList::UIScrollList(std::string name, Rect r) : Widget(std::move(name), r) {
    raycastTarget = true;
    m_content = AddChild<Widget>("Content", Rect{0, 0, r.w, r.h});
}

void UIScrollList::LayoutVertical(float spacing) {
    float y = 0;
    for (std::size_t i = 0; i < m_content->ChildCount(); ++i) {
        auto* w = dynamic_cast<Widget*>(m_content->Child(i));
        if (!w || !w->ActiveSelf() || w->IsDestroyed()) continue;
        w->rect.y = y;
        y += w->rect.h + spacing;
    }
    m_content->rect.h = std::max(rect.h, y);
    // Clamps the old offset again, as the content may have shrunk.
    SetScrollOffset(m_offset);
}

void UIScrollList::SetScrollOffset(float offset) {
    // Content 900 high in a 300-high list scrolls from 0 to 600.
    const float maxOffset = std::max(0.0f, m_content->rect.h - rect.h);
    m_offset = std::clamp(offset, 0.0f, maxOffset);
    m_content->rect.y = -m_offset;
}

bool UIScrollList::OnPointerDown(const PointerEvent&) {
    return true;
}

void UIScrollList::OnDrag(const PointerEvent& e) {
    SetScrollOffset(m_offset - e.delta.y);
}

std::string UIScrollList::Describe() const {
    return "[list offset " + std::to_string(static_cast<int>(m_offset)) + "]";
}
