/*
 * Reads page templates from JSON and answers lookups of their named sizes, lengths and texts. Each
 * built-in template is parsed from the program's compiled resources on its first request and kept
 * in a function-local static. A missing or malformed built-in resource ends the program through
 * qFatal. ParseSheetTemplate fills only what the JSON gives and keeps the struct's defaults for
 * the rest.
 */
#include "report/sheet_template.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

// Q_INIT_RESOURCE has to be called outside any namespace, so it sits in this file-level function;
// it makes the ":/sheets/…" paths readable.
static void RegisterSheetResources() {
    Q_INIT_RESOURCE(sheets);
}

namespace {

// Returns a pointer into the map, or nullptr for a name the map lacks; the pointer is valid as
// long as the map entry is.
template <typename T> const T* Find(const std::map<QString, T>& map, const char* name) {
    const auto found = map.find(QString::fromLatin1(name));
    return found == map.end() ? nullptr : &found->second;
}

TSheetTemplate BuiltIn(const char* resource) {
    RegisterSheetResources();
    QFile file(QString::fromLatin1(resource));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the page template %s is missing", resource);
    QString error;
    TSheetTemplate sheet = ParseSheetTemplate(file.readAll(), &error);
    // ParseSheetTemplate sets the error only on failure, so an empty error means the template
    // parsed.
    if (!error.isEmpty())
        qFatal("the page template %s is malformed: %s", resource, qPrintable(error));
    return sheet;
}

} // namespace

// A debug build stops on an absent name, with the name as the message. A release build falls back
// to 8 points here, to 1 in Length and to an empty string in Text, so the page still draws.
double TSheetTemplate::Size(const char* name) const {
    const double* value = Find(Sizes, name);
    Q_ASSERT_X(value, "TSheetTemplate::Size", name);
    return value ? *value : 8.0;
}

double TSheetTemplate::Length(const char* name) const {
    const double* value = Find(Lengths, name);
    Q_ASSERT_X(value, "TSheetTemplate::Length", name);
    return value ? *value : 1.0;
}

QString TSheetTemplate::Text(const char* name) const {
    const QString* value = Find(Texts, name);
    Q_ASSERT_X(value, "TSheetTemplate::Text", name);
    return value ? *value : QString();
}

TSheetTemplate ParseSheetTemplate(const QByteArray& json, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        if (error)
            *error = parseError.errorString();
        // A document that is not a JSON object yields a default template and the parser's message.
        return {};
    }
    const QJsonObject root = document.object();
    TSheetTemplate sheet;
    sheet.PageWidth = root.value(QLatin1String("pageWidth")).toDouble(sheet.PageWidth);
    sheet.PageHeight = root.value(QLatin1String("pageHeight")).toDouble(sheet.PageHeight);
    sheet.Margin = root.value(QLatin1String("margin")).toDouble(sheet.Margin);
    sheet.FontFace = root.value(QLatin1String("font")).toString(sheet.FontFace);
    const QJsonObject sizes = root.value(QLatin1String("sizes")).toObject();
    for (auto it = sizes.begin(); it != sizes.end(); ++it)
        sheet.Sizes[it.key()] = it.value().toDouble();
    const QJsonObject lengths = root.value(QLatin1String("lengths")).toObject();
    for (auto it = lengths.begin(); it != lengths.end(); ++it)
        sheet.Lengths[it.key()] = it.value().toDouble();
    const QJsonObject texts = root.value(QLatin1String("texts")).toObject();
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (!it.value().isString()) {
            if (error)
                *error = QStringLiteral("text %1 is not a string").arg(it.key());
            // One non-string text discards everything parsed so far and returns a default
            // template.
            return {};
        }
        sheet.Texts[it.key()] = it.value().toString();
    }
    return sheet;
}

const TSheetTemplate& ExplanationTemplate() {
    // Built on the first call, with initialization of the static guarded by the language, and
    // shared by every later call.
    static const TSheetTemplate sheet = BuiltIn(":/sheets/explanation_template.json");
    return sheet;
}

const TSheetTemplate& SeasonPlanTemplate() {
    static const TSheetTemplate sheet = BuiltIn(":/sheets/season_plan_template.json");
    return sheet;
}
