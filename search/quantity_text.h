#pragma once
// Numbers written for people who read Russian: the decimal comma, the minus
// sign, digits grouped by a no-break space from five digits up, and the
// units as Russian print sets them. Used by every sentence the system writes
// about bounds, entered values and money.

#include <QString>

// The shortest text that reads back as the value: integers as digits,
// fractions in their shortest exact decimal form ("2,5", "0,45"), a negative
// value with the minus sign "−". An integer part of five digits or more is
// grouped by threes ("40 000"). Infinity reads "∞".
QString QuantityText(long double value);

// A temperature as weather reports write it: "+5 °С", "0 °С", "−10 °С".
QString TemperatureText(long double degrees);

// Whole roubles, rounded to the nearest: "1 234 568 руб.".
QString RoublesText(long double roubles);

// A count with its noun in the form Russian needs after it: "1 кровля",
// "3 кровли", "11 кровель" (`one`, `few`, `many`: the forms after 1, 2 and 5).
QString CountText(long long count, const char* one, const char* few, const char* many);
