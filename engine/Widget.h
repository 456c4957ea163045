#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Math.h"

class Renderer;

// A UI element over the 540 x 960 canvas. `rect` is in canvas pixels relative to the
// top-left corner of the nearest widget above it (top-level widgets: the canvas).
// Widgets draw in tree order (later siblings on top) after the world, and a hit test
// finds the topmost active widget that takes pointer input.
class Widget : public GameObject {
public:
    explicit Widget(std::string name = "Widget", Rect r = {}) : GameObject(std::move(name)), rect(r) {}

    Rect rect;
    // Fill colour of the widget's own background (alpha 0: none).
    Color color = Color::Clear();
    // Takes pointer events (buttons, toggles, fields, lists, panels that block the field).
    bool raycastTarget = false;
    // Higher draws later among top-level widgets (canvases).
    int sortOrder = 0;

    // The rect in canvas pixels.
    Rect ScreenRect() const;
    Widget* ParentWidget() const;

    // Pointer input: Down reaching this widget (true captures the pointer: the widget
    // then gets its Drag and Up too); Click is Down then Up on the widget.
    virtual bool OnPointerDown(const PointerEvent& e) {
        (void)e;
        return raycastTarget;
    }
    virtual void OnDrag(const PointerEvent& e) { (void)e; }
    virtual void OnPointerUp(const PointerEvent& e) { (void)e; }
    // The pointer was taken away (a drag became a scroll of the list around it).
    virtual void OnPointerCancel() {}
    virtual void OnClick() {}
    // Focus for text entry (input fields).
    virtual void OnTextInput(const std::string& utf8) { (void)utf8; }
    virtual void OnKey(Key key) { (void)key; }
    virtual void OnFocusLost() {}

    // Draws the widget itself (children are drawn by the engine after it).
    virtual void DrawWidget(Renderer& r);
    // The canvas area that DrawWidget stays inside: the widget's rect, unless it draws
    // outside it (a widget that does says so here). The engine skips a widget whose area
    // is hidden under opaque widgets drawn after it.
    virtual Rect DrawnArea(Renderer& r);
    // The canvas area that DrawWidget covers with fully opaque pixels (empty: none).
    virtual Rect OpaqueArea(Renderer& r);
    // Clips its children to its rect (scrolling lists).
    virtual bool ClipsChildren() const { return false; }

    // What the widget-tree dump prints after the name: its text, its state.
    virtual std::string Describe() const { return {}; }

    std::unique_ptr<GameObject> Instantiate() const override;

protected:
    void CopyWidgetInto(Widget& copy) const;
};

// A top-level widget spanning the canvas; the root of a UI tree (CommonCanvas, the title).
class UICanvas : public Widget {
public:
    explicit UICanvas(std::string name = "Canvas")
        : Widget(std::move(name), {0, 0, kCanvasWidth, kCanvasHeight}) {}
};
