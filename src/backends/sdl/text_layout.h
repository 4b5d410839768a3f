#pragma once
// The font and the layout of text in a box, free of SDL: the text cache uses
// them, and tests can call them directly.
#include <functional>
#include <string>
#include <string_view>

namespace sprinkle {

// The font file for the game's text: Comic Neue Bold through fontconfig, or the
// face fontconfig offers in its place, or a known path as the last resort.
// Empty when there is none.
std::string findFontFile();
// Draws all text with this font file from now on (tests: the fallback font);
// empty: back to findFontFile().
void useFontFile(std::string path);

// Text laid out to fit a box: the lines, and the fraction of the asked size they
// are drawn at.
struct FittedText {
    std::string lines;  // joined with "\n"
    float fit = 1;
    bool fits = true;   // false: even the smallest size overflows
};
// Breaks `text` at spaces (and at its own "\n") into lines no wider than the box,
// shrinking by small steps down to `smallest` until the lines fit its height too.
// `measure` gives a line's width at full size; `lineHeight` is the font's line step
// and `pad` what an outline adds on each side, all in the box's units.
FittedText fitText(std::string_view text, float boxW, float boxH, float lineHeight, float pad,
                   const std::function<float(std::string_view)>& measure, float smallest = 0.3f);

}  // namespace sprinkle
