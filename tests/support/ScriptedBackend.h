#pragma once

// A backend that answers as a test says: the records a query of each class returns, or
// an error, or no answer at all (a request that hangs); saves are recorded. Answers come
// through the main-thread queue between frames, as the real clients' do.
//
//     auto backend = ScriptedBackend::Install();   // MbaasManager now talks to it
//     backend->SetRecords("RankingData_ja", {hero});
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/afterlife/BackendClient.h"

class ScriptedBackend : public BackendClient {
public:
    // Makes one and installs it as MbaasManager's client (which owns it); returns it.
    static ScriptedBackend* Install();

    // What a query of `className` answers from now on.
    void SetRecords(const std::string& className, std::vector<BackendObject> records);
    void FailQueries(const std::string& className, std::string error);
    void HangQueries(const std::string& className, bool hang = true);
    // Whether saves succeed (default) or fail with `error`.
    void FailSaves(std::optional<std::string> error);

    void Find(const BackendQuery& query, FindCallback done) override;
    void Save(const BackendObject& object, SaveCallback done) override;

    // Every query asked (in order) and every object saved.
    std::vector<BackendQuery> queries;
    std::vector<BackendObject> saved;
    // How many queries of `className` were asked; the classes of the saved objects.
    int Finds(const std::string& className) const;
    std::vector<std::string> SavedClasses() const;

private:
    struct Answer {
        std::vector<BackendObject> records;
        std::optional<std::string> error;
        bool hang = false;
    };
    std::map<std::string, Answer> m_answers;
    std::optional<std::string> m_saveError;
};
