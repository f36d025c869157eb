// The explanation of one search: the record built from a search on the
// bundled catalogue agrees with the search (ranked order, Wald values and
// what sets them, costs, rejected variants), and the page says it on one A4
// sheet as poppler reads it back: tied places marked, a crowded page cut with
// a count, the outcomes without a ranking, the SVG the same page.
// ZIRS_PAGES=<folder> keeps a copy of every page drawn, to look at.

#include "catalogue/catalogue_schema.h"
#include "catalogue/catalogue_table.h"
#include "report/explanation_page.h"
#include "search/quantity_text.h"
#include "tests/support/catalogue_writer.h"
#include "tests/support/search_fields.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>

namespace {

constexpr double PointsPerCentimetre = 72.0 / 2.54;

struct Explained {
    SearchOutcome Outcome;
    SearchInputs Inputs;
    SearchState State;
    std::optional<TSearchExplanation> Explanation;
};

std::vector<TCatalogueRow> Rows(const QString& catalogue) {
    auto table = ReadCatalogueTable(catalogue);
    return std::get<std::vector<TCatalogueRow>>(
        ReadCatalogueRows(std::get<TCatalogueTable>(table)));
}

Explained Explain(const QString& catalogue, SearchInputs inputs) {
    Explained e;
    e.Inputs = inputs;
    e.Outcome = RunSearch(e.Inputs, catalogue, e.State);
    e.Explanation = ExplainSearch(e.Outcome, e.Inputs, e.State, Rows(catalogue));
    return e;
}

struct PdfWord {
    double Left, Top, Right, Bottom; // cm
    QString Text;
};

struct PdfPages {
    int Count = 0;
    double Width = 0, Height = 0; // cm, of the first page
    std::vector<PdfWord> Words;   // of the first page

    QString Text() const {
        QStringList words;
        for (const PdfWord& word : Words)
            words << word.Text;
        return words.join(QLatin1Char(' '));
    }
    int Occurrences(const QString& text) const {
        return int(std::count_if(Words.begin(), Words.end(),
                                 [&](const PdfWord& w) { return w.Text == text; }));
    }
};

QByteArray Draw(const TSearchExplanation& x, TSheetFormat format, const QString& name) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!WriteExplanation(x, format, buffer, &error))
        qFatal("the page was not drawn: %s", qPrintable(error));
    const QString keep = qEnvironmentVariable("ZIRS_PAGES");
    if (!keep.isEmpty()) {
        QFile copy(keep + QLatin1Char('/') + name);
        if (copy.open(QIODevice::WriteOnly))
            copy.write(buffer.data());
    }
    return buffer.data();
}

// The first page's words with their boxes, as poppler reads them back.
PdfPages ReadPdf(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        qFatal("cannot write the page");
    file.close();
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    process.waitForFinished();
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    PdfPages pages;
    static const QRegularExpression element(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" "
                       "yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto match = element.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        if (!found.captured(1).isEmpty()) {
            if (++pages.Count == 1) {
                pages.Width = found.captured(1).toDouble() / PointsPerCentimetre;
                pages.Height = found.captured(2).toDouble() / PointsPerCentimetre;
            }
            continue;
        }
        if (pages.Count != 1)
            continue;
        QString text = found.captured(7);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        pages.Words.push_back({found.captured(3).toDouble() / PointsPerCentimetre,
                               found.captured(4).toDouble() / PointsPerCentimetre,
                               found.captured(5).toDouble() / PointsPerCentimetre,
                               found.captured(6).toDouble() / PointsPerCentimetre, text});
    }
    return pages;
}

QString Squeezed(QString text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(blanks, QStringLiteral(" "));
}

// Whether the page's words, read in order, hold the text (blanks as one; a
// word broken after its hyphen at a line's end read whole).
bool Says(const PdfPages& page, const QString& text) {
    static const QRegularExpression brokenAtHyphen(QStringLiteral("(\\S)- "));
    return Squeezed(page.Text())
        .replace(brokenAtHyphen, QStringLiteral("\\1-"))
        .contains(Squeezed(text));
}

// The same for the words between two distances from the sheet's left edge
// (cm): a table column, whose wrapped lines poppler reads between the other
// columns' words.
bool SaysBetween(const PdfPages& page, const QString& text, double left, double right) {
    PdfPages column;
    for (const PdfWord& word : page.Words) {
        if (word.Left >= left && word.Right <= right)
            column.Words.push_back(word);
    }
    return Says(column, text);
}

// Where a word first stands on the page (its left edge, cm).
double LeftOf(const PdfPages& page, const QString& text) {
    for (const PdfWord& word : page.Words) {
        if (word.Text == text)
            return word.Left;
    }
    return -1;
}

SearchInputs FullSearch(const QString& fields, const char* conditions) {
    SearchInputs in = WindowInputs(FullGroup, fields, conditions);
    in.Address = QStringLiteral("Москва, ул. Строителей, 12");
    return in;
}

} // namespace

class ExplanationPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recordAgreesWithTheSearch();
    void rankedPage();
    void threeWayTieIsMarked();
    void outcomesWithoutRanking_data();
    void outcomesWithoutRanking();
    void crowdedPageStaysOnePage();
    void svgIsTheSamePage();
};

void ExplanationPageTest::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
}

// A Wald search on the bundled catalogue: every admissible variant in the
// order the search ranked them, each Wald value the least of its Laplace
// value and its factors with the right factor named, the costs from the
// volume and the row's own cost, the rejected rows with their reasons.
void ExplanationPageTest::recordAgreesWithTheSearch() {
    const Explained e =
        Explain(QStringLiteral(ZIRS_BUILT_CATALOGUE), FullSearch("2|300|10|3000|5|35", "111"));
    QVERIFY(e.Explanation);
    const TSearchExplanation& x = *e.Explanation;
    QCOMPARE(int(x.Outcome), int(TExplainedOutcome::Wald));
    QCOMPARE(int(x.Variants.size()), e.State.Result->AdmissibleCount);
    QCOMPARE(int(x.Rejected.size()), e.State.Result->RejectedCount);
    for (int p = 0; p < ShownPlaceCount(*e.State.Result); ++p) {
        QCOMPARE(x.Variants[std::size_t(p)].Name, e.State.Result->Ranked[std::size_t(p)].Name);
        QCOMPARE(x.Variants[std::size_t(p)].Wald->Text,
                 e.State.Result->Ranked[std::size_t(p)].CriterionText);
    }
    for (const TExplainedVariant& v : x.Variants) {
        QCOMPARE(v.Memberships.size(), x.Criteria.size());
        double least = v.Laplace->Value;
        for (std::size_t c = 0; c < x.Criteria.size(); ++c) {
            if (x.Criteria[c].External)
                least = std::min(least, v.Memberships[c].Value);
        }
        QCOMPARE(v.Wald->Value, least);
        QCOMPARE(v.WaldSetByLaplace, least == v.Laplace->Value);
        QCOMPARE(v.WaldSetters.empty(), v.WaldSetByLaplace);
        for (const int setter : v.WaldSetters) {
            QVERIFY(x.Criteria[std::size_t(setter)].External);
            QCOMPARE(v.Memberships[std::size_t(setter)].Value, least);
        }
        QCOMPARE(double(*v.EstimatedCost), double(300 * *v.CostPerSquareMetre));
        QCOMPARE(double(*v.CostPerYear), double(*v.CostPerSquareMetre / *v.ServiceLife));
    }
    for (const TRejectedVariant& r : x.Rejected)
        QVERIFY(!r.Reasons.empty());
    QCOMPARE(x.CatalogueCount, 21);
    QVERIFY(x.PriceLevel.contains(QStringLiteral("2025")));
}

void ExplanationPageTest::rankedPage() {
    const Explained e =
        Explain(QStringLiteral(ZIRS_BUILT_CATALOGUE), FullSearch("2|300|10|3000|5|35", "111"));
    const TSearchExplanation& x = *e.Explanation;
    const PdfPages page = ReadPdf(Draw(x, TSheetFormat::Pdf, QStringLiteral("ranked.pdf")));
    QCOMPARE(page.Count, 1);
    QVERIFY(std::fabs(page.Width - 29.7) < 0.05 && std::fabs(page.Height - 21.0) < 0.05);
    QVERIFY(Says(page, QStringLiteral("Обоснование выбора варианта технологии ремонта кровли")));
    QVERIFY(Says(page, QStringLiteral("Объект: Москва, ул. Строителей, 12")));
    for (const TExplainedCriterion& c : x.Criteria)
        QVERIFY2(page.Occurrences(c.Label) >= 1, qPrintable(c.Label));
    // The names stand between the place column and the first criterion's.
    const double firstCriterion = LeftOf(page, x.Criteria.front().Label);
    QVERIFY(firstCriterion > 5);
    for (const TExplainedVariant& v : x.Variants)
        QVERIFY2(SaysBetween(page, QString::fromStdString(v.Name), 1.9, firstCriterion),
                 v.Name.c_str());
    for (const TRejectedVariant& r : x.Rejected)
        QVERIFY2(Says(page, QStringLiteral("«%1» — %2.")
                                .arg(QString::fromStdString(r.Name), ReasonsText(r.Reasons))),
                 r.Name.c_str());
    QVERIFY(
        Says(page, QStringLiteral("Отклонены условиями поиска: %1 из 21").arg(x.Rejected.size())));
    // Place 1's estimate and cost per year, as the table prints them.
    QVERIFY(Says(page, QuantityText(std::round(*x.Variants.front().EstimatedCost))));
    QVERIFY(Says(page, x.PriceLevel));
    // This roof's search has tied places of its own: each is marked.
    int tied = 0;
    for (const TTieGroup& tie : x.Ties)
        tied += tie.LastPlace - tie.FirstPlace + 1;
    QCOMPARE(page.Occurrences(QStringLiteral("=")), tied);
    // Every word lies on the sheet, inside its margins.
    for (const PdfWord& word : page.Words)
        QVERIFY2(word.Left > 0.6 && word.Right < 29.2 && word.Top > 0.8 && word.Bottom < 20.2,
                 qPrintable(word.Text));
}

// Three variants with equal Wald values: the record groups them, the page
// marks each with "=" beside its place, and says their order is the sort's.
void ExplanationPageTest::threeWayTieIsMarked() {
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("tied.mdb"));
    QVERIFY(WriteCatalogue(catalogue, ThreeWayTieRows()));
    const Explained e = Explain(catalogue, FullSearch("2|300|10|3000|5|35", "111"));
    QVERIFY(e.Explanation);
    const TSearchExplanation& x = *e.Explanation;
    QCOMPARE(int(x.Outcome), int(TExplainedOutcome::Wald));
    QCOMPARE(x.Ties.size(), std::size_t(1));
    QCOMPARE(x.Ties.front().FirstPlace, 1);
    QCOMPARE(x.Ties.front().LastPlace, 3);
    QCOMPARE(x.Variants.back().TieGroup, 0);

    const PdfPages page = ReadPdf(Draw(x, TSheetFormat::Pdf, QStringLiteral("tied.pdf")));
    QVERIFY(Says(page, QStringLiteral("Места 1–3 (знак «=») имеют одинаковое значение критерия, "
                                      "%1: их порядок задан сортировкой, а не различием в "
                                      "качестве.")
                           .arg(QString::fromStdString(x.Ties.front().CriterionText))));
    // One mark beside each tied place, in the place column.
    int marks = 0;
    for (const PdfWord& word : page.Words) {
        if (word.Text == QStringLiteral("=") && word.Left < 2.0)
            ++marks;
    }
    QCOMPARE(marks, 3);
}

void ExplanationPageTest::outcomesWithoutRanking_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("says");
    // A 60 m² flat roof worn 65 % at −5 °С: nothing; the capital repair
    // with a membrane would do from 100 m², the one with torch-on layers
    // from +5 °С.
    QTest::newRow("no variant, nearest")
        << "0|60|10|10000|-5|65"
        << "111" << int(TExplainedOutcome::NoVariant)
        << QStringList{QStringLiteral("Заданным параметрам не удовлетворяет ни одна технология."),
                       QStringLiteral("1. Ближайшие варианты — подойдут при изменении одного "
                                      "условия"),
                       QStringLiteral("при объеме ремонта не менее 100 м² (задано 60)."),
                       QStringLiteral("при температуре воздуха не ниже +5 °С (задано −5)."),
                       QStringLiteral("2. Отклонены условиями поиска: 21 из 21")};
    // The same at −20 °С with no work condition available: every variant
    // fails two conditions or more.
    QTest::newRow("no variant, none near")
        << "0|60|10|10000|-20|65"
        << "000" << int(TExplainedOutcome::NoVariant)
        << QStringList{QStringLiteral("Ни один вариант не подойдет при изменении только одного "
                                      "условия."),
                       QStringLiteral("2. Отклонены условиями поиска: 21 из 21")};
    // A −3 °С flat roof worn 80 %: only the capital repair with a membrane.
    QTest::newRow("single") << "1|300|10|10000|-3|80"
                            << "111" << int(TExplainedOutcome::Single)
                            << QStringList{
                                   QStringLiteral("Условиям удовлетворяет один вариант"),
                                   QStringLiteral("1. Допустимый вариант"),
                                   QStringLiteral("2. Отклонены условиями поиска: 20 из 21")};
}

void ExplanationPageTest::outcomesWithoutRanking() {
    QFETCH(QString, fields);
    QFETCH(QString, conditions);
    QFETCH(int, outcome);
    QFETCH(QStringList, says);
    const Explained e = Explain(QStringLiteral(ZIRS_BUILT_CATALOGUE),
                                FullSearch(fields, conditions.toLatin1().constData()));
    QVERIFY(e.Explanation);
    const TSearchExplanation& x = *e.Explanation;
    QCOMPARE(int(x.Outcome), outcome);
    const PdfPages page =
        ReadPdf(Draw(x, TSheetFormat::Pdf,
                     QStringLiteral("%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag())
                                                      .replace(QLatin1Char(' '), QLatin1Char('-'))
                                                      .remove(QLatin1Char(',')))));
    QCOMPARE(page.Count, 1);
    for (const QString& text : says)
        QVERIFY2(Says(page, text), qPrintable(text));
    for (const TNearestVariant& n : x.Nearest)
        QVERIFY2(Says(page, n.Text), qPrintable(n.Text));
}

// Sixty admissible variants with long names cannot all fit: the page stays
// one page, shows the first places and says how many are left out.
void ExplanationPageTest::crowdedPageStaysOnePage() {
    QList<QVariantMap> rows;
    for (int i = 0; i < 60; ++i) {
        QVariantMap row = PermissiveRow(
            QStringLiteral("Вариант %1 с длинным названием, какие бывают у технологий ремонта "
                           "многослойной кровли с заменой верхних слоев")
                .arg(i + 1));
        row[CriterionColumn(TCriterionKind::Internal, 0).Name] = 100 + 10 * i;
        row[CriterionColumn(TCriterionKind::External, 0).Name] = 1 + i % 9;
        rows << row;
    }
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("crowded.mdb"));
    QVERIFY(WriteCatalogue(catalogue, rows));
    const Explained e = Explain(catalogue, FullSearch("2|300|10|3000|5|35", "111"));
    QVERIFY(e.Explanation);
    const PdfPages page =
        ReadPdf(Draw(*e.Explanation, TSheetFormat::Pdf, QStringLiteral("crowded.pdf")));
    QCOMPARE(page.Count, 1);
    static const QRegularExpression more(QStringLiteral("… и еще (\\d+) \\(не поместились"));
    const auto found = more.match(Squeezed(page.Text()));
    QVERIFY(found.hasMatch());
    const int left = found.captured(1).toInt();
    QVERIFY(left > 0 && left < 60);
    QVERIFY(Says(page, QString::fromStdString(e.Explanation->Variants.front().Name)));
    for (const PdfWord& word : page.Words)
        QVERIFY2(word.Bottom < 20.2, qPrintable(word.Text));
}

void ExplanationPageTest::svgIsTheSamePage() {
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("tied.mdb"));
    QVERIFY(WriteCatalogue(catalogue, ThreeWayTieRows()));
    const Explained e = Explain(catalogue, FullSearch("2|300|10|3000|5|35", "111"));
    const QByteArray svg = Draw(*e.Explanation, TSheetFormat::Svg, QStringLiteral("tied.svg"));
    QXmlStreamReader reader(svg);
    QString width, height;
    QStringList texts;
    QString* text = nullptr;
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("svg")) {
            width = reader.attributes().value(QLatin1String("width")).toString();
            height = reader.attributes().value(QLatin1String("height")).toString();
        } else if (reader.isStartElement() && reader.name() == QLatin1String("text")) {
            current.clear();
            text = &current;
        } else if (reader.isCharacters() && text) {
            *text += reader.text();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("text")) {
            texts << current;
            text = nullptr;
        }
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(width, QStringLiteral("297mm"));
    QCOMPARE(height, QStringLiteral("210mm"));
    const QString all = Squeezed(texts.join(QLatin1Char(' ')));
    QVERIFY(all.contains(QStringLiteral("Обоснование выбора варианта технологии ремонта кровли")));
    QVERIFY(all.contains(QStringLiteral("Альфа")));
    QCOMPARE(texts.count(QStringLiteral("=")), 3);
}

QTEST_MAIN(ExplanationPageTest)
#include "tst_explanation_page.moc"
