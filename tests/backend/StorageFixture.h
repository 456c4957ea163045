#pragma once

// Test databases for both storages: a fresh SQLite file, or a fresh schema on the
// PostgreSQL of the test run (VORLANE_TEST_PG, exported by scripts/test). Header-only so
// that the server tests share it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <pqxx/pqxx>

namespace testdb {

inline std::string UniqueName(const std::string& prefix) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    return prefix + std::to_string(::getpid()) + "_" + std::to_string(rd() % 1000000) + "_" +
           std::to_string(counter++);
}

// One throwaway database; `url` is what Storage::Open and `vorlane-server --db` take.
class Scratch {
public:
    explicit Scratch(const std::string& kind) : kind_(kind) {
        if (kind == "sqlite") {
            dir_ = std::filesystem::temp_directory_path() / UniqueName("vorlane_test_");
            std::filesystem::create_directories(dir_);
            url_ = "sqlite:" + (dir_ / "online.db").string();
        } else {
            const char* pg = std::getenv("VORLANE_TEST_PG");
            if (!pg || !*pg) return;
            schema_ = UniqueName("t");
            pqxx::connection c(pg);
            pqxx::work tx(c);
            tx.exec("CREATE SCHEMA " + schema_);
            tx.commit();
            url_ = std::string("postgresql:") + pg + " options=-csearch_path=" + schema_;
        }
    }
    ~Scratch() {
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
        if (!schema_.empty()) {
            try {
                pqxx::connection c(std::getenv("VORLANE_TEST_PG"));
                pqxx::work tx(c);
                tx.exec("DROP SCHEMA " + schema_ + " CASCADE");
                tx.commit();
            } catch (...) {
            }
        }
    }
    bool Available() const { return !url_.empty(); }
    const std::string& Url() const { return url_; }
    const std::string& Kind() const { return kind_; }
    const std::string& Schema() const { return schema_; }  // PostgreSQL: the scratch schema

private:
    std::string kind_;
    std::string url_;
    std::filesystem::path dir_;
    std::string schema_;
};

inline std::string KindName(const ::testing::TestParamInfo<std::string>& p) {
    return p.param;
}

}  // namespace testdb

// In a test parameterised by storage kind: skips when PostgreSQL is not available.
#define VORLANE_REQUIRE_DB(scratch)                                               \
    do {                                                                          \
        if (!(scratch).Available()) GTEST_SKIP() << "VORLANE_TEST_PG is not set"; \
    } while (0)
