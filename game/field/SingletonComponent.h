#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/field/ComponentWithInit.h"
#include "game/shell/GameStatic.h"

// The one object of type T in the loaded scenes. Instance() finds it on first use (and
// again after it was destroyed) and makes sure it is initialised; a second T only logs
// that it is duplicated.
template <typename T>
class SingletonComponent : public ComponentWithInit {
public:
    using ComponentWithInit::ComponentWithInit;

    static T* Instance() {
        if (!_instance) {
            _instance = Engine::FindObjectOfType<T>(true);
            if (!_instance) {
                Log::Error("{} is nothing", T::kTypeName);
                return nullptr;
            }
        }
        T* t = _instance.get().Get();
        t->InitIfNeeded();
        return t;
    }
    static bool HasInstance() { return static_cast<bool>(_instance); }

    void Awake() override {
        if (!_instance)
            _instance = static_cast<T*>(this);
        else if (_instance.get().Get() != this)
            Log::Warn("{} is duplicated", T::kTypeName);
    }

protected:
    static inline GameStatic<Ref<T>> _instance{T::kTypeName};
};
