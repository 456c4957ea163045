#pragma once

#include "engine/GameObject.h"

class MapObjectData;

// A marked place where the hero arrives when a field scene starts.
class StartPoint : public GameObject {
public:
    explicit StartPoint(const MapObjectData& data);
    explicit StartPoint(std::string name);

    // Places the hero at the saved position when one is stored (a floor reloaded after a
    // battle), otherwise here; the camera jumps along; the hero stops.
    void SetPoint();
};
