/*
 * Hands out copies of a template and recycles them: GetInstance reuses the first inactive object
 * in the list, or makes a new one while the list is shorter than maxCount. The objects hang under
 * the pool or under a parent the caller names, and the list only refers to them. While the pool is
 * enabled, a repeating task has RemoveObject destroy idle objects above prepareCount.
 * GetObjectPool finds or creates the pool of a template.
 */
#include "game/shell/Pool.h"

#include <algorithm>

#include "engine/Engine.h"

Pool::Pool(GameObject* templ, std::string name) : GameObject(std::move(name)), templateObject(templ) {}

void Pool::StartTrimming() {
    // Cancelling first keeps a single trim task when the interval changes or the pool is enabled
    // again.
    if (m_trimTask) CancelTask(m_trimTask);
    m_trimTask = 0;
    if (m_interval <= 0 || !ActiveInHierarchy()) return;
    RemoveObject(prepareCount);
    m_trimTask = Every(static_cast<float>(m_interval), static_cast<float>(m_interval),
                       [this] { RemoveObject(prepareCount); });
}

void Pool::SetInterval(int interval) {
    if (interval == m_interval) return;
    m_interval = interval;
    StartTrimming();
}

void Pool::OnEnable() {
    StartTrimming();
}

void Pool::OnDisable() {
    if (m_trimTask) CancelTask(m_trimTask);
    m_trimTask = 0;
}

GameObject* Pool::GetInstance() {
    return GetInstance(this);
}

GameObject* Pool::GetInstance(GameObject* parent) {
    // Dead references go first, so they neither count towards maxCount nor get dereferenced below.
    std::erase_if(pooledObjectList, [](const Ref<GameObject>& r) { return !r; });
    for (const auto& r : pooledObjectList) {
        if (!r->ActiveSelf()) {
            // A reused object stays under its present parent; `parent` matters only for a new
            // copy.
            r->SetActive(true);
            return r.Get();
        }
    }
    if (static_cast<int>(pooledObjectList.size()) >= maxCount) return nullptr;
    GameObject* templ = templateObject.Get();
    if (!templ) return nullptr;
    auto copy = templ->Instantiate();
    copy->SetActive(true);
    GameObject* made = (parent ? parent : this)->Attach(std::move(copy));
    pooledObjectList.emplace_back(made);
    return made;
}

void Pool::RemoveObject(int max) {
    std::erase_if(pooledObjectList, [](const Ref<GameObject>& r) { return !r; });
    const int count = static_cast<int>(pooledObjectList.size());
    if (count <= max) return;
    // With 10 listed, 7 of them active and max 4, n is 6 but only the 3 idle ones go.
    int n = count - max;
    // The loop erases from the list, so it walks a copy.
    const auto copy = pooledObjectList;
    for (const auto& r : copy) {
        if (n <= 0) break;
        GameObject* o = r.Get();
        if (!o || o->ActiveSelf()) continue;
        std::erase_if(pooledObjectList, [&](const Ref<GameObject>& x) { return x.Get() == o; });
        GameObject::Destroy(o);
        --n;
    }
}

void Pool::OnDestroy() {
    if (GameObject* holder = poolAttachedObject.get().Get()) {
        int pools = 0;
        for (std::size_t i = 0; i < holder->ChildCount(); ++i) {
            if (dynamic_cast<Pool*>(holder->Child(i))) ++pools;
        }
        if (pools <= 1 && IsChildOf(holder)) poolAttachedObject.get().Reset();
    }
    // Objects attached to another parent are not among this pool's children, so each is destroyed
    // by name here.
    for (const auto& r : pooledObjectList) GameObject::Destroy(r.Get());
    pooledObjectList.clear();
}

Pool* Pool::GetObjectPool(GameObject* obj) {
    GameObject* holder = poolAttachedObject.get().Get();
    if (!holder) holder = Engine::Find("ObjectPool");
    if (!holder) holder = Engine::Spawn<GameObject>("ObjectPool");
    poolAttachedObject = holder;
    for (std::size_t i = 0; i < holder->ChildCount(); ++i) {
        auto* p = dynamic_cast<Pool*>(holder->Child(i));
        if (p && !p->IsDestroyed() && p->templateObject.Get() == obj) return p;
    }
    for (Pool* p : Engine::FindObjectsOfType<Pool>(true)) {
        if (p->templateObject.Get() == obj) return p;
    }
    return holder->AddChild<Pool>(obj);
}
