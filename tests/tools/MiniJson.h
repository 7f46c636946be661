/*
 * Turns a JSON text into a tree of variant nodes by recursive descent. Parse wraps the text in a
 * Reader, and Document reads one value, with parseValue calling itself for nested members. The
 * methods share one cursor, _pos, which moves forward as input is consumed and also gives the
 * position in error messages. Reader keeps just a view, so the text must outlive it, while the
 * finished tree owns its strings.
 */
#pragma once

// A small JSON reader for checking the generated manifest: objects, arrays, strings (with
// simple escapes), numbers, booleans and null. Throws std::runtime_error on malformed input.

#include <cctype>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace MiniJson {

// The aliases name Value while it is incomplete; the variant holds both containers through
// shared_ptr, so Value can be laid out without their size.
struct Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value>;

struct Value {
    // A default-made Value is null, the first alternative. Copying a Value shares its array or
    // object rather than cloning it.
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        Data;

    const Array& AsArray() const { return *std::get<std::shared_ptr<Array>>(Data); }
    const Object& AsObject() const { return *std::get<std::shared_ptr<Object>>(Data); }
    const std::string& AsString() const { return std::get<std::string>(Data); }
    double AsNumber() const { return std::get<double>(Data); }
    bool AsBool() const { return std::get<bool>(Data); }
    // Looks up without inserting: a missing key throws, and so does calling this on a value that
    // is not an object.
    const Value& operator[](const std::string& key) const {
        const Object& object = AsObject();
        const auto found = object.find(key);
        if (found == object.end()) {
            throw std::runtime_error("missing member " + key);
        }
        return found->second;
    }
};

class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    Value Document() {
        Value value = parseValue();
        skipSpace();
        // Space after the value is fine, but "1 2" fails here because the 2 is left over.
        if (_pos != _text.size()) {
            fail("trailing text");
        }
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at " + std::to_string(_pos));
    }
    void skipSpace() {
        while (_pos < _text.size() && std::isspace(static_cast<unsigned char>(_text[_pos]))) {
            ++_pos;
        }
    }
    bool take(char c) {
        skipSpace();
        if (_pos < _text.size() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) {
            fail(std::string("expected '") + c + "'");
        }
    }
    // Compares at the cursor without skipping space, so parseValue skips it first.
    bool takeWord(std::string_view word) {
        if (_text.substr(_pos, word.size()) == word) {
            _pos += word.size();
            return true;
        }
        return false;
    }
    std::string parseString() {
        expect('"');
        std::string out;
        while (_pos < _text.size() && _text[_pos] != '"') {
            char c = _text[_pos++];
            if (c == '\\') {
                if (_pos >= _text.size()) {
                    fail("bad escape");
                }
                const char e = _text[_pos++];
                // \n and \t are translated; another escaped character stands for itself, which
                // covers \" and \\.
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
            }
            out += c;
        }
        // The loop also stops at the end of the text, so an unterminated string fails here.
        expect('"');
        return out;
    }
    Value parseValue() {
        skipSpace();
        if (_pos >= _text.size()) {
            fail("unexpected end");
        }
        const char c = _text[_pos];
        if (c == '{') {
            auto object = std::make_shared<Object>();
            ++_pos;
            if (!take('}')) {
                // A comma commits to another member, so {"a":1,} fails at the brace. A repeated
                // key keeps its last value.
                do {
                    skipSpace();
                    std::string key = parseString();
                    expect(':');
                    (*object)[key] = parseValue();
                } while (take(','));
                expect('}');
            }
            return {object};
        }
        if (c == '[') {
            auto array = std::make_shared<Array>();
            ++_pos;
            if (!take(']')) {
                do {
                    array->push_back(parseValue());
                } while (take(','));
                expect(']');
            }
            return {array};
        }
        if (c == '"') {
            return {parseString()};
        }
        if (takeWord("true")) {
            return {true};
        }
        if (takeWord("false")) {
            return {false};
        }
        if (takeWord("null")) {
            return {nullptr};
        }
        std::size_t used = 0;
        // stod reads the longest numeric prefix and reports its length: "12, 3" gives 12 and used
        // = 2.
        const double number = std::stod(std::string(_text.substr(_pos)), &used);
        if (used == 0) {
            fail("bad value");
        }
        _pos += used;
        return {number};
    }

    std::string_view _text;
    std::size_t _pos = 0;
};

inline Value Parse(std::string_view text) {
    return Reader(text).Document();
}

}  // namespace MiniJson
