#pragma once

#include "engine/GameObject.h"

// An object with a one-time initialisation that runs on first use, whichever comes
// first: the object's own start or a caller that needs it ready.
class ComponentWithInit : public GameObject {
public:
    using GameObject::GameObject;

    void InitIfNeeded() {
        if (_isInitialized) return;
        _isInitialized = true;
        Init();
    }

protected:
    virtual void Init() {}
    bool _isInitialized = false;
};
