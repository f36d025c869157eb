#pragma once
// The fixed part of a computed page (the explanation of a search, the season
// plan) as data compiled into the program: the sheet, the font, named sizes
// and lengths and every fixed text. The code lays the rows out; the wording
// and the measures live in the JSON beside it.

#include <QByteArray>
#include <QString>

#include <map>

struct TSheetTemplate {
    double PageWidth = 21.0; // cm
    double PageHeight = 29.7;
    double Margin = 1.0;
    QString FontFace = QStringLiteral("Times New Roman");
    std::map<QString, double> Sizes;   // points
    std::map<QString, double> Lengths; // cm, or plain numbers (shades)
    std::map<QString, QString> Texts;

    // A named entry; a name the template lacks is a fault of the program,
    // caught by the tests that draw every page.
    double Size(const char* name) const;
    double Length(const char* name) const;
    QString Text(const char* name) const;
    bool Landscape() const { return PageWidth > PageHeight; }
};

// {"pageWidth", "pageHeight", "margin", "font", "sizes": {…}, "lengths": {…},
//  "texts": {…}}; on a malformed text an empty template and the reason.
TSheetTemplate ParseSheetTemplate(const QByteArray& json, QString* error);

// The templates built into the program.
const TSheetTemplate& ExplanationTemplate();
const TSheetTemplate& SeasonPlanTemplate();
