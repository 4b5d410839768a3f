#pragma once
// Numbers read from text as std::from_chars reads them: no leading space or '+',
// no hex, '.' as the point whatever the locale. LLVM 14's libc++ (the browser
// build's) has no floating-point from_chars; there strtod reads a NUL-terminated
// copy in the C locale, with from_chars's rules checked first.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <system_error>
#include <type_traits>

namespace sprinkle {

template <class T>
std::from_chars_result fromCharsFallback(const char* first, const char* last, T& out) {
    static_assert(std::is_floating_point_v<T>);
    const char* p = first;
    if (p != last && *p == '-') ++p;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (p == last) return {first, std::errc::invalid_argument};
    char c = *p;
    bool word = c == 'i' || c == 'I' || c == 'n' || c == 'N';  // inf, infinity, nan
    bool dotDigit = c == '.' && p + 1 != last && isDigit(p[1]);
    if (!isDigit(c) && !dotDigit && !word) return {first, std::errc::invalid_argument};
    // from_chars reads "0x1p3" as 0 followed by text; strtod would read hex.
    if (c == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) {
        out = first == p ? T(0) : -T(0);
        return {p + 1, std::errc()};
    }
    std::string copy(first, last);
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    errno = 0;
    T v;
    if constexpr (std::is_same_v<T, float>) v = strtof_l(copy.c_str(), &end, c_locale);
    else if constexpr (std::is_same_v<T, double>) v = strtod_l(copy.c_str(), &end, c_locale);
    else v = strtold_l(copy.c_str(), &end, c_locale);
    if (end == copy.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - copy.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    out = v;
    return {stop, std::errc()};
}

// std::from_chars, with the fallback for floating point where the library has none.
template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& out) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, out);
#else
    if constexpr (std::is_floating_point_v<T>) return fromCharsFallback(first, last, out);
    else return std::from_chars(first, last, out);
#endif
}

}  // namespace sprinkle
