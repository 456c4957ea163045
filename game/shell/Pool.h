#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "game/shell/GameStatic.h"

// A pool of reusable copies of a template: an object is in use while active and free while
// inactive (users give one back by deactivating it). While the pool is enabled it trims
// free objects above prepareCount every `interval` seconds.
class Pool : public GameObject {
public:
    explicit Pool(GameObject* templ = nullptr, std::string name = "Pool");

    Ref<GameObject> templateObject;  // `template` in the game's words
    int maxCount = 100;
    int prepareCount = 0;
    std::vector<Ref<GameObject>> pooledObjectList;

    // The holder object named "ObjectPool" on which pools are made at run time.
    static inline GameStatic<Ref<GameObject>> poolAttachedObject{"Pool::poolAttachedObject"};

    int Interval() const { return m_interval; }
    // Stores a new value and restarts the trimming (a value <= 0 turns it off).
    void SetInterval(int interval);

    GameObject* GetInstance();
    GameObject* GetInstance(GameObject* parent);
    void RemoveObject(int max);
    static Pool* GetObjectPool(GameObject* obj);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StartTrimming();
    int m_interval = 1;
    TaskId m_trimTask = 0;
};
