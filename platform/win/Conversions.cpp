/*
 * Converts between text and numbers in Delphi's formats. Floats pass through a C form with a dot
 * in both directions: parsing rewrites the text before strtod_l, and formatting prints first and
 * then reshapes the exponent and separator. The shared state is the decimal separator, one atomic
 * char filled from the locale on first use. The Try functions do the parsing and leave their
 * output untouched on failure; the others throw or substitute a value.
 */
#include "platform/win/Conversions.h"

#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <limits>
#include <locale.h>

namespace {

// Works on a locale object of its own, so the program's global locale stays as it is. A separator
// longer than one byte doesn't fit a char and is replaced by a dot.
char LocaleDecimalSeparator() {
    locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (!user) return '.';
    const char* radix = ::nl_langinfo_l(RADIXCHAR, user);
    // radix belongs to the locale object, so it must be read before that is freed.
    char separator = radix && radix[0] && !radix[1] ? radix[0] : '.';
    ::freelocale(user);
    return separator;
}

std::atomic<char>& SeparatorSlot() {
    static std::atomic<char> slot{LocaleDecimalSeparator()};
    return slot;
}

// Without the cast, bytes from 0x80 up could be negative and count as blank, and trimming would
// eat into UTF-8 text.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Turns a C-locale number text into the user's form.
std::string Localise(std::string text) {
    for (char& c : text)
        if (c == '.') c = DecimalSeparator();
    return text;
}

// "1.5e+20" as Delphi writes it: "1.5E20"; "1e-05" as "1E-5".
std::string DelphiExponent(std::string text) {
    // Text without an exponent passes unchanged. The last exponent digit is kept even when zero,
    // so 1.50e+00 becomes 1.50E0.
    size_t e = text.find_first_of("eE");
    if (e == std::string::npos) return text;
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    return mantissa + "E" + (negative ? "-" : "") + exponent;
}

std::string Printf(const char* format, int precision, double value) {
    // Large enough because FloatToStrF limits precision and digits to 18 and prints in fixed form
    // only below 10^18.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    return buffer;
}

}  // namespace

bool TryStrToInt64(std::string_view text, int64_t& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    uint64_t magnitude = 0;
    // The negative side reaches one further: 9223372036854775808 is taken after a minus but not
    // without one.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        if (magnitude > limit) return false;
    }
    // Negating as unsigned lets the magnitude 2^63 become the minimum without signed overflow.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool TryStrToInt(std::string_view text, int32_t& value) {
    int64_t wide = 0;
    if (!TryStrToInt64(text, wide)) return false;
    // Parsing at 64 bits first lets 2147483648 be seen as too large instead of wrapping.
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(wide);
    return true;
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

// Relaxed order is enough, as no other data is published through the separator.
char DecimalSeparator() { return SeparatorSlot().load(std::memory_order_relaxed); }
void SetDecimalSeparator(char separator) { SeparatorSlot().store(separator, std::memory_order_relaxed); }

bool TryStrToFloat(std::string_view text, double& value) {
    std::string_view t = text;
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    // Read once, so a change made by another thread can't affect a parse halfway.
    const char separator = DecimalSeparator();
    // Rewrite into the C form, checking the Delphi grammar on the way:
    // [sign] digits [separator digits] [E [sign] digits], at least one mantissa digit.
    std::string c;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) c += t[i++];
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') { c += t[i++]; digits = true; }
    // With a comma as separator, 1.5 stops at the dot and then fails the check for leftover text.
    if (i < t.size() && t[i] == separator) {
        c += '.';
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') { c += t[i++]; digits = true; }
    }
    // Digits on one side are enough: with a dot as separator, .5 and 5. pass, but a lone dot
    // doesn't.
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) c += t[i++];
        bool expDigits = false;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') { c += t[i++]; expDigits = true; }
        if (!expDigits) return false;
    }
    if (i != t.size()) return false;
    // Plain strtod would expect the separator of the global locale, while c always holds a dot.
    locale_t cLocale = ::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    char* end = nullptr;
    double parsed = ::strtod_l(c.c_str(), &end, cLocale);
    ::freelocale(cLocale);
    // Refuses overflow: 1E999 parses to infinity.
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

double StrToFloat(std::string_view text) {
    double value = 0;
    if (!TryStrToFloat(text, value)) throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

// Fifteen digits hide binary rounding noise: 0.1 + 0.2 gives 0.3.
std::string FloatToStr(double value) { return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0); }

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (precision < 1) precision = 1;
    if (precision > 18) precision = 18;
    switch (format) {
    case TFloatFormat::ffFixed:
        // Too many integer digits for the precision: 10^15 at precision 15 comes out as 1E15. The
        // general format doesn't call back, so the recursion is one level deep.
        if (std::fabs(value) >= std::pow(10.0, precision))
            return FloatToStrF(value, TFloatFormat::ffGeneral, precision, digits);
        return Localise(Printf("%.*f", digits < 0 ? 0 : digits > 18 ? 18 : digits, value));
    case TFloatFormat::ffExponent:
        return Localise(DelphiExponent(Printf("%.*e", precision - 1, value)));
    case TFloatFormat::ffGeneral:
    default: {
        std::string text = Printf("%.*g", precision, value);
        // Negative zero would otherwise show its sign.
        if (text == "-0") text = "0";
        return Localise(DelphiExponent(text));
    }
    }
}

int64_t Round(double value) {
    // Follows the current rounding mode, which by default takes 2.5 to 2 and 3.5 to 4.
    double rounded = std::nearbyint(value);
    if (std::isnan(rounded)) return 0;
    // The bound is 2^63. Casting a double that large to int64_t is undefined, so both ends are
    // clamped.
    if (rounded >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (rounded <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

std::string TrimLeft(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    return std::string(text.substr(begin));
}

std::string TrimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(0, end));
}

// The temporary from TrimLeft lives until the end of the expression, long enough for TrimRight to
// copy from it.
std::string Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }
