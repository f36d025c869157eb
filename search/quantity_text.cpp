/*
 * Turns numbers into the text Russian readers expect. MagnitudeDigits writes the absolute value as
 * plain digits with a point, GroupedDigits adds no-break spaces and swaps the point for a comma,
 * and QuantityText handles NaN, infinity and the minus sign around them. TemperatureText,
 * RoublesText and CountText all build on QuantityText, adding a sign, rounding or a noun form.
 */
#include "search/quantity_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// U+2212, the typographic minus, written instead of the ASCII hyphen.
const QChar MinusSign(0x2212);
const QChar NoBreakSpace(0x00A0);

// The digits of a magnitude: exact for an integer of up to 64 bits, else the
// shortest decimal form of the nearest double (the values this system reads
// are integers or doubles).
std::string MagnitudeDigits(long double magnitude) {
    // The fixed form of the largest double runs to 309 integer digits, so 400 bytes hold any
    // finite value.
    char buffer[400];
    // Integers below 2^64 go through unsigned long long so every digit is exact, e.g. 2^63 + 1.
    // Fractions and larger values fall through to the double path.
    if (magnitude == std::floor(magnitude) && magnitude < 18446744073709551616.0L) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer,
                                       static_cast<unsigned long long>(magnitude));
        return std::string(buffer, end.ptr);
    }
    // Shortest fixed form that reads back as the same double: 2.5 gives "2.5", 0.45 gives "0.45",
    // never an exponent.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(magnitude),
                                   std::chars_format::fixed);
    return std::string(buffer, end.ptr);
}

// Groups the integer part by threes where it has five digits or more.
QString GroupedDigits(const std::string& digits) {
    // For an integer, point is npos, so substr keeps the whole string and no comma is added.
    const std::size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    QString text;
    if (whole.size() >= 5) {
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // A space goes before each digit whose count of remaining digits is a multiple of
            // three. For "40000" (size 5) only i = 2 qualifies, giving "40 000", while "1234"
            // stays ungrouped.
            if (i > 0 && (whole.size() - i) % 3 == 0)
                text += NoBreakSpace;
            text += QLatin1Char(whole[i]);
        }
    } else {
        text = QString::fromLatin1(whole.c_str());
    }
    if (point != std::string::npos)
        text += QLatin1Char(',') + QString::fromLatin1(digits.substr(point + 1).c_str());
    return text;
}

} // namespace

QString QuantityText(long double value) {
    // NaN is caught first because it is neither below zero nor infinite and would otherwise reach
    // the digit code.
    if (std::isnan(value))
        return QStringLiteral("?");
    const bool negative = value < 0;
    const long double magnitude = std::fabs(value);
    // The sign is kept for infinity, so negative infinity reads "−∞".
    const QString digits =
        std::isinf(magnitude) ? QStringLiteral("∞") : GroupedDigits(MagnitudeDigits(magnitude));
    return negative ? MinusSign + digits : digits;
}

QString TemperatureText(long double degrees) {
    // Only positive values get "+". Zero reads "0 °С", and negative values take the minus sign
    // from QuantityText.
    const QString sign = degrees > 0 ? QStringLiteral("+") : QString();
    return sign + QuantityText(degrees) + QStringLiteral(" °С");
}

QString RoublesText(long double roubles) {
    return QuantityText(std::round(roubles)) + QStringLiteral(" руб.");
}

QString CountText(long long count, const char* one, const char* few, const char* many) {
    // The noun form follows the last two digits of the absolute value. 1, 21 and 101 take one; 2–4
    // and 22–24 take few; 11–14 and 112 (lastTwo 12) take many, as do 0 and 5–9.
    const long long lastTwo = std::llabs(count) % 100, last = lastTwo % 10;
    const char* noun = many;
    if (last == 1 && lastTwo != 11)
        noun = one;
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        noun = few;
    return QuantityText(count) + QLatin1Char(' ') + QString::fromUtf8(noun);
}
