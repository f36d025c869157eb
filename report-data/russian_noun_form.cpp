/*
 * Picks the Russian noun form for a count from its last two digits; 11 to 14 always take Many.
 */
#include "report-data/russian_noun_form.h"

#include <cstdlib>

TNounForm RussianNounForm(int n) {
    const int lastTwo = std::abs(n % 100);
    const int last = lastTwo % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return TNounForm::Many;
    if (last == 1)
        return TNounForm::One;
    if (last >= 2 && last <= 4)
        return TNounForm::Few;
    return TNounForm::Many;
}
