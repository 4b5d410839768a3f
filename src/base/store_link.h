#pragma once
// The only links the game opens are its own store pages:
// "market://details?id=" followed by a dotted identifier (org.sprinklelane.game).
// One rule for every backend, so no other text ever reaches the machine's opener.
#include <optional>
#include <string>
#include <string_view>

namespace sprinkle {

constexpr std::string_view kStoreLinkPrefix = "market://details?id=";

// The identifier of a store link: parts of letters, digits and '_' joined by
// single dots. Anything else (an empty or spaced identifier, a query, a shell
// character, another scheme) gives nothing.
constexpr std::optional<std::string_view> storeIdentifier(std::string_view url) {
    if (!url.starts_with(kStoreLinkPrefix)) return std::nullopt;
    std::string_view id = url.substr(kStoreLinkPrefix.size());
    if (id.empty() || id.size() > 150) return std::nullopt;
    bool partStarted = false;
    for (char c : id) {
        bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (word) partStarted = true;
        else if (c == '.' && partStarted) partStarted = false;
        else return std::nullopt;
    }
    if (!partStarted) return std::nullopt;  // ends with a dot
    return id;
}

// The same store page on the web, for machines with no store app.
inline std::string storeWebPage(std::string_view identifier) {
    return "https://play.google.com/store/apps/details?id=" + std::string(identifier);
}

}  // namespace sprinkle
