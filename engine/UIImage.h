#pragma once

#include "engine/Sprites.h"
#include "engine/Widget.h"

// A picture (or, without a sprite, a plain rectangle in `color`) filling its rect.
class UIImage : public Widget {
public:
    explicit UIImage(std::string name = "Image", Rect rect = {}, Color fill = Color::White());

    Sprite sprite;
    bool preserveAspect = false;
    // Nine-slice stretching: the outer `sliceBorder` texture pixels of each edge keep their
    // size (times `sliceScale` canvas pixels each), the middle stretches. 0: stretch all.
    int sliceBorder = 0;
    float sliceScale = 3.0f;
    // For a nine-slice picture whose middle is one plain colour: the middle is filled with
    // this colour instead of stretching the picture (much cheaper for large boxes on the
    // software renderer). Alpha 0: the picture's middle is drawn.
    Color sliceCentre = Color::Clear();

    void DrawWidget(Renderer& r) override;
    Rect DrawnArea(Renderer& r) override;
    Rect OpaqueArea(Renderer& r) override;
    std::string Describe() const override;
    std::unique_ptr<GameObject> Instantiate() const override;

private:
    // Where the picture lands: the rect, scaled, fitted when the aspect is kept.
    Rect DrawRect() const;
    bool Sliced() const;
};
