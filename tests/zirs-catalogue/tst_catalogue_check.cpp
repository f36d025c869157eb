// The catalogue check: each kind of fault the search cannot live with is
// found with its row, variant and column; a clean catalogue gives nothing.

#include "tests/support/catalogue_writer.h"
#include "tools/zirs-catalogue/catalogue_check.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// Each test writes its own catalogue files through write() into one shared temporary folder, then
// checks what CheckCatalogueFile reports about them.
class CatalogueCheckTest : public QObject {
    Q_OBJECT
private slots:
    void bundledCatalogueIsClean();
    void oneFaultyCell_data();
    void oneFaultyCell();
    void everyFaultIsReported();
    void optionalColumns_data();
    void optionalColumns();
    void wholeCatalogueFaults_data();
    void wholeCatalogueFaults();
    void warningsDoNotFail();
    void consistencyRulesWarn();

private:
    // Pre-incrementing m_files gives every call a new name (c1.mdb, then c2.mdb, and so on), so no
    // test reads a file another test wrote. The column names in omitted go through WithoutColumns
    // to the writer. A failed write stops the whole run with qFatal rather than letting a check
    // run on a file that is not there.
    QString write(const QList<QVariantMap>& rows, const QStringList& omitted = {}) {
        const QString path = m_dir.filePath(QStringLiteral("c%1.mdb").arg(++m_files));
        if (!WriteCatalogue(path, rows, WithoutColumns(omitted)))
            qFatal("fixture not written");
        return path;
    }
    // Lives as long as the test object and is shared by every test; files are not removed between
    // tests, which is why names come from the counter.
    QTemporaryDir m_dir;
    int m_files = 0;
};

// The catalogue the build produced must give no findings at all, warnings included; each one is
// printed through FindingLine first, so a failure shows what was found.
void CatalogueCheckTest::bundledCatalogueIsClean() {
    const auto findings = CheckCatalogueFile(ZIRS_BUILT_CATALOGUE);
    for (const auto& f : findings)
        qWarning().noquote() << FindingLine(f);
    QVERIFY(findings.empty());
}

// Each row gives the column to spoil, the value put in it, the column the finding must name, and a
// piece of text the finding must contain; only a substring is compared, so message may be part of
// the full text.
void CatalogueCheckTest::oneFaultyCell_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("reportedColumn");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty bound") << "Толщина" << QVariant() << "Толщина"
                                 << "ячейка пуста";
    QTest::newRow("text bound") << "Объем" << QVariant("много") << "Объем"
                                << "«много» — не число";
    QTest::newRow("empty cost") << "Стоимость" << QVariant() << "Стоимость"
                                << "ячейка пуста";
    QTest::newRow("flag 2") << "Огнеопасность" << QVariant(2) << "Огнеопасность"
                            << "нужно 0 или 1, а стоит 2";
    QTest::newRow("flag -1") << "Электроснабжение" << QVariant(-1) << "Электроснабжение"
                             << "нужно 0 или 1";
    QTest::newRow("flag empty") << "Утяжеление" << QVariant() << "Утяжеление"
                                << "ячейка пуста";
    QTest::newRow("score 0") << "Опасность травматизма" << QVariant(0) << "Опасность травматизма"
                             << "нужна целая оценка от 1 до 10, а стоит 0";
    QTest::newRow("score 11") << "Эстетичность кровли" << QVariant(11) << "Эстетичность кровли"
                              << "от 1 до 10";
    // The expected text shows numbers written with a decimal comma: the value 4.5 appears as
    // "4,5".
    QTest::newRow("score fraction")
        << "Нарушение водоотвода с кровли" << QVariant(4.5) << "Нарушение водоотвода с кровли"
        << "а стоит 4,5";
    QTest::newRow("score empty") << "Дождливая погода" << QVariant() << "Дождливая погода"
                                 << "ячейка пуста, а нужна целая оценка";
    QTest::newRow("labour empty") << "Трудоемкость, чел-ч/ м2" << QVariant()
                                  << "Трудоемкость, чел-ч/ м2"
                                  << "ячейка пуста, а нужно число";
    QTest::newRow("reflectance text")
        << "Светоотражающ способность" << QVariant("0,5") << "Светоотражающ способность"
        << "«0,5» — не число";
    // The expected text shows the permissive row holds 100 in «Уклон», so 120.5 in «Минуклон»
    // breaks the order of the pair.
    QTest::newRow("min slope above max") << "Минуклон" << QVariant(120.5) << "Минуклон"
                                         << "120,5 больше, чем «Уклон» (100)";
    QTest::newRow("min wear above max") << "Минизнос" << QVariant(101) << "Минизнос"
                                        << "больше, чем «Износ» (100)";
    QTest::newRow("empty name") << "Варианты технологии" << QVariant("  ") << "Варианты технологии"
                                << "название варианта пусто";
    // The service life may be empty; a filled cell is a sane number of years.
    QTest::newRow("service life 0") << "Срок службы, лет" << QVariant(0) << "Срок службы, лет"
                                    << "не больше 100 или пустая ячейка, а стоит «0»";
    QTest::newRow("service life beyond a century")
        << "Срок службы, лет" << QVariant(100.5) << "Срок службы, лет"
        << "а стоит «100,5»";
    QTest::newRow("service life as text")
        << "Срок службы, лет" << QVariant("15 лет") << "Срок службы, лет"
        << "а стоит «15 лет»";
}

// The spoiled row sits between two good ones, so the expected Row 2 shows rows are counted from 1.
// Exactly one finding is expected, so the good rows and the rest of the spoiled row must give
// none.
void CatalogueCheckTest::oneFaultyCell() {
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, reportedColumn);
    QFETCH(QString, message);
    QVariantMap faulty = PermissiveRow("Второй");
    faulty[column] = value;
    const QString path = write({PermissiveRow("Первый"), faulty, PermissiveRow("Третий")});

    const auto findings = CheckCatalogueFile(path);
    QCOMPARE(findings.size(), std::size_t(1));
    const TCatalogueFinding& f = findings.front();
    QCOMPARE(f.Level, TFindingLevel::Fault);
    QCOMPARE(f.Row, 2);
    QCOMPARE(f.Column, reportedColumn);
    QVERIFY2(f.Text.contains(message), qPrintable(f.Text));
    QVERIFY(HasFaults(findings));
    // A fault line starts with its level word, then the row number, then the variant name in
    // guillemets, then the column.
    const QString line = FindingLine(f);
    QVERIFY2(line.startsWith(QStringLiteral("ошибка: строка 2 («")), qPrintable(line));
    QVERIFY(line.contains(QStringLiteral("столбец «%1»").arg(reportedColumn)));
}

// Rows 1 and 3 share the name «Один»: row 1 has an empty «Уклон», row 3 repeats the name and has
// 12 in «Долговечность». Findings come in row order, and within row 3 the repeated name is
// reported before the column fault.
void CatalogueCheckTest::everyFaultIsReported() {
    QVariantMap first = PermissiveRow("Один");
    first["Уклон"] = QVariant();
    QVariantMap last = PermissiveRow("Один");
    last["Долговечность"] = 12;
    const QString path = write({first, PermissiveRow("Два"), last});

    const auto findings = CheckCatalogueFile(path);
    QCOMPARE(findings.size(), std::size_t(3));
    QCOMPARE(findings[0].Row, 1);
    QCOMPARE(findings[0].Column, QStringLiteral("Уклон"));
    QCOMPARE(findings[1].Row, 3);
    QVERIFY(findings[1].Text.contains(QStringLiteral("то же название, что у строки 1")));
    QCOMPARE(findings[2].Row, 3);
    QCOMPARE(findings[2].Column, QStringLiteral("Долговечность"));

    // The JSON form keeps the order of findings; a fault has level "error" and carries the row,
    // the variant name and the column.
    const QJsonArray json = FindingsJson(findings);
    QCOMPARE(json.size(), 3);
    const QJsonObject object = json[2].toObject();
    QCOMPARE(object["level"].toString(), QStringLiteral("error"));
    QCOMPARE(object["row"].toInt(), 3);
    QCOMPARE(object["variant"].toString(), QStringLiteral("Один"));
    QCOMPARE(object["column"].toString(), QStringLiteral("Долговечность"));
}

// The optional columns: a catalogue without them, or with them empty, has no
// fault; nor has a sane life or any price level.
void CatalogueCheckTest::optionalColumns_data() {
    // omitted drops those columns from the file; when they are kept, life and level fill them in
    // the second row.
    QTest::addColumn<QStringList>("omitted");
    QTest::addColumn<QVariant>("life");
    QTest::addColumn<QVariant>("level");
    const QStringList both = {"Срок службы, лет", "Уровень цен"};
    QTest::newRow("both missing") << both << QVariant() << QVariant();
    QTest::newRow("both empty") << QStringList() << QVariant() << QVariant();
    // A fractional life and a price level given as text are both accepted.
    QTest::newRow("a fraction of a year") << QStringList() << QVariant(2.5) << QVariant("2025 г.");
    // 100 years is still accepted, while 100.5 is a fault in oneFaultyCell, so the upper bound is
    // inclusive.
    QTest::newRow("a century") << QStringList() << QVariant(100) << QVariant();
}

void CatalogueCheckTest::optionalColumns() {
    QFETCH(QStringList, omitted);
    QFETCH(QVariant, life);
    QFETCH(QVariant, level);
    QVariantMap row = PermissiveRow("Второй");
    row["Срок службы, лет"] = life;
    row["Уровень цен"] = level;
    const auto findings = CheckCatalogueFile(write({PermissiveRow("Первый"), row}, omitted));
    // Only faults are checked; any warnings these rows give are allowed.
    QVERIFY(!HasFaults(findings));
}

void CatalogueCheckTest::wholeCatalogueFaults_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("omitted");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    // With no rows at all, the single finding names no column.
    QTest::newRow("no rows") << 0 << QStringList() << ""
                             << "нет ни одного варианта";
    QTest::newRow("bound column missing") << 2 << QStringList{"Минизнос"} << "Минизнос"
                                          << "нет этого столбца";
    QTest::newRow("composition missing") << 2 << QStringList{"Состав процеcса"} << "Состав процеcса"
                                         << "нет этого столбца";
}

void CatalogueCheckTest::wholeCatalogueFaults() {
    QFETCH(int, rows);
    QFETCH(QStringList, omitted);
    QFETCH(QString, column);
    QFETCH(QString, message);
    QList<QVariantMap> list;
    // Variant names "0", "1" and so on are all different, so no repeated-name finding adds to the
    // single one expected.
    for (int r = 0; r < rows; ++r)
        list << PermissiveRow(QString::number(r));
    const auto findings = CheckCatalogueFile(write(list, omitted));
    QCOMPARE(findings.size(), std::size_t(1));
    // Row 0 marks a finding about the whole catalogue rather than any one row.
    QCOMPARE(findings[0].Row, 0);
    QCOMPARE(findings[0].Column, column);
    QVERIFY2(findings[0].Text.contains(message), qPrintable(findings[0].Text));
}

void CatalogueCheckTest::warningsDoNotFail() {
    // A missing file gives a finding rather than an empty list; front() relies on at least one
    // being there.
    QVERIFY(CheckCatalogueFile(m_dir.filePath("absent.mdb")).front().Text.contains("Не найден"));
    // Built by hand, in the order level, row, variant, column, text, so the line and JSON formats
    // of a warning are checked without writing a file.
    const std::vector<TCatalogueFinding> onlyWarnings = {
        {TFindingLevel::Warning, 4, QStringLiteral("Вариант"), QStringLiteral("Стоимость"),
         QStringLiteral("дороже всех")}};
    QVERIFY(!HasFaults(onlyWarnings));
    QCOMPARE(
        FindingLine(onlyWarnings[0]),
        QStringLiteral("предупреждение: строка 4 («Вариант»), столбец «Стоимость»: дороже всех"));
    QCOMPARE(FindingsJson(onlyWarnings)[0].toObject()["level"].toString(),
             QStringLiteral("warning"));
}

// A row that lays its sheet with a torch yet claims to need no open fire
// breaks no data expectation: the catalogue passes, with a warning naming it.
void CatalogueCheckTest::consistencyRulesWarn() {
    QVariantMap torchOn = PermissiveRow("Наплавляемый слой");
    torchOn["Состав процеcса"] =
        QStringLiteral("Наклейка наплавляемого материала газовой горелкой");
    torchOn["Огнеопасность"] = 1;
    // Only the second row has the torch text and the flag set to 1; the first row is the plain
    // permissive one.
    const auto findings = CheckCatalogueFile(write({PermissiveRow("Первый"), torchOn}));
    QVERIFY(!HasFaults(findings));
    // The warning is looked up by its column, not by position, because other warnings may come
    // before it.
    const auto fire = std::find_if(findings.begin(), findings.end(), [](const auto& f) {
        return f.Column == QStringLiteral("Огнеопасность");
    });
    QVERIFY(fire != findings.end());
    QCOMPARE(fire->Level, TFindingLevel::Warning);
    QCOMPARE(fire->Row, 2);
    QVERIFY(FindingLine(*fire).startsWith(QStringLiteral("предупреждение: строка 2")));
}

QTEST_GUILESS_MAIN(CatalogueCheckTest)
#include "tst_catalogue_check.moc"
