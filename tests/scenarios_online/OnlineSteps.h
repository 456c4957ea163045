#pragma once

// Steps the online scenarios share: a real vorlane-server on 127.0.0.1 with a throwaway
// SQLite file (and a look into what it stored), a save at the end of a life, waiting for
// the service at the wall clock's pace, and walking the hero into a heaven character.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/Storage.h"
#include "engine/Engine.h"
#include "game/field/FieldRules.h"
#include "game/field/Hero.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"
#include "tests/backend/StorageFixture.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/ScenarioGame.h"

namespace online_steps {

// The widgets the online scenarios touch.
inline const std::string kTalk = "CommonCanvas/textPanel/boxButton/talkText";
inline const std::string kTouroku = "CommonCanvas/tekitourokuPanel/box";
inline const std::string kResults = "CommonCanvas/gameEndPanel/box";
inline const std::string kVersus = "CommonCanvas/enemyHeroPanel";
inline const std::string kRanking = "CommonCanvas/rankingPanel";
inline const std::string kBattle = "CommonCanvas/battlePanel";

// vorlane-server on a free loopback port, on a SQLite file of its own.
class OnlineService {
public:
    OnlineService()
        : m_dir(std::filesystem::temp_directory_path() / testdb::UniqueName("vorlane_online_scenario_")),
          m_db((std::filesystem::create_directories(m_dir), m_dir / "service.sqlite3")),
          m_server(std::make_unique<testsrv::ServerProcess>(
              "sqlite:" + m_db.string(),
              std::vector<std::string>{"--rate-register", "0", "--rate-installation", "0", "--rate-address",
                                       "0", "--quiet"})) {}
    ~OnlineService() {
        m_server.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_server->Port()); }

    // What the service stored (read from its file, as an operator would).
    std::vector<backend::StoredObject> Stored(const backend::ClassDef& cls) {
        if (!m_storage) m_storage = backend::Storage::Open("sqlite:" + m_db.string());
        backend::QuerySpec q;
        q.cls = &cls;
        return m_storage->Connect()->Query(q);
    }
    int Heroes() { return static_cast<int>(Stored(backend::HeroClass()).size()); }
    // The Level of `userId`'s ranking entry; -1 when there is none.
    long long RankingLevel(const std::string& userId) {
        const backend::ClassDef& cls = backend::RankingClass();
        const int level = cls.FieldIndex("Level");
        for (const auto& o : Stored(cls)) {
            const auto* id = std::get_if<std::string>(&o.values[static_cast<std::size_t>(cls.userIdField)]);
            if (id && *id == userId) return std::get<std::int64_t>(o.values[static_cast<std::size_t>(level)]);
        }
        return -1;
    }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_db;
    std::unique_ptr<testsrv::ServerProcess> m_server;
    std::unique_ptr<backend::Storage> m_storage;
};

// A game in the data folder `name`, on `server` (empty: the embedded default).
inline ScenarioGame::Options Game(const std::string& name, std::function<void(SaveData&)> prepare,
                                  const std::string& server = {}, bool fresh = true) {
    ScenarioGame::Options o;
    o.name = name;
    o.prepare = std::move(prepare);
    o.server = server;
    o.fresh = fresh;
    return o;
}

// The save of a hero whose last day is over at `level`, holding `gold`.
inline void EndLifeAt(SaveData& s, int level, long long gold) {
    s.heroSaveData.totalExp = FieldRules::TotalExpForLevel(level);
    s.moneyData.gold = gold;
}

// Runs frames at the wall clock's pace (the service answers in real time) until `done`.
inline bool WaitOnline(ScenarioGame& g, const std::function<bool()>& done, float maxSeconds = 10.0f) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(maxSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        g.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    return done();
}

// Pages the talk box until it closes.
inline void CloseTalk(ScenarioGame& g) {
    for (int i = 0; i < 10 && g.Shown("CommonCanvas/textPanel"); ++i)
        g.Tap("CommonCanvas/textPanel/boxButton");
}

// Steers the hero into the heaven character of type T (first a step back when it stands
// next to it already) until the character reacts: a panel or the talk box.
template <class T>
bool WalkTo(ScenarioGame& g, float maxSeconds = 8.0f) {
    T* npc = Engine::FindObjectOfType<T>(true);
    Hero* hero = Hero::s_hero;
    if (!npc || !hero) return false;
    auto towards = [&] {
        Vec2 d = npc->Position() - hero->Position();
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        return len > 0 ? Vec2{d.x / len, d.y / len} : Vec2{0, 1};
    };
    for (int i = 0; i < 20; ++i) {
        const Vec2 d = npc->Position() - hero->Position();
        if (d.x * d.x + d.y * d.y > 2.0f) break;
        const Vec2 t = towards();
        g.Driver().Stick({-t.x, -t.y}, 1);
    }
    g.Frames(2);
    for (int i = 0; i < static_cast<int>(maxSeconds * 30); ++i) {
        if (CommonCanvas::isSomeThingPanelOpen) {
            g.Frames(1);
            return true;
        }
        g.Driver().Stick(towards(), 1);
    }
    return false;
}

}  // namespace online_steps
