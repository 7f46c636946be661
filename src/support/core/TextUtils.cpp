/*
 * Finds the text for a key by scanning a small constant table in order and returning a copy of the
 * first match.
 */
#include "support/core/TextUtils.h"

#include <array>
#include <utility>

namespace {

// Keys must stay unique: the scan stops at the first equal key.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kTexts = {{
    {"restart_title", "NOTICE"},
    {"restart_message", "Are you sure you want \nto restart?"},
    {"request_notfication_title", "TIPS"},
    {"request_notfication_message",
     "We can notify you tips \nto play this game like a Pro! \nDo you want us to?"},
    {"not_now_button", "NOT NOW"},
    {"no_button", "NO"},
    {"yes_button", "YES"},
}};

}  // namespace

std::string TextUtils::GetTextByKey(std::string_view key) {
    for (const auto& [k, text] : kTexts)
        if (k == key)
            return std::string(text);
    return {};
}
