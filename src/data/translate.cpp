#include "data/translate.h"

#include <clocale>
#include <cstdlib>
#include <mutex>

#if SPRINKLE_HAVE_GETTEXT
#include <libintl.h>
#endif

namespace sprinkle {

namespace {
constexpr const char* kDomain = "sprinkle-lane";
std::mutex mutex;
bool chosen = false;
std::string inUse = "en";
}  // namespace

void chooseLanguage(const std::string& lang, const std::filesystem::path& localeDir) {
    std::lock_guard lock(mutex);
    chosen = false;
    inUse = "en";
#if SPRINKLE_HAVE_GETTEXT
    // gettext reads LANGUAGE only when the messages' locale is not plain C, so a
    // machine (or a test) in the C locale still follows --lang or LANGUAGE.
    if (!lang.empty()) ::setenv("LANGUAGE", lang.c_str(), 1);
    const char* set = std::setlocale(LC_MESSAGES, "");
    if (!set || std::string_view(set) == "C" || std::string_view(set) == "POSIX") std::setlocale(LC_MESSAGES, "C.UTF-8");
    if (!bindtextdomain(kDomain, localeDir.c_str())) return;
    bind_textdomain_codeset(kDomain, "UTF-8");
    // The catalogue's own language, from its header, says which one was found.
    std::string header = dgettext(kDomain, "");
    auto at = header.find("Language: ");
    if (at != std::string::npos) inUse = header.substr(at + 10, header.find('\n', at) - at - 10);
    chosen = true;
#else
    (void)lang;
    (void)localeDir;
#endif
}

std::string translate(std::string_view english) {
    std::string text(english);
#if SPRINKLE_HAVE_GETTEXT
    std::lock_guard lock(mutex);
    if (chosen && !text.empty()) return dgettext(kDomain, text.c_str());
#endif
    return text;
}

std::string translate(std::string_view english, std::initializer_list<std::string_view> values) {
    std::string text = translate(english);
    std::size_t n = 0;
    for (std::string_view v : values) {
        ++n;
        std::string numbered = "{" + std::to_string(n) + "}";
        auto at = text.find(numbered);
        if (at != std::string::npos) text.replace(at, numbered.size(), v);
        else if (n == 1 && (at = text.find("{}")) != std::string::npos) text.replace(at, 2, v);
    }
    return text;
}

std::string languageInUse() {
    std::lock_guard lock(mutex);
    return inUse;
}

}  // namespace sprinkle
