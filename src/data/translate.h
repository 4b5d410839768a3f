#pragma once
// The grown-ups' texts in the player's language, from gettext catalogues
// (po/*.po, built into <share>/locale/<lang>/LC_MESSAGES/sprinkle-lane.mo).
// The game's own log lines and debug texts are never translated.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sprinkle {

// Chooses the catalogue: `lang` ("de", "pt_BR", ...) or, when empty, the
// system's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). `localeDir` holds the
// catalogues. Only the messages' locale is set: numbers keep their C form.
void chooseLanguage(const std::string& lang, const std::filesystem::path& localeDir);
// The text in the chosen language; the English text itself when there is no
// catalogue or no translation.
std::string translate(std::string_view english);
// The same, with `values` put where the words say: "{}" takes the first, "{1}"
// "{2}" ... any in the order a language wants. The catalogue never formats anything.
std::string translate(std::string_view english, std::initializer_list<std::string_view> values);
// The language whose catalogue is in use ("en" when none).
std::string languageInUse();

}  // namespace sprinkle
