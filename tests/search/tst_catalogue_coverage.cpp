// A sweep of roofs over the bundled catalogue: slope, wear, volume, thickness
// and air temperature, every work condition allowed and no cost limit. Each
// roof must be offered at least one technology, except in the gaps that
// data/coverage_gaps.json names together with the reason no sound repair
// exists there; a gap in which the catalogue offers a technology after all is
// stale and fails too. The gaps are an engineer's statement, not a copy of
// what the filter answers.

#include "catalogue/catalogue_filter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <limits>

namespace {

struct TRoof {
    double Slope = 0;
    int Wear = 0;
    int Volume = 0;
    int Thickness = 0;
    int Temperature = 0;
};

QString Describe(const TRoof& roof) {
    return QStringLiteral("уклон %1 %, износ %2 %, %3 м², %4 мм, %5 °С")
        .arg(roof.Slope)
        .arg(roof.Wear)
        .arg(roof.Volume)
        .arg(roof.Thickness)
        .arg(roof.Temperature);
}

std::vector<TRoof> Sweep() {
    std::vector<TRoof> roofs;
    for (double slope : {0, 1, 2, 5, 10, 20, 28, 45})
        for (int wear = 0; wear <= 100; wear += 5)
            for (int volume : {10, 30, 60, 200, 1000, 5000})
                for (int thickness : {3, 9, 20})
                    for (int temperature : {-15, -5, 5, 20})
                        roofs.push_back({slope, wear, volume, thickness, temperature});
    return roofs;
}

TFilterParameters Filter(const TRoof& roof) {
    TFilterParameters p;
    p.k = p.s = roof.Slope;
    p.p = p.t = roof.Wear;
    p.l = roof.Volume;
    p.m = roof.Thickness;
    p.o = roof.Temperature;
    p.n = 1e15L; // no cost limit
    p.r1 = p.r2 = p.r3 = 0;
    return p;
}

// Inclusive bounds; a bound the gap does not give admits anything.
struct TRange {
    double Least = -std::numeric_limits<double>::infinity();
    double Most = std::numeric_limits<double>::infinity();
    bool Holds(double x) const { return Least <= x && x <= Most; }
};

struct TGap {
    QString Situation;
    QString Reason;
    TRange Slope, Wear, Volume, Thickness, Temperature;
    bool Contains(const TRoof& r) const {
        return Slope.Holds(r.Slope) && Wear.Holds(r.Wear) && Volume.Holds(r.Volume) &&
               Thickness.Holds(r.Thickness) && Temperature.Holds(r.Temperature);
    }
};

// The gaps as the file states them; a malformed entry (a key the sweep does
// not know, a bound that is not a pair of numbers, no reason) is fatal, so a
// misspelt key cannot widen a gap to everything.
std::vector<TGap> Gaps() {
    QFile file(QStringLiteral(ZIRS_COVERAGE_GAPS));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", ZIRS_COVERAGE_GAPS);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("%s: %s", ZIRS_COVERAGE_GAPS, qPrintable(error.errorString()));
    std::vector<TGap> gaps;
    for (const QJsonValue& value : document.object().value(QStringLiteral("gaps")).toArray()) {
        const QJsonObject entry = value.toObject();
        TGap gap;
        gap.Situation = entry.value(QStringLiteral("situation")).toString();
        gap.Reason = entry.value(QStringLiteral("reason")).toString();
        if (gap.Situation.isEmpty() || gap.Reason.isEmpty())
            qFatal("%s: a gap without its situation or reason", ZIRS_COVERAGE_GAPS);
        const std::pair<const char*, TRange*> ranges[] = {{"slope", &gap.Slope},
                                                          {"wear", &gap.Wear},
                                                          {"volume", &gap.Volume},
                                                          {"thickness", &gap.Thickness},
                                                          {"temperature", &gap.Temperature}};
        for (const QString& key : entry.keys()) {
            if (key == QLatin1String("situation") || key == QLatin1String("reason"))
                continue;
            const auto range = std::find_if(std::begin(ranges), std::end(ranges),
                                            [&](const auto& r) { return key == r.first; });
            const QJsonArray bounds = entry.value(key).toArray();
            if (range == std::end(ranges) || bounds.size() != 2 || !bounds[0].isDouble() ||
                !bounds[1].isDouble() || bounds[0].toDouble() > bounds[1].toDouble())
                qFatal("%s, \"%s\": bad key or bounds \"%s\"", ZIRS_COVERAGE_GAPS,
                       qPrintable(gap.Situation), qPrintable(key));
            *range->second = {bounds[0].toDouble(), bounds[1].toDouble()};
        }
        gaps.push_back(gap);
    }
    if (gaps.empty())
        qFatal("%s holds no gap", ZIRS_COVERAGE_GAPS);
    return gaps;
}

// What the filter offers a roof: the first admissible variant, if any.
struct TOffer {
    TRoof Roof;
    int Admissible = 0;
    std::string First;
};

} // namespace

Q_DECLARE_METATYPE(TGap)

class CatalogueCoverageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyEmptyRoofIsAGap();
    void gapOffersNothing_data();
    void gapOffersNothing();

private:
    std::vector<TOffer> m_offers;
};

void CatalogueCoverageTest::initTestCase() {
    CatalogueFilterSession catalogue;
    const auto failure = catalogue.open(QStringLiteral(ZIRS_BUILT_CATALOGUE));
    QVERIFY2(!failure, failure ? qPrintable(failure->Text) : "");
    for (const TRoof& roof : Sweep()) {
        const TCatalogueOutcome outcome = catalogue.filter(Filter(roof));
        const auto* admitted = std::get_if<TFilterResult>(&outcome);
        QVERIFY(admitted);
        const std::vector<TTechnologyVariant>& variants = admitted->Variants;
        m_offers.push_back(
            {roof, int(variants.size()), variants.empty() ? std::string() : variants.front().Name});
    }
}

void CatalogueCoverageTest::everyEmptyRoofIsAGap() {
    const std::vector<TGap> gaps = Gaps();
    QStringList unexplained;
    int empty = 0;
    for (const TOffer& offer : m_offers) {
        if (offer.Admissible > 0)
            continue;
        ++empty;
        if (std::none_of(gaps.begin(), gaps.end(),
                         [&](const TGap& gap) { return gap.Contains(offer.Roof); }))
            unexplained << Describe(offer.Roof);
    }
    qInfo("%d of %d roofs get no technology", empty, int(m_offers.size()));
    QVERIFY2(unexplained.isEmpty(),
             qPrintable(QStringLiteral("%1 roofs get no technology outside every gap, first: %2")
                            .arg(unexplained.size())
                            .arg(unexplained.mid(0, 5).join(QStringLiteral("; ")))));
}

void CatalogueCoverageTest::gapOffersNothing_data() {
    QTest::addColumn<TGap>("gap");
    for (const TGap& gap : Gaps())
        QTest::newRow(qPrintable(gap.Situation)) << gap;
}

void CatalogueCoverageTest::gapOffersNothing() {
    QFETCH(TGap, gap);
    int inside = 0;
    for (const TOffer& offer : m_offers) {
        if (!gap.Contains(offer.Roof))
            continue;
        ++inside;
        QVERIFY2(offer.Admissible == 0, qPrintable(QStringLiteral("%1: %2 admissible, first %3")
                                                       .arg(Describe(offer.Roof))
                                                       .arg(offer.Admissible)
                                                       .arg(QString::fromStdString(offer.First))));
    }
    QVERIFY2(inside > 0, "the gap holds no roof of the sweep");
}

QTEST_GUILESS_MAIN(CatalogueCoverageTest)
#include "tst_catalogue_coverage.moc"
