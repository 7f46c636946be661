#pragma once
// The JSON form of the records. A record type lists its public fields once, in declaration order,
// with a Fields function found by argument-dependent lookup:
//
//     RECORD_FIELDS(Cell) { v.Member("ColorIndex", r.ColorIndex); }
//
// Writing: members in that order, compact or indented; optionals that are empty as null; floats
// with 7 significant digits, or 9 where 7 do not read back to the same value, and always with a
// decimal point or an exponent; date-times as local ISO 8601 text with the UTC offset.
// Reading: members matched by name, unknown members ignored, missing members keep the value the
// record already has, maps filled in place. A value of the wrong kind throws JsonError naming the
// member, so a damaged record is never half-believed.
#include <concepts>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/DateTime.h"

#define RECORD_FIELDS(Type)                             \
    template <class V, class R>                         \
    requires std::same_as<std::remove_const_t<R>, Type> \
    void Fields(V& v, R& r)

namespace ZUserData::Json {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Shortest of the 7- and 9-digit forms that reads back to `value`, with a point or exponent.
std::string FormatFloat(float value);
// A JSON string literal (quotes and escapes); invalid UTF-8 becomes U+FFFD.
std::string Quote(const std::string& text);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

class Writer;
class MemberReader;

template <class T>
concept Record = requires(Writer& w, const T& r) {
    Fields(w, r);
};

class Writer {
public:
    explicit Writer(bool pretty) : _pretty(pretty) {}

    const std::string& Text() const { return _out; }

    void Value(bool v) { _out += v ? "true" : "false"; }
    void Value(int32_t v) { _out += std::to_string(v); }
    void Value(float v) { _out += FormatFloat(v); }
    void Value(const std::string& v) { _out += Quote(v); }
    void Value(const Engine::DateTime& v) { _out += Quote(v.ToIsoLocal()); }

    template <class T>
    void Value(const std::optional<T>& v) {
        if (v) {
            Value(*v);
        } else {
            _out += "null";
        }
    }
    template <class T>
    void Value(const std::vector<T>& list) {
        open('[');
        for (const T& item : list) {
            separate();
            Value(item);
        }
        close(']', list.empty());
    }
    template <class T>
    void Value(const std::map<std::string, T>& map) {
        open('{');
        for (const auto& [key, item] : map) {
            separate();
            _out += Quote(key);
            _out += _pretty ? ": " : ":";
            Value(item);
        }
        close('}', map.empty());
    }
    template <Record T>
    void Value(const T& record) {
        open('{');
        Fields(*this, record);
        close('}', _count.back() == 0);
    }

    // Called by Fields while a record is written.
    template <class T>
    void Member(const char* name, const T& value) {
        separate();
        _out += Quote(name);
        _out += _pretty ? ": " : ":";
        Value(value);
    }

private:
    void open(char bracket);
    void separate();
    void close(char bracket, bool empty);
    void newline();

    bool _pretty;
    std::string _out;
    std::vector<int> _count;  // items written so far at each open level
};

class Reader {
public:
    // Reads `json` into `target`; `where` names the place for error messages.
    static void Read(const nlohmann::json& json, bool& target, const std::string& where);
    static void Read(const nlohmann::json& json, int32_t& target, const std::string& where);
    static void Read(const nlohmann::json& json, float& target, const std::string& where);
    static void Read(const nlohmann::json& json, std::string& target, const std::string& where);
    static void Read(const nlohmann::json& json, Engine::DateTime& target,
                     const std::string& where);

    template <class T>
    static void Read(const nlohmann::json& json, std::optional<T>& target,
                     const std::string& where) {
        if (json.is_null()) {
            target.reset();
            return;
        }
        target.emplace();
        Read(json, *target, where);
    }
    template <class T>
    static void Read(const nlohmann::json& json, std::vector<T>& target, const std::string& where) {
        expect(json.is_array(), "an array", where);
        std::vector<T> items(json.size());
        for (size_t i = 0; i < items.size(); ++i) {
            Read(json[i], items[i], where + "[" + std::to_string(i) + "]");
        }
        target = std::move(items);
    }
    // Maps are filled in place: entries from the text are added, replacing equal keys.
    template <class T>
    static void Read(const nlohmann::json& json, std::map<std::string, T>& target,
                     const std::string& where) {
        expect(json.is_object(), "an object", where);
        for (const auto& [key, item] : json.items()) {
            T value{};
            Read(item, value, where + "." + key);
            target[key] = std::move(value);
        }
    }
    template <Record T>
    static void Read(const nlohmann::json& json, T& target, const std::string& where);

    static void expect(bool condition, const char* kind, const std::string& where);
};

// The visitor a record's Fields function sees while it is read.
class MemberReader {
public:
    MemberReader(const nlohmann::json& object, const std::string& where)
        : _object(object), _where(where) {}

    template <class T>
    void Member(const char* name, T& field) {
        const auto it = _object.find(name);
        if (it != _object.end()) {
            Reader::Read(*it, field, _where.empty() ? std::string(name) : _where + "." + name);
        }
    }

private:
    const nlohmann::json& _object;
    const std::string& _where;
};

// Like MemberReader, but a member that cannot be read keeps the record's value for it and its
// problem is noted: one odd value must not cost the members next to it.
class KeepingMemberReader {
public:
    KeepingMemberReader(const nlohmann::json& object, std::vector<std::string>& problems)
        : _object(object), _problems(problems) {}

    template <class T>
    void Member(const char* name, T& field) {
        const auto it = _object.find(name);
        if (it == _object.end()) {
            return;
        }
        T value = field;
        try {
            Reader::Read(*it, value, name);
            field = std::move(value);
        } catch (const JsonError& error) {
            _problems.emplace_back(error.what());
        }
    }

private:
    const nlohmann::json& _object;
    std::vector<std::string>& _problems;
};

template <Record T>
void Reader::Read(const nlohmann::json& json, T& target, const std::string& where) {
    expect(json.is_object(), "an object", where);
    MemberReader members(json, where);
    Fields(members, target);
}

}  // namespace ZUserData::Json
