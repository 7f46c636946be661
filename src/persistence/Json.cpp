/*
 * Turns single values into JSON text and back, and keeps the brackets, commas and indentation that
 * the Writer's templates rely on. Each Reader overload checks the kind and range of a value before
 * assigning it, so a refused value throws JsonError and leaves the target as it was. The parser at
 * the end reports malformed text with the same exception type.
 */
#include "persistence/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ZUserData::Json {

std::string FormatFloat(float value) {
    // JSON has no infinities or NaN; a number that is not finite cannot be read back, so a
    // record never carries one (0 is the value of a record that was never filled).
    if (!std::isfinite(value)) {
        value = 0.0f;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    // Seven digits are kept only if they read back exactly. For 16777216 they give 1.677722e+07,
    // which is 16777220, so the 9-digit form 16777216 is used and ends up as 16777216.0.
    if (std::strtof(text, nullptr) != value) {
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    }
    std::string result(text);
    if (result.find_first_of(".eE") == std::string::npos) {
        result += ".0";
    }
    return result;
}

std::string Quote(const std::string& text) {
    // Member names and most texts are plain ASCII and need no escaping.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        // Bytes of multi-byte UTF-8 fail this test whether char is signed (they are negative) or
        // unsigned (they are above 0x7F), so they reach the library's escaping below.
        return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    });
    if (plain) {
        return '"' + text + '"';
    }
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Writer::open(char bracket) {
    _out += bracket;
    _count.push_back(0);
}

void Writer::separate() {
    // The count belongs to the innermost open bracket, so a nested list does not disturb its
    // parent's commas: the first item gets none, each later one gets one in front.
    if (_count.back()++ > 0) {
        _out += ',';
    }
    newline();
}

void Writer::close(char bracket, bool empty) {
    // The level is popped before the line break so that the closing bracket is indented like the
    // line that opened it; an empty list or record stays on one line as [] or {}.
    _count.pop_back();
    if (!empty) {
        newline();
    }
    _out += bracket;
}

void Writer::newline() {
    if (_pretty) {
        _out += '\n';
        _out.append(_count.size() * 2, ' ');
    }
}

void Reader::expect(bool condition, const char* kind, const std::string& where) {
    if (!condition) {
        throw JsonError((where.empty() ? std::string("the record") : "\"" + where + "\"") +
                        " is not " + kind);
    }
}

void Reader::Read(const nlohmann::json& json, bool& target, const std::string& where) {
    expect(json.is_boolean(), "a boolean", where);
    target = json.get<bool>();
}

void Reader::Read(const nlohmann::json& json, int32_t& target, const std::string& where) {
    // Whole numbers written with a fraction part (3.0) are accepted; 3.5 is not.
    double value = 0;
    if (json.is_number_integer()) {
        // The unsigned case is compared as unsigned first: 18446744073709551615 converted to
        // int64_t would become -1 and pass the range test.
        const bool fits = json.is_number_unsigned() ? json.get<uint64_t>() <= uint64_t{INT32_MAX}
                                                    : json.get<int64_t>() >= INT32_MIN &&
                                                          json.get<int64_t>() <= INT32_MAX;
        expect(fits, "a 32-bit integer", where);
        target = static_cast<int32_t>(json.get<int64_t>());
        return;
    }
    expect(json.is_number_float(), "an integer", where);
    value = json.get<double>();
    // The range is checked before the cast, since converting an out-of-range double to int32_t is
    // undefined. 1e3 passes as 1000, 3e9 does not.
    expect(std::trunc(value) == value && value >= INT32_MIN && value <= INT32_MAX,
           "a 32-bit integer", where);
    target = static_cast<int32_t>(value);
}

void Reader::Read(const nlohmann::json& json, float& target, const std::string& where) {
    expect(json.is_number(), "a number", where);
    const double value = json.get<double>();
    // 1e39 is a valid double but is refused here, before the narrowing.
    expect(std::abs(value) <= std::numeric_limits<float>::max(), "a 32-bit float", where);
    target = static_cast<float>(value);
}

void Reader::Read(const nlohmann::json& json, std::string& target, const std::string& where) {
    expect(json.is_string(), "a text", where);
    target = json.get<std::string>();
}

void Reader::Read(const nlohmann::json& json, Engine::DateTime& target, const std::string& where) {
    expect(json.is_string(), "a date-time text", where);
    const auto parsed = Engine::DateTime::Parse(json.get_ref<const std::string&>());
    expect(parsed.has_value(), "an ISO 8601 date-time", where);
    target = *parsed;
}

}  // namespace ZUserData::Json

#include "persistence/JsonService.h"

namespace ZUserData {

nlohmann::json JsonService::parse(const std::string& text) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    // With exceptions turned off the library marks bad text as discarded; it is turned into
    // JsonError here so that callers meet one exception type for both bad text and bad members.
    if (json.is_discarded()) {
        throw Json::JsonError("not JSON text");
    }
    return json;
}

}  // namespace ZUserData
