// online_load: helper of scripts/loadtest (loopback only).
//   online_load seed   DB HEROES RANKINGS     registered heroes with a realistic spread of levels
//   online_load direct DB CLIENTS SECONDS MIX  the server's query straight on the storage (MIX: query|mixed)
//   online_load writer PORT TOKEN SECONDS FILE  inserts over HTTP until the time is up, riding out restarts;
//                                               every acknowledged objectId goes to FILE
//   online_load verify DB FILE                 every objectId in FILE is stored
//   online_load level-sql                      prints the pgbench script variable for the level spread

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "backend/Credentials.h"
#include "backend/ObjectApi.h"
#include "backend/SqlText.h"
#include "backend/Storage.h"
#include "tests/support/HeroJson.h"

using namespace backend;
using Clock = std::chrono::steady_clock;

namespace {

// Registered heroes start at level 1000; most stay within a few thousand levels, a few
// climb to the cap (999 999): log-normal around 5000.
int DrawLevel(std::mt19937_64& rng) {
    // The median of a log-normal is exp(mu), so half of the draws fall below 5000. With sigma 1,
    // about two thirds lie between 5000/e (about 1840) and 5000*e (about 13 590).
    std::lognormal_distribution<double> d(std::log(5000.0), 1.0);
    // Clamping the double before the cast keeps an extreme draw within int. The roughly 5 % of
    // draws below 1000 all become exactly 1000.
    return static_cast<int>(std::clamp(d(rng), 1000.0, 999999.0));
}

// Fills one row in the order of cls.fields, so heroes and ranking entries share this code. Values
// follow from n and the generator's state: adding, removing or moving an rng call changes every
// later row of a seeded run.
std::vector<FieldValue> HeroValues(const ClassDef& cls, std::mt19937_64& rng, int n) {
    std::vector<FieldValue> v(cls.fields.size());
    // The field name picks the slot. A negative index would turn into a huge subscript after the
    // cast, so a field that a class may lack has to be tested with FieldIndex first.
    auto set = [&](const char* f, FieldValue x) {
        v[static_cast<std::size_t>(cls.FieldIndex(f))] = std::move(x);
    };
    // Drawn before the other fields because StatusList is derived from it as well.
    int level = DrawLevel(rng);
    set("UserId", "u" + std::to_string(n));
    set("HeroName", "hero" + std::to_string(n % 100000));
    if (cls.FieldIndex("HeroSerihu") >= 0) set("HeroSerihu", std::string("决一胜负！"));
    if (cls.FieldIndex("Tanmatu") >= 0) set("Tanmatu", std::int64_t{0});
    set("Level", std::int64_t{level});
    std::vector<std::int64_t> st(7);
    // Status values grow with the level: at level 5000 each of the seven lands between 50000 and
    // 50999.
    for (auto& s : st) s = level * 10 + static_cast<std::int64_t>(rng() % 1000);
    set("StatusList", st);
    set("BukiNumber", static_cast<std::int64_t>(rng() % 100));
    set("BouguNumber", static_cast<std::int64_t>(rng() % 100));
    set("BukiPlusAmount", static_cast<std::int64_t>(rng() % 101));
    set("BouguPlusAmount", static_cast<std::int64_t>(rng() % 101));
    set("AkuseList",
        std::vector<std::int64_t>{static_cast<std::int64_t>(rng() % 50), -1, -10, -10, -10, -10});
    set("AkusePlusAmountList",
        std::vector<std::int64_t>{static_cast<std::int64_t>(rng() % 101), 0, 0, 0, 0, 0});
    set("GirlNumber", static_cast<std::int64_t>(rng() % 20));
    set("Gold", static_cast<std::int64_t>(rng() % 999999999));
    return v;
}

// Text form of a field for parameter binding. The PostgreSQL path sends every field this way, the
// SQLite path just those that are not plain integers; lists go through EncodeIntList.
std::string Text(const FieldValue& v) {
    if (auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
    if (auto* t = std::get_if<std::string>(&v)) return *t;
    if (auto* l = std::get_if<std::vector<std::int64_t>>(&v)) return EncodeIntList(*l);
    return {};
}

// Bulk load: one transaction per 20 000 rows, straight SQL with parameters.
void SeedClass(const std::string& db, const ClassDef& cls, int count, std::uint64_t seed) {
    // The seed fixes the field values only; object ids come from RandomToken, which is not given
    // this generator.
    std::mt19937_64 rng(seed);
    const std::string insert = sql::InsertText(cls);
    std::int64_t now = NowMs();
    // rfind with position 0 can match only at the start, which makes it a prefix test. substr(7)
    // then drops "sqlite:" and leaves the file path.
    if (db.rfind("sqlite:", 0) == 0) {
        sqlite3* h = nullptr;
        sqlite3_open(db.substr(7).c_str(), &h);
        // Skips waiting for the disk on each commit. The setting belongs to this connection, so
        // the server's own connections are not affected.
        sqlite3_exec(h, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, insert.c_str(), -1, &s, nullptr);
        for (int i = 0; i < count; ++i) {
            // Row 0 opens the first transaction; rows 20000, 40000 and so on commit the batch
            // before them and open the next.
            if (i % 20000 == 0) sqlite3_exec(h, i ? "COMMIT; BEGIN" : "BEGIN", nullptr, nullptr, nullptr);
            auto v = HeroValues(cls, rng, i);
            std::string id = RandomToken(16);
            // Parameters count from 1: the id, a zero and two timestamps take 1 to 4, and the
            // class fields follow from 5 in the order of cls.fields. This has to agree with the
            // column order of sql::InsertText.
            sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, 0);
            sqlite3_bind_int64(s, 3, now);
            sqlite3_bind_int64(s, 4, now);
            for (std::size_t k = 0; k < v.size(); ++k) {
                std::string t = Text(v[k]);
                if (std::holds_alternative<std::int64_t>(v[k])) {
                    sqlite3_bind_int64(s, static_cast<int>(k + 5), std::get<std::int64_t>(v[k]));
                } else {
                    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because t is
                    // gone before sqlite3_step runs.
                    sqlite3_bind_text(s, static_cast<int>(k + 5), t.c_str(), -1, SQLITE_TRANSIENT);
                }
            }
            // A rejected row is reported and skipped; the load carries on.
            if (sqlite3_step(s) != SQLITE_DONE) std::fprintf(stderr, "seed: %s\n", sqlite3_errmsg(h));
            // Makes the statement ready to run again. Old bindings survive a reset, but the next
            // pass overwrites each of them.
            sqlite3_reset(s);
        }
        // Commits the last batch, then gathers planner statistics over the complete data.
        sqlite3_exec(h, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
        // Has to come before sqlite3_close, which refuses to close a connection that still has
        // open statements.
        sqlite3_finalize(s);
        sqlite3_close(h);
        return;
    }
    std::string conninfo =
        db.rfind("postgresql:", 0) == 0 && db.rfind("postgresql://", 0) != 0 ? db.substr(11) : db;
    pqxx::connection c(conninfo);
    // 500 rows per statement: one round trip each.
    constexpr int kRows = 500;
    // The four extra columns are the id, the zero and the two timestamps pushed ahead of each
    // row's fields.
    const int columns = static_cast<int>(cls.fields.size()) + 4;
    std::string multi = sql::ForDialect(insert, sql::Dialect::Postgres);
    // Keeps the head of the single-row INSERT with its column list; the loop below writes the 500
    // value groups.
    multi = multi.substr(0, multi.find(" VALUES ")) + " VALUES ";
    // n runs on across rows: with 20 columns, row 0 uses $1 to $20 and row 1 $21 to $40.
    // PostgreSQL allows 65535 parameters per statement, so 500 rows leave room for at most 131
    // columns.
    for (int r = 0, n = 1; r < kRows; ++r) {
        multi += r ? ",(" : "(";
        for (int k = 0; k < columns; ++k, ++n) multi += (k ? ",$" : "$") + std::to_string(n);
        multi += ')';
    }
    c.prepare("ins", multi);
    // A prepared statement has a fixed parameter count, so a remainder of fewer than 500 rows
    // needs this single-row form.
    c.prepare("ins1", sql::ForDialect(insert, sql::Dialect::Postgres));
    // No increment here: i advances in the innermost row loop.
    for (int i = 0; i < count;) {
        pqxx::work tx(c);
        // 40 statements of 500 rows make up the 20 000 rows of a transaction.
        for (int k = 0; k < 40 && i < count; ++k) {
            // For a count of 1200 this gives 500, 500 and 200; the last 200 go in one by one.
            const int rows = std::min(kRows, count - i);
            std::vector<std::string> p;
            for (int r = 0; r < rows; ++r, ++i) {
                auto v = HeroValues(cls, rng, i);
                for (auto x : {RandomToken(16), std::string("0"), std::to_string(now), std::to_string(now)})
                    p.push_back(x);
                for (auto& x : v) p.push_back(Text(x));
            }
            if (rows == kRows) {
                tx.exec_prepared("ins", pqxx::prepare::make_dynamic_params(p));
            } else {
                for (int r = 0; r < rows; ++r) {
                    // p holds the rows end to end, so row r occupies the values from r * columns
                    // up to (r + 1) * columns.
                    std::vector<std::string> one(p.begin() + r * columns, p.begin() + (r + 1) * columns);
                    tx.exec_prepared("ins1", pqxx::prepare::make_dynamic_params(one));
                }
            }
        }
        // Without this call the transaction would roll back when tx goes out of scope.
        tx.commit();
    }
    pqxx::nontransaction tx(c);
    tx.exec(std::string("ANALYZE ") + cls.table);
}

// Nearest-rank percentile without a full sort: 150 values at p = 0.99 give index 148. It reorders
// v, which does not disturb further calls on the same vector; an empty one yields 0.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

// Closed-loop load: each client thread has its own connection and sends its next request once the
// last has returned, so a slower database also receives fewer requests. Exit code 1 if any request
// failed.
int Direct(const std::string& db, int clients, int seconds, bool mixed) {
    auto storage = Storage::Open(db);
    std::vector<std::string> rankingIds;
    std::int64_t owner = 0;
    if (mixed) {
        // Ranking entries of one installation of our own, rewritten by the 9 % updates.
        auto c = storage->Connect();
        owner = c->CreateInstallation(HashSecret(RandomToken(20)));
        std::mt19937_64 rng(99);
        for (int i = 0; i < 256; ++i) {
            StoredObject o;
            auto v = HeroValues(RankingClass(), rng, i);
            // The random part makes this value differ between runs, since the rows stay in the
            // database afterwards.
            v[1] = "direct" + std::to_string(i) + "_" + RandomToken(6);
            if (c->Insert(RankingClass(), owner, v, &o) == WriteStatus::Ok) rankingIds.push_back(o.objectId);
        }
    }
    std::atomic<bool> stop{false};
    std::atomic<long> errors{0};
    // One list per thread, created before the threads start and read after they are joined, so
    // recording a latency needs no lock.
    std::vector<std::vector<double>> lat(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t) {
        // t is captured by value because the loop changes it. The rest is by reference, which
        // holds because the threads are joined before this function returns.
        threads.emplace_back([&, t] {
            auto conn = storage->Connect();
            std::mt19937_64 rng(static_cast<std::uint64_t>(t) + 1);
            const ClassDef& hero = HeroClass();
            const int li = hero.FieldIndex("Level");
            while (!stop) {
                auto start = Clock::now();
                try {
                    // In the mixed run 0 to 89 is the hero query, 90 to 98 a ranking update and 99
                    // the top-100 list: 90, 9 and 1 percent.
                    int pick = static_cast<int>(rng() % 100);
                    if (!mixed || pick < 90) {
                        std::int64_t L = DrawLevel(rng);
                        QuerySpec q;
                        q.cls = &hero;
                        // A window around the drawn level, both ends excluded: 5000 looks for
                        // levels above 3334 and below 5500, and the ten highest are returned.
                        q.where = {{li, CompareOp::LessThan, L + L / 10},
                                   {li, CompareOp::GreaterThan, L - L / 3}};
                        q.orderField = li;
                        q.descending = true;
                        q.limit = 10;
                        conn->Query(q);
                    } else if (pick < 99) {
                        StoredObject o;
                        const int rl = RankingClass().FieldIndex("Level");
                        if (conn->Update(RankingClass(), owner, rankingIds[rng() % rankingIds.size()],
                                         {{rl, std::int64_t{DrawLevel(rng)}}}, &o) != WriteStatus::Ok) {
                            ++errors;
                        }
                    } else {
                        QuerySpec q;
                        q.cls = &RankingClass();
                        q.orderField = RankingClass().FieldIndex("Level");
                        q.descending = true;
                        q.limit = 100;
                        conn->Query(q);
                    }
                } catch (const std::exception&) {
                    ++errors;
                }
                // Failed requests are timed too, so they count in the total, the rate and the
                // percentiles.
                lat[static_cast<std::size_t>(t)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // Threads look at the flag between requests, so those in flight still finish and count, while
    // the rate divides by the nominal seconds.
    stop = true;
    for (auto& th : threads) th.join();
    std::vector<double> all;
    for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
    std::printf("direct %s: %zu requests in %d s, %.0f per second, p50 %.3f ms, p99 %.3f ms, errors %ld\n",
                mixed ? "mixed" : "query", all.size(), seconds, static_cast<double>(all.size()) / seconds,
                Percentile(all, 0.50), Percentile(all, 0.99), errors.load());
    std::printf("RPS=%.0f\n", static_cast<double>(all.size()) / seconds);
    return errors ? 1 : 0;
}

// Inserts heroes over HTTP until the time is up. A failed connection (the server
// restarting) is retried; only 201 answers count as acknowledged.
int Writer(unsigned short port, const std::string& token, int seconds, const std::string& file) {
    namespace http = boost::beast::http;
    // Opening truncates the file, so it holds the ids of this run alone.
    std::ofstream out(file);
    std::mt19937_64 rng(5);
    auto end = Clock::now() + std::chrono::seconds(seconds);
    long acked = 0, failed = 0;
    // Each pass of the outer loop opens a new connection; the inner loop reuses it until the time
    // is up, the server closes it or an exception is thrown.
    while (Clock::now() < end) {
        try {
            boost::asio::io_context ioc;
            boost::beast::tcp_stream s(ioc);
            s.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
            s.socket().set_option(boost::asio::ip::tcp::no_delay(true));
            // Lives as long as the connection, because a read may leave bytes in it that belong to
            // the next response.
            boost::beast::flat_buffer buf;
            while (Clock::now() < end) {
                nlohmann::json body = testsupport::FullHero("writer", "w", "hi", DrawLevel(rng));
                http::request<http::string_body> req{http::verb::post, "/v1/classes/HeroData_ja", 11};
                req.set(http::field::host, "127.0.0.1");
                req.set(http::field::authorization, "Bearer " + token);
                req.body() = body.dump();
                // Sets Content-Length from the body, so it has to follow the assignment of the
                // body.
                req.prepare_payload();
                http::write(s, req);
                http::response<http::string_body> res;
                http::read(s, buf, res);
                if (res.result_int() == 201) {
                    out << nlohmann::json::parse(res.body())["objectId"].get<std::string>() << "\n";
                    // Flushed per id, so acknowledged writes are in the file even if this process
                    // is killed.
                    out.flush();
                    ++acked;
                } else {
                    ++failed;
                }
                if (!res.keep_alive()) break;
            }
        } catch (const std::exception&) {
            // A request whose answer was lost counts as failed although the server may have stored
            // it. The file can therefore list fewer objects than exist, which verify accepts.
            ++failed;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::printf("writer: %ld acknowledged, %ld failed or refused while the server restarted\n", acked,
                failed);
    return 0;
}

// Checks one direction only: each listed id must match exactly one row, and extra rows in the
// table are ignored. Exit code 1 if any is missing.
int Verify(const std::string& db, const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> ids;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) ids.push_back(line);
    }
    long missing = 0;
    if (db.rfind("sqlite:", 0) == 0) {
        sqlite3* h = nullptr;
        sqlite3_open(db.substr(7).c_str(), &h);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM hero_data WHERE object_id = ?1", -1, &s, nullptr);
        for (const auto& id : ids) {
            sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(s);
            // COUNT(*) yields a row even when nothing matches, so an absent id reads as 0.
            if (sqlite3_column_int(s, 0) != 1) ++missing;
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_close(h);
    } else {
        std::string conninfo =
            db.rfind("postgresql://", 0) != 0 && db.rfind("postgresql:", 0) == 0 ? db.substr(11) : db;
        pqxx::connection c(conninfo);
        c.prepare("has", "SELECT COUNT(*) FROM hero_data WHERE object_id = $1");
        pqxx::nontransaction tx(c);
        for (const auto& id : ids) {
            if (tx.exec_prepared1("has", id)[0].as<int>() != 1) ++missing;
        }
    }
    std::printf("verify: %zu acknowledged writes, %ld missing\n", ids.size(), missing);
    return missing ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    try {
        if (a.size() == 4 && a[0] == "seed") {
            // The temporary is destroyed at the end of this statement, before SeedClass opens its
            // own connection.
            Storage::Open(a[1]);  // schema
            SeedClass(a[1], HeroClass(), std::stoi(a[2]), 1);
            // A different seed from the heroes', so the ranking entries do not repeat their levels
            // and stats.
            SeedClass(a[1], RankingClass(), std::stoi(a[3]), 2);
            std::printf("seeded %s heroes and %s ranking entries\n", a[2].c_str(), a[3].c_str());
            return 0;
        }
        // Any last argument other than "mixed" runs the plain query load.
        if (a.size() == 5 && a[0] == "direct")
            return Direct(a[1], std::stoi(a[2]), std::stoi(a[3]), a[4] == "mixed");
        if (a.size() == 5 && a[0] == "writer") {
            return Writer(static_cast<unsigned short>(std::stoi(a[1])), a[2], std::stoi(a[3]), a[4]);
        }
        if (a.size() == 3 && a[0] == "verify") return Verify(a[1], a[2]);
    } catch (const std::exception& e) {
        // Numbers that std::stoi cannot read end up here too, with exit code 1; an unmatched mode
        // or argument count gives 2.
        std::fprintf(stderr, "online_load: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: online_load seed|direct|writer|verify ... (see the source)\n");
    return 2;
}
