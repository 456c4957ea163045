#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The game's view of the online backend: named object classes with named fields, queries
// with equal-to / less-than / greater-than conditions, descending order and a limit, and
// saving an object (a new one is inserted, a fetched one updated). Everything is
// asynchronous; callbacks run on the main thread between frames.

// Reading a field that does not hold what was asked for.
struct BackendFieldError : std::runtime_error {
    enum class Kind { TooLarge, Invalid };
    BackendFieldError(Kind k, const std::string& what) : std::runtime_error(what), kind(k) {}
    Kind kind;  // TooLarge: a number beyond the 32-bit range; Invalid: missing or another type
};

class BackendObject {
public:
    explicit BackendObject(std::string className);
    BackendObject(const BackendObject&);
    BackendObject& operator=(const BackendObject&);
    BackendObject(BackendObject&&) noexcept;
    BackendObject& operator=(BackendObject&&) noexcept;
    ~BackendObject();

    const std::string& ClassName() const { return className_; }
    const std::string& ObjectId() const { return objectId_; }
    bool IsNew() const { return objectId_.empty(); }

    void SetString(const std::string& field, const std::string& value);
    void SetInt(const std::string& field, std::int64_t value);
    void SetIntList(const std::string& field, const std::vector<std::int64_t>& value);

    // A text field; empty optional when missing or not a text.
    std::optional<std::string> GetString(const std::string& field) const;
    // Throw BackendFieldError.
    std::int32_t GetInt(const std::string& field) const;
    std::vector<std::int32_t> GetIntList(const std::string& field) const;

    // The fields set since the object was made or fetched, as a JSON object text.
    std::string ChangedFieldsJson() const;

    // Builds a fetched object from one result of a query answer (a JSON object with an
    // "objectId"), taking its values over; false when it is not one.
    static bool FromJson(const std::string& className, nlohmann::json&& j, BackendObject* out);
    // Parses a whole query answer {"results": [...]}; empty optional when malformed or
    // nested deeper than kMaxAnswerDepth (logged).
    static std::optional<std::vector<BackendObject>> ParseResults(const std::string& className,
                                                                  const std::string& body);

    // The records are flat: an answer, its result list, a record and a list field inside it.
    static constexpr int kMaxAnswerDepth = 8;
    // True when no array or object in the JSON text `text` lies deeper than `maxDepth`
    // levels (the top value is level 1). Reads the text once, without building it.
    static bool DepthWithin(std::string_view text, int maxDepth);

private:
    std::string className_;
    std::string objectId_;
    std::unique_ptr<nlohmann::json> fields_;
    std::set<std::string> changed_;
};

// Set to abandon a request whose answer is no longer wanted; the callback still runs, with an
// error.
using BackendCancelToken = std::shared_ptr<std::atomic<bool>>;

struct BackendQuery {
    enum class Op { Equal, LessThan, GreaterThan };
    struct Condition {
        std::string field;
        Op op;
        std::int64_t number = 0;
        std::optional<std::string> text;  // set: compare with a text
    };

    explicit BackendQuery(std::string cls) : className(std::move(cls)) {}
    BackendQuery& WhereEqualTo(const std::string& field, const std::string& value);
    BackendQuery& WhereEqualTo(const std::string& field, std::int64_t value);
    BackendQuery& WhereLessThan(const std::string& field, std::int64_t value);
    BackendQuery& WhereGreaterThan(const std::string& field, std::int64_t value);
    BackendQuery& OrderByDescending(const std::string& field);
    BackendQuery& Limit(int n);

    // The "where" JSON text of the query ({"Level":{"$lt":11,"$gt":7}}); empty without conditions.
    std::string WhereJson() const;
    std::string OrderText() const { return orderField.empty() ? "" : "-" + orderField; }

    std::string className;
    std::vector<Condition> conditions;
    std::string orderField;     // descending
    int limit = 0;              // 0: the backend's default
    long timeoutMs = 0;         // the whole request, sign-in included; 0: the backend's default
    BackendCancelToken cancel;  // optional
};

// An error answer: a short reason, never shown to the player.
using BackendError = std::optional<std::string>;

class BackendClient {
public:
    using FindCallback = std::function<void(std::vector<BackendObject>, BackendError)>;
    using SaveCallback = std::function<void(BackendError)>;

    virtual ~BackendClient() = default;
    virtual void Find(const BackendQuery& query, FindCallback done) = 0;
    // Inserts a new object, or writes the changed fields of a fetched one.
    virtual void Save(const BackendObject& object, SaveCallback done) = 0;

protected:
    // For the worker threads of the implementations: reads a find answer (`status` 200 with
    // its JSON `body`, else `error`) and delivers the objects or the error to `done` on the
    // main thread.
    static void DeliverFound(const std::string& className, int status, const std::string& body,
                             const std::string& error, const FindCallback& done);
};
