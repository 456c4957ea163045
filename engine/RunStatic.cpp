#include "engine/RunStatic.h"

#include <algorithm>

namespace {
// The registry outlives every static that registers (it is made on the first Add).
std::vector<RunStatics::Entry>& Registry() {
    static auto* entries = new std::vector<RunStatics::Entry>();  // stateless: the list of the statics
    return *entries;
}
}  // namespace

void RunStatics::Add(const Entry& e) {
    Registry().push_back(e);
}

void RunStatics::Remove(const void* self) {
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [self](const Entry& e) { return e.self == self; }), r.end());
}

void RunStatics::ResetAll() {
    // A reset may destroy an object whose destructor touches another static; the list does
    // not change meanwhile (statics are not made or destroyed during a reset).
    const std::vector<Entry> entries = Registry();
    for (const Entry& e : entries) e.reset(e.self);
}

void RunStatics::ResetEngine() {
    const std::vector<Entry> entries = Registry();
    for (const Entry& e : entries)
        if (e.owner == Owner::Engine) e.reset(e.self);
}

const std::vector<RunStatics::Entry>& RunStatics::All() {
    return Registry();
}
