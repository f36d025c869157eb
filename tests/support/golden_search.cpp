/*
 * Links stored golden searches to live ones: a JSON request becomes either the inputs zirs-search
 * would build from it or its command-line options, and a finished search becomes the JSON answer
 * that is compared with the stored one. AddGoldenRows reads a golden file into Qt's data table, so
 * a test function gets each request and its expected answer as columns.
 */
#include "tests/support/golden_search.h"

#include "engine/search_result.h"
#include "tools/search-tool/batch_reader.h"
#include "tools/search-tool/search_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

std::variant<SearchInputs, QString> GoldenRequestInputs(const QJsonObject& request) {
    const std::optional<BatchRow> row =
        ReadJsonLinesRow(QJsonDocument(request).toJson(QJsonDocument::Compact), 1);
    if (!row)
        return QStringLiteral("an empty request");
    if (!row->Inputs)
        return row->Error;
    return *row->Inputs;
}

QStringList GoldenRequestArguments(const QJsonObject& request) {
    QStringList arguments;
    // QJsonObject keys come sorted, so {"open-fire":true,"cost":"500","weighting":false} gives
    // --cost 500 --open-fire --tables.
    for (auto it = request.begin(); it != request.end(); ++it) {
        const QString option = QStringLiteral("--") + it.key();
        if (it.value().isBool()) {
            if (it.value().toBool())
                arguments << option;
        } else {
            arguments << option << it.value().toString();
        }
    }
    return arguments << QStringLiteral("--tables");
}

QJsonObject GoldenAnswer(const SearchOutcome& outcome, const SearchInputs& inputs,
                         const SearchState& state, const QString& cataloguePath) {
    const auto details = AnswerDetailsFromFile(outcome, inputs, state, cataloguePath);
    QJsonObject answer =
        SearchAnswerJson(outcome, inputs, state, true, details ? &*details : nullptr);
    // Only a search that ended in a result gets the extra check and the applied-criteria keys.
    if (outcome.Kind != SearchOutcomeKind::Result || !state.Result)
        return answer;
    const TSearchResult& result = *state.Result;
    // The places after the shown ones must stay empty.
    QJsonArray ranked = answer.value(QLatin1String("ranked")).toArray();
    // A place past the shown ones that still holds any text adds a marker string, so the
    // comparison with the stored answer fails.
    for (std::size_t p = std::size_t(ShownPlaceCount(result)); p < result.Ranked.size(); ++p) {
        const TRankedVariant& place = result.Ranked[p];
        if (!place.Name.empty() || !place.ProcessComposition.empty() ||
            !place.CriterionText.empty())
            ranked.append(QStringLiteral("a place after the shown ones with texts"));
    }
    answer.insert(QStringLiteral("ranked"), ranked);
    answer.insert(QStringLiteral("applied_internal"), TextList(state.AppliedInternalHeadings));
    answer.insert(QStringLiteral("applied_external"), TextList(state.AppliedExternalHeadings));
    return answer;
}

// `error` must not be null. A failed open, bad JSON or a document that is not an array each return
// an empty array.
QJsonArray ReadGoldenRows(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !document.isArray()) {
        *error = parse.errorString();
        return {};
    }
    return document.array();
}

void AddGoldenRows(const QString& path) {
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<QJsonObject>("answer");
    QString error;
    const QJsonArray rows = ReadGoldenRows(path, &error);
    // QVERIFY2 returns from here, so a table that is unreadable or empty adds no data rows.
    QVERIFY2(!rows.isEmpty(), qPrintable(path + QStringLiteral(": ") + error));
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        QTest::newRow(qPrintable(row.value(QLatin1String("name")).toString()))
            << row.value(QLatin1String("request")).toObject()
            << row.value(QLatin1String("answer")).toObject();
    }
}
