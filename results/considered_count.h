#pragma once
// The line "Рассмотрен 21 вариант технологии, из них отклонено …" for a
// catalogue of any size: the verb and the noun agree with the count.

#include <QString>

struct ConsideredCountTexts {
    QString Verb;  // "Рассмотрен" / "Рассмотрено"
    QString Count; // the count in digits
    QString Rest; // "вариант технологии, из них отклонено с учетом " and its agreeing forms
};

ConsideredCountTexts ConsideredCountWording(int catalogueCount);
