#pragma once
// Conversions between records and their JSON text (see Json.h for the conventions).
#include <memory>
#include <string>
#include <vector>

#include "persistence/Json.h"

namespace ZUserData {

class JsonService {
public:
    template <Json::Record T>
    static std::string ToJson(const T& obj, bool isPrettyPrint) {
        Json::Writer writer(isPrettyPrint);
        writer.Value(obj);
        return writer.Text();
    }

    // A new record read from the text; null for the literal null. Throws Json::JsonError when
    // the text is not JSON or a member has the wrong kind of value.
    template <Json::Record T>
    static std::unique_ptr<T> ToObject(const std::string& str) {
        const nlohmann::json json = parse(str);
        if (json.is_null()) {
            return nullptr;
        }
        auto record = std::make_unique<T>();
        Json::Reader::Read(json, *record, "");
        return record;
    }

    // As ToObject, but members of the wrong kind keep the constructor's value and are listed in
    // `problems` instead of failing the whole record. Text that is not a JSON object still throws.
    template <Json::Record T>
    static std::unique_ptr<T> ToObjectKeepingMembers(const std::string& str,
                                                     std::vector<std::string>& problems) {
        const nlohmann::json json = parse(str);
        if (json.is_null()) {
            return nullptr;
        }
        Json::Reader::expect(json.is_object(), "an object", "");
        auto record = std::make_unique<T>();
        Json::KeepingMemberReader members(json, problems);
        Fields(members, *record);
        return record;
    }

private:
    static nlohmann::json parse(const std::string& text);
};

}  // namespace ZUserData
