/*
 * Keeps backend records as one JSON object each plus a set of changed field names, turns query
 * conditions into "where" text, and reads answers. The setters write a field and mark it, so that
 * ChangedFieldsJson can later give just the marked ones. An answer goes from DeliverFound through
 * ParseResults to FromJson, which takes each entry over unchecked apart from its id; field types
 * are tested only when a getter reads them. DeliverFound may be called on a worker thread and
 * posts the outcome to the main thread.
 */
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "game/afterlife/BackendClient.h"

using nlohmann::json;

BackendObject::BackendObject(std::string className)
    : className_(std::move(className)), fields_(std::make_unique<json>(json::object())) {}
// The JSON sits behind a pointer because the header only forward-declares its type, so a copy has
// to clone it; two records never share fields. A moved-from record has no JSON left: its fields
// must not be read or copied.
BackendObject::BackendObject(const BackendObject& o)
    : className_(o.className_),
      objectId_(o.objectId_),
      fields_(std::make_unique<json>(*o.fields_)),
      changed_(o.changed_) {}
BackendObject& BackendObject::operator=(const BackendObject& o) {
    if (this != &o) {
        className_ = o.className_;
        objectId_ = o.objectId_;
        fields_ = std::make_unique<json>(*o.fields_);
        changed_ = o.changed_;
    }
    return *this;
}
BackendObject::BackendObject(BackendObject&&) noexcept = default;
BackendObject& BackendObject::operator=(BackendObject&&) noexcept = default;
BackendObject::~BackendObject() = default;

void BackendObject::SetString(const std::string& field, const std::string& value) {
    (*fields_)[field] = value;
    changed_.insert(field);
}
void BackendObject::SetInt(const std::string& field, std::int64_t value) {
    (*fields_)[field] = value;
    changed_.insert(field);
}
void BackendObject::SetIntList(const std::string& field, const std::vector<std::int64_t>& value) {
    (*fields_)[field] = value;
    changed_.insert(field);
}

std::optional<std::string> BackendObject::GetString(const std::string& field) const {
    auto it = fields_->find(field);
    if (it == fields_->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

namespace {

// The parser stores whole numbers from 0 up as unsigned and negative ones as signed, while SetInt
// stores signed ones. Unsigned must be tested first, because is_number_integer is true for both
// and a huge unsigned value would turn negative when read as int64. For example 3000000000 is
// above 2147483647 and throws TooLarge, and -5 passes through the signed branch.
std::int32_t ToInt32(const json& v, const std::string& field) {
    using Kind = BackendFieldError::Kind;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(kMax))
            throw BackendFieldError(Kind::TooLarge, field + " is too large");
        return static_cast<std::int32_t>(n);
    }
    if (v.is_number_integer()) {
        auto n = v.get<std::int64_t>();
        if (n < kMin || n > kMax) throw BackendFieldError(Kind::TooLarge, field + " is too large");
        return static_cast<std::int32_t>(n);
    }
    if (v.is_number_float()) {
        // Whole numbers beyond 64 bits arrive as reals.
        double d = v.get<double>();
        // So 1e20 counts as TooLarge, while 2.5 is Invalid; 5.0 is refused as Invalid too, since a
        // real is never converted.
        if (d > kMax || d < kMin) throw BackendFieldError(Kind::TooLarge, field + " is too large");
        throw BackendFieldError(Kind::Invalid, field + " is not a whole number");
    }
    throw BackendFieldError(Kind::Invalid, field + " is not a number");
}

}  // namespace

std::int32_t BackendObject::GetInt(const std::string& field) const {
    auto it = fields_->find(field);
    if (it == fields_->end())
        throw BackendFieldError(BackendFieldError::Kind::Invalid, field + " is missing");
    return ToInt32(*it, field);
}

std::vector<std::int32_t> BackendObject::GetIntList(const std::string& field) const {
    auto it = fields_->find(field);
    if (it == fields_->end() || !it->is_array()) {
        throw BackendFieldError(BackendFieldError::Kind::Invalid, field + " is not a list");
    }
    std::vector<std::int32_t> out;
    out.reserve(it->size());
    for (const json& e : *it) out.push_back(ToInt32(e, field));
    return out;
}

// A fetched record also holds the fields the answer brought, objectId among them; going through
// the marks keeps those out. With nothing set the result is "{}".
std::string BackendObject::ChangedFieldsJson() const {
    json j = json::object();
    for (const std::string& f : changed_) {
        auto it = fields_->find(f);
        if (it != fields_->end()) j[f] = *it;
    }
    return j.dump();
}

bool BackendObject::FromJson(const std::string& className, json&& j, BackendObject* out) {
    if (!j.is_object()) return false;
    auto id = j.find("objectId");
    // An empty id is refused because IsNew takes it to mean a record that was never saved.
    if (id == j.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) return false;
    BackendObject o(className);
    // The id is copied before the move below, which would leave the iterator pointing into a
    // moved-from object. The changed set stays empty, so a fetched record starts with nothing to
    // write, and the caller's object is replaced only on success.
    o.objectId_ = id->get<std::string>();
    *o.fields_ = std::move(j);
    *out = std::move(o);
    return true;
}

bool BackendObject::DepthWithin(std::string_view text, int maxDepth) {
    return JsonLimits::Check(text, maxDepth).empty();
}

std::optional<std::vector<BackendObject>> BackendObject::ParseResults(const std::string& className,
                                                                      const std::string& body) {
    // Tested on the raw text, so a too deeply nested answer is refused before a JSON tree is built
    // from it.
    if (!DepthWithin(body, kMaxAnswerDepth)) {
        Log::Warn("backend: a {} answer of {} bytes nests deeper than {} levels and was dropped", className,
                  body.size(), kMaxAnswerDepth);
        return std::nullopt;
    }
    json doc = ParseJsonLimited(body);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto results = doc.find("results");
    if (results == doc.end() || !results->is_array()) return std::nullopt;
    std::vector<BackendObject> out;
    out.reserve(results->size());
    for (json& r : *results) {
        BackendObject o(className);
        // One entry that is not an object with a usable id rejects the whole answer; callers never
        // get a partial list. An empty result list is still a success.
        if (!FromJson(className, std::move(r), &o)) return std::nullopt;
        out.push_back(std::move(o));
    }
    return out;
}

BackendQuery& BackendQuery::WhereEqualTo(const std::string& field, const std::string& value) {
    conditions.push_back({field, Op::Equal, 0, value});
    return *this;
}
BackendQuery& BackendQuery::WhereEqualTo(const std::string& field, std::int64_t value) {
    conditions.push_back({field, Op::Equal, value, std::nullopt});
    return *this;
}
BackendQuery& BackendQuery::WhereLessThan(const std::string& field, std::int64_t value) {
    conditions.push_back({field, Op::LessThan, value, std::nullopt});
    return *this;
}
BackendQuery& BackendQuery::WhereGreaterThan(const std::string& field, std::int64_t value) {
    conditions.push_back({field, Op::GreaterThan, value, std::nullopt});
    return *this;
}
BackendQuery& BackendQuery::OrderByDescending(const std::string& field) {
    orderField = field;
    return *this;
}
BackendQuery& BackendQuery::Limit(int n) {
    limit = n;
    return *this;
}

// Range conditions on one field merge into one object: less than 11 and greater than 7 on Level
// become {"Level":{"$gt":7,"$lt":11}}. An equality and a range on the same field do not merge; the
// later one replaces the earlier.
std::string BackendQuery::WhereJson() const {
    if (conditions.empty()) return {};
    json w = json::object();
    for (const Condition& c : conditions) {
        json value = c.text ? json(*c.text) : json(c.number);
        if (c.op == Op::Equal) {
            w[c.field] = value;
        } else {
            if (!w.contains(c.field) || !w[c.field].is_object()) w[c.field] = json::object();
            w[c.field][c.op == Op::LessThan ? "$lt" : "$gt"] = value;
        }
    }
    return w.dump();
}

void BackendClient::DeliverFound(const std::string& className, int status, const std::string& body,
                                 const std::string& error, const FindCallback& done) {
    std::vector<BackendObject> objects;
    BackendError failure;
    if (status != 200) {
        failure = error;
    } else if (auto parsed = BackendObject::ParseResults(className, body)) {
        objects = std::move(*parsed);
    } else {
        failure = "malformed answer";
    }
    // The closure is mutable so that it can move the list into the callback, which makes it good
    // for one run. The callback is called without a test, so it must be set.
    MainThreadQueue::Instance().Post(
        [done, objects = std::move(objects), failure]() mutable { done(std::move(objects), failure); });
}
