/*
 * Logs each request, then answers it from m_answers by class name or, for saves, from m_saveError.
 * The answer is fixed when the request comes in and posted to the main-thread queue, so the
 * callback does not run inside Find or Save, and later changes touch only later requests. Saved
 * objects do not show up in queries.
 */
#include "tests/support/ScriptedBackend.h"

#include <memory>

#include "engine/MainThreadQueue.h"
#include "game/afterlife/MbaasManager.h"

ScriptedBackend* ScriptedBackend::Install() {
    auto backend = std::make_unique<ScriptedBackend>();
    // Taken before the move empties backend; it stays valid only while MbaasManager keeps this
    // client.
    ScriptedBackend* raw = backend.get();
    MbaasManager::SetClient(std::move(backend));
    return raw;
}

void ScriptedBackend::SetRecords(const std::string& className, std::vector<BackendObject> records) {
    // Replaces the whole answer, so an earlier error or hang for the class ends too.
    m_answers[className] = Answer{std::move(records), std::nullopt, false};
}

void ScriptedBackend::FailQueries(const std::string& className, std::string error) {
    m_answers[className] = Answer{{}, std::move(error), false};
}

void ScriptedBackend::HangQueries(const std::string& className, bool hang) {
    // Changes only the flag: turning it off brings back the records or error set before.
    m_answers[className].hang = hang;
}

void ScriptedBackend::FailSaves(std::optional<std::string> error) {
    m_saveError = std::move(error);
}

int ScriptedBackend::Finds(const std::string& className) const {
    int n = 0;
    for (const BackendQuery& q : queries) n += q.className == className;
    return n;
}

std::vector<std::string> ScriptedBackend::SavedClasses() const {
    std::vector<std::string> classes;
    for (const BackendObject& o : saved) classes.push_back(o.ClassName());
    return classes;
}

void ScriptedBackend::Find(const BackendQuery& query, FindCallback done) {
    queries.push_back(query);
    // A class nobody set up gets an empty answer here: no records and no error.
    const Answer& a = m_answers[query.className];
    // The callback is dropped, but the query is already logged, so Finds counts it.
    if (a.hang) return;
    std::vector<BackendObject> records = a.records;
    // With limit 2 and five records the last three go; 0 or less means no limit.
    if (query.limit > 0 && records.size() > static_cast<std::size_t>(query.limit))
        records.erase(records.begin() + query.limit, records.end());
    BackendError error = a.error;
    MainThreadQueue::Instance().Post([done = std::move(done), records = std::move(records), error]() mutable {
        done(std::move(records), error);
    });
}

void ScriptedBackend::Save(const BackendObject& object, SaveCallback done) {
    // Logged even when the save is set to fail.
    saved.push_back(object);
    BackendError error = m_saveError;
    MainThreadQueue::Instance().Post([done = std::move(done), error] { done(error); });
}
