#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Visits the properties of a master record by name; each record type lists its own.
class MasterFieldVisitor {
public:
    virtual ~MasterFieldVisitor() = default;
    virtual void Int(const char* name, int& field) = 0;
    virtual void Float(const char* name, float& field) = 0;
    virtual void String(const char* name, std::string& field) = 0;
};

// Base of every master record: a plain record filled from one table row, cell by cell,
// by property name (the header names of the table).
class MasterBase {
public:
    enum class SetResult { Ok, UnknownField, BadInt, BadFloat };

    virtual ~MasterBase() = default;

    // Calls SetField for every (header name, cell text) pair in header order; returns the
    // first failure (the remaining cells are still set), or Ok.
    SetResult Load(const std::vector<std::pair<std::string, std::string>>& param);

    // Sets the property named `key` from `value` by the property's type: an int takes a
    // decimal integer with optional sign, a float a decimal number (blanks around either
    // are accepted), a string the text unchanged.
    SetResult SetField(std::string_view key, std::string_view value);

    bool HasField(std::string_view key);

    // Lists the record's properties (including inherited ones).
    virtual void VisitFields(MasterFieldVisitor& visitor) = 0;
};
