/*
 * Builds the three parts of the considered-variants line. The verb and the noun's ending follow
 * the grammatical number form chosen for the count, and the rest of the sentence is the same for
 * every form.
 */
#include "results/considered_count.h"

#include "report-data/russian_noun_form.h"

ConsideredCountTexts ConsideredCountWording(int catalogueCount) {
    const QString rest = QStringLiteral(" технологии, из них отклонено с учетом ");
    ConsideredCountTexts texts;
    texts.Count = QString::number(catalogueCount);
    switch (RussianNounForm(catalogueCount)) {
    case TNounForm::One:
        texts.Verb = QStringLiteral("Рассмотрен");
        texts.Rest = QStringLiteral("вариант") + rest;
        break;
    case TNounForm::Few:
        texts.Verb = QStringLiteral("Рассмотрено");
        texts.Rest = QStringLiteral("варианта") + rest;
        break;
    case TNounForm::Many:
        texts.Verb = QStringLiteral("Рассмотрено");
        texts.Rest = QStringLiteral("вариантов") + rest;
        break;
    }
    return texts;
}
