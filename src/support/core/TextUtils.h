#pragma once
// The built-in text table: text keys to the English texts shown by labels and popups.
#include <string>
#include <string_view>

class TextUtils {
public:
    // The text for `key` (exact, case-sensitive match); the empty text for any other key.
    static std::string GetTextByKey(std::string_view key);
    // A key that is not set (null) has no text either.
    static std::string GetTextByKey(const char* key) {
        return key ? GetTextByKey(std::string_view(key)) : std::string();
    }
};
