// The season plan's page as poppler reads it back: one A4 page with the
// counts, the season's estimate as a range where first places are shared,
// one bar per technology with its cost and roofs, the reasons and the row
// errors; a plan of more technologies than fit sums the rest in one line.
// ZIRS_PAGES=<folder> keeps a copy of every page drawn, to look at.

#include "report/season_plan_page.h"
#include "search/quantity_text.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a ranked roof of the given area whose first place is the listed variants; SeasonOf passes
// two variants for a roof whose first place is shared and one otherwise.
TRoofPlanEntry Ranked(long double area, std::vector<TFirstPlaceVariant> first) {
    TRoofPlanEntry roof;
    roof.Status = TRoofPlanStatus::Ranked;
    roof.Area = area;
    roof.FirstPlace = std::move(first);
    return roof;
}

// Four hundred roofs over five technologies, some first places shared, some
// roofs without a variant, some rows in error.
TSeasonPlan SeasonOf(int technologies) {
    TSeasonPlanner planner(QStringLiteral("цены 2025 г., Москва и Московская область"));
    std::vector<TFirstPlaceVariant> variants;
    // Variant t costs 1000 + 500·t per unit, so the first technology is the cheapest: with five
    // technologies the costs run 1000, 1500, 2000, 2500 and 3000.
    for (int t = 0; t < technologies; ++t)
        variants.push_back(
            {QStringLiteral("Технология %1 ремонта многослойной кровли").arg(t + 1).toStdString(),
             1000.0L + 500 * t});
    // The roofs go round the technologies in turn. Roofs 0, 17, …, 391 (24 of them) have area 100
    // and share first place with the next technology. Every other roof has area 100 + (roof mod
    // 7)·50, from 100 to 400.
    for (int roof = 0; roof < 400; ++roof) {
        const auto& first = variants[std::size_t(roof % technologies)];
        if (roof % 17 == 0)
            planner.Add(Ranked(100, {first, variants[std::size_t((roof + 1) % technologies)]}));
        else
            planner.Add(Ranked(100 + roof % 7 * 50, {first}));
    }
    // Twelve roofs of 60 m² give the 720 m² that page() expects. The eight with roof mod 3 ≠ 0
    // have the minimum volume as their sole obstacle; the four others have none, and page()
    // expects them under the line for more than one reason.
    for (int roof = 0; roof < 12; ++roof) {
        TRoofPlanEntry none;
        none.Status = TRoofPlanStatus::NoVariant;
        none.Area = 60;
        if (roof % 3 != 0)
            none.SoleObstacles = {TFilterCondition::MinVolume};
        planner.Add(none);
    }
    // One row in error, so the list holds 400 + 12 + 1 = 413 roofs.
    planner.Add(RoofPlanError(QStringLiteral("«open-fire»: ожидается 1/0, да/нет или true/false")));
    return planner.Plan();
}

struct PageText {
    int Pages = 0;
    QString Text;
};

// Writes the PDF into a temporary folder and reads it back as text through pdftotext, which writes
// to standard output when given "-". When ZIRS_PAGES is set, a copy is left in that folder under
// the same name.
PageText ReadBack(const QByteArray& pdf, const QString& name) {
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        qFatal("cannot write the page");
    file.close();
    const QString keep = qEnvironmentVariable("ZIRS_PAGES");
    if (!keep.isEmpty())
        QFile::copy(path, keep + QLatin1Char('/') + name);
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished();
    PageText page;
    page.Text = QString::fromUtf8(process.readAllStandardOutput());
    // pdftotext ends each page with a form feed. The count is taken here because the replacement
    // below turns form feeds into spaces.
    page.Pages = int(page.Text.count(QLatin1Char('\f')));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Non-breaking spaces and every run of whitespace, line breaks included, become one space, so
    // an expected phrase still matches where the page wrapped it.
    page.Text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(blanks, QStringLiteral(" "));
    return page;
}

QByteArray Pdf(const TSeasonPlan& plan) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!WriteSeasonPlan(plan, TSheetFormat::Pdf, buffer, &error))
        qFatal("the page was not drawn: %s", qPrintable(error));
    return buffer.data();
}

// Rounds to whole roubles and writes the number the way the page does, but with plain spaces, to
// match the text that ReadBack produces.
QString Grouped(long double value) {
    return QuantityText(std::round(value)).replace(QChar(0x00A0), QLatin1Char(' '));
}

} // namespace

class SeasonPlanPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void page();
    void barsFollowTheCosts();
    void manyTechnologiesStayOnePage();
};

// A skip in initTestCase skips every test in the class, so a machine without poppler reports
// skips, not failures.
void SeasonPlanPageTest::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
}

void SeasonPlanPageTest::page() {
    const TSeasonPlan plan = SeasonOf(5);
    const PageText page = ReadBack(Pdf(plan), QStringLiteral("season.pdf"));
    QCOMPARE(page.Pages, 1);
    // The counts follow from SeasonOf: 413 listed, 400 ranked, 12·60 = 720 m², 8 roofs with a sole
    // obstacle and 4 with none, and 1 error row.
    const QStringList says = {
        QStringLiteral("План ремонта кровель на сезон"),
        QStringLiteral("Кровель в списке: 413. Подобран вариант: 400"),
        QStringLiteral("из них с разделенным первым местом: %1").arg(plan.SharedRoofs),
        QStringLiteral("от %1 руб. до %2 руб.").arg(Grouped(plan.CostLow), Grouped(plan.CostHigh)),
        QStringLiteral("цены 2025 г., Москва и Московская область"),
        QStringLiteral("2. Кровли без подходящего варианта: 12, площадь 720 м²"),
        QStringLiteral("объем ремонта меньше наименьшего — 8 кровель"),
        QStringLiteral("у каждого варианта больше одной причины — 4 кровли"),
        QStringLiteral("3. Строки с ошибкой: 1"),
        QStringLiteral("«open-fire»: ожидается 1/0, да/нет или true/false — 1 кровля"),
    };
    for (const QString& text : says)
        QVERIFY2(page.Text.contains(text), qPrintable(text));
    // With five technologies, every name and every rounded cost must be on the page.
    for (const TTechnologyPlan& t : plan.Technologies) {
        QVERIFY2(page.Text.contains(QString::fromStdString(t.Name)), t.Name.c_str());
        QVERIFY2(page.Text.contains(Grouped(t.Cost)), t.Name.c_str());
    }
}

// Each bar's dark length is its technology's cost over the dearest one's.
void SeasonPlanPageTest::barsFollowTheCosts() {
    TSeasonPlanner planner;
    // Both roofs have the same variant cost and differ only in area, 400 against 100, so the bars
    // are expected to stand 4 to 1.
    planner.Add(Ranked(400, {{"Дорогая", 1000}}));
    planner.Add(Ranked(100, {{"Дешевая", 1000}}));
    const TSeasonPlan plan = planner.Plan();
    constexpr int DotsPerCm = 40;
    const TSheetTemplate& sheet = SeasonPlanTemplate();
    QImage image(int(sheet.PageWidth * DotsPerCm), int(sheet.PageHeight * DotsPerCm),
                 QImage::Format_RGB32);
    // The image reports the same 40 dots per centimetre that sized it, so the page's lengths land
    // on it at that scale.
    image.setDotsPerMeterX(DotsPerCm * 100);
    image.setDotsPerMeterY(DotsPerCm * 100);
    image.fill(Qt::white);
    {
        // The painter lives in its own scope so that drawing ends before any pixels are read.
        QPainter painter(&image);
        DrawSeasonPlanPage(painter, plan);
    }
    // The longest dark run on each pixel row, right of the labels.
    const int from = int((sheet.Margin + sheet.Length("label")) * DotsPerCm);
    std::vector<int> runs;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = from; x < image.width(); ++x) {
            // A pixel darker than grey 110 extends the run; any lighter pixel resets it to zero.
            run = qGray(image.pixel(x, y)) < 110 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        // Only runs longer than half a centimetre (20 dots) count. A row within 3 dots of the last
        // run recorded is taken as the same bar, so each bar's many pixel rows give one entry.
        if (longest > DotsPerCm / 2 && (runs.empty() || std::abs(runs.back() - longest) > 3))
            runs.push_back(longest);
    }
    QCOMPARE(runs.size(), std::size_t(2));
    // The upper bar must be the dearer one, at four times the lower bar's length within 0.1.
    QVERIFY2(std::abs(double(runs[0]) / runs[1] - 4.0) < 0.1,
             qPrintable(QStringLiteral("%1 / %2").arg(runs[0]).arg(runs[1])));
}

void SeasonPlanPageTest::manyTechnologiesStayOnePage() {
    const TSeasonPlan plan = SeasonOf(80);
    const PageText page = ReadBack(Pdf(plan), QStringLiteral("season-crowded.pdf"));
    QCOMPARE(page.Pages, 1);
    // The sum is captured with its spaces, and it is compared as text below.
    static const QRegularExpression more(
        QStringLiteral("… и еще (\\d+) технолог\\S+ на ([\\d ]+) руб\\."));
    const auto found = more.match(page.Text);
    // On a miss, the message shows the page's last 800 characters.
    QVERIFY2(found.hasMatch(), qPrintable(page.Text.right(800)));
    const int left = found.captured(1).toInt();
    QVERIFY(left > 0 && left < 80);
    // The line sums exactly the technologies it leaves out: the cheapest.
    long double rest = 0;
    // Sums the last `left` entries of plan.Technologies.
    for (std::size_t i = plan.Technologies.size() - std::size_t(left); i < plan.Technologies.size();
         ++i)
        rest += plan.Technologies[i].Cost;
    QCOMPARE(found.captured(2), Grouped(rest));
}

QTEST_MAIN(SeasonPlanPageTest)
#include "tst_season_plan_page.moc"
