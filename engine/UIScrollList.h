#pragma once

#include "engine/Widget.h"

// A vertical list that scrolls by drag. Items go under Content(); its height grows with
// the items (or set it), and the list clips it to its own rect.
class UIScrollList : public Widget {
public:
    explicit UIScrollList(std::string name = "ScrollList", Rect rect = {});

    Widget* Content() const { return m_content; }
    // Stacks the content's children top to bottom with `spacing` and sets its height.
    void LayoutVertical(float spacing = 0.0f);
    float ScrollOffset() const { return m_offset; }
    void SetScrollOffset(float offset);  // clamped to the content

    bool OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    bool ClipsChildren() const override { return true; }
    std::string Describe() const override;

private:
    Widget* m_content = nullptr;
    float m_offset = 0.0f;
};
