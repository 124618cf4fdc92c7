#pragma once
// Number and text conversions with the behaviour of the Delphi run-time library.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The conversion error ("'x' is not a valid integer value").
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decimal 32-bit integers with an optional sign; leading blanks are allowed, nothing else.
bool TryStrToInt(std::string_view text, int32_t& value);
int32_t StrToInt(std::string_view text);  // throws EConvertError
int32_t StrToIntDef(std::string_view text, int32_t fallback);
bool TryStrToInt64(std::string_view text, int64_t& value);
std::string IntToStr(int64_t value);

// The user's decimal separator, read once from the locale; tests set their own.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Decimal numbers with the user's decimal separator and an optional exponent; no group separators.
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text);  // throws EConvertError

// The shortest form of up to 15 significant digits ("0.5", "25.3", "1E20").
std::string FloatToStr(double value);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed };
// ffFixed: Digits decimals; ffGeneral: up to Precision significant digits; ffExponent: scientific.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// Nearest integer, halves to the even neighbour.
int64_t Round(double value);

// Removes the characters with codes 0 to 32 at both ends (or one end).
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
