// The Russian messages: every message of the tool has one, with the same
// placeholders as the English it replaces and no straight quotes; every JSON
// parser error has one; and the engine's errors as SQLite itself raises them
// on bad catalogue files come out as Russian sentences that keep the
// engine's text.

#include "search/system_messages.h"
#include "tests/support/catalogue_writer.h"
#include "tools/search-tool/tool_messages.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <set>

namespace {

std::set<QString> Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    std::set<QString> found;
    for (auto match = placeholder.globalMatch(text); match.hasNext();)
        found.insert(match.next().captured(0));
    return found;
}

bool HasCyrillic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// The error SQLite gives for `sql` on the file, as the Qt driver passes it on.
// (Names in the query are bare, as in the filter query: SQLite reads a quoted
// name that matches no column as a text.)
std::pair<int, QString> EngineError(const QString& path, const QString& sql) {
    static int counter = 0;
    const QString name = QStringLiteral("messages-%1").arg(++counter);
    std::pair<int, QString> error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (!query.exec(sql) || !query.next() || query.lastError().isValid()) {
                error = {query.lastError().nativeErrorCode().toInt(),
                         query.lastError().databaseText()};
            }
            while (query.next()) {
            }
            if (query.lastError().isValid() && error.first == 0)
                error = {query.lastError().nativeErrorCode().toInt(),
                         query.lastError().databaseText()};
        } else {
            error = {db.lastError().nativeErrorCode().toInt(), db.lastError().databaseText()};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

class ToolMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void everyMessageHasItsRussian();
    void jsonParserErrors();
    void engineErrors_data();
    void engineErrors();
    void systemErrors_data();
    void systemErrors();
};

void ToolMessagesTest::everyMessageHasItsRussian() {
    const auto& table = ToolMessageTable();
    std::set<int> ids;
    for (const TToolMessageText& message : table) {
        const QString english = QString::fromUtf8(message.English);
        const QString russian = QString::fromUtf8(message.Russian);
        QVERIFY2(ids.insert(int(message.Id)).second, message.English);
        QCOMPARE(Placeholders(russian), Placeholders(english));
        QVERIFY2(HasCyrillic(russian), message.Russian);
        QVERIFY2(!russian.contains(QLatin1Char('"')), message.Russian);
        QCOMPARE(ToolMessageText(message.Id), russian);
    }
    // One entry for every message the tool has, none left out.
    QCOMPARE(int(ids.size()), int(TToolMessage::CatalogueNotReadWhole) + 1);
    QCOMPARE(*ids.rbegin(), int(TToolMessage::CatalogueNotReadWhole));
}

void ToolMessagesTest::jsonParserErrors() {
    for (int code = QJsonParseError::UnterminatedObject; code <= QJsonParseError::GarbageAtEnd;
         ++code)
        QVERIFY2(HasCyrillic(JsonParseErrorText(QJsonParseError::ParseError(code))),
                 qPrintable(QString::number(code)));
    QJsonParseError error;
    QJsonDocument::fromJson("{\"slope\" \"2\"}", &error);
    QCOMPARE(JsonParseErrorText(error.error), QStringLiteral("нет двоеточия после имени поля"));
    QCOMPARE(ToolMessageText(TToolMessage::NotJson)
                 .arg(JsonParseErrorText(error.error))
                 .arg(error.offset),
             QStringLiteral("строка не читается как JSON: нет двоеточия после имени поля "
                            "(позиция %1)")
                 .arg(error.offset));
}

void ToolMessagesTest::engineErrors_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("russian");
    QTest::newRow("not a database") << "garbage"
                                    << "Файл — не каталог: это не база данных SQLite";
    QTest::newRow("no table") << "empty"
                              << "В каталоге нет таблицы «Критерии».";
    QTest::newRow("no column") << "no column"
                               << "В таблице каталога нет столбца «Минизнос».";
    QTest::newRow("damaged") << "damaged"
                             << "Файл каталога поврежден";
}

void ToolMessagesTest::engineErrors() {
    QFETCH(QString, kind);
    QFETCH(QString, russian);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("catalogue.mdb"));
    if (kind == QLatin1String("garbage")) {
        WriteFileBytes(path, QByteArray(8192, 'x'));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(WriteCatalogue(path, {}, [] {
            CatalogueLayout layout;
            layout.Table = QStringLiteral("Другая");
            return layout;
        }()));
    } else if (kind == QLatin1String("no column")) {
        QVERIFY(WriteCatalogue(path, {PermissiveRow(QStringLiteral("А"))},
                               WithoutColumns({QStringLiteral("Минизнос")})));
    } else {
        // Enough rows for several pages, then every page after the first
        // overwritten: the header reads, the table does not.
        QList<QVariantMap> rows;
        for (int i = 0; i < 200; ++i)
            rows << PermissiveRow(QStringLiteral("Вариант %1 ").arg(i).repeated(20));
        QVERIFY(WriteCatalogue(path, rows));
        QByteArray bytes = FileBytes(path);
        QVERIFY(bytes.size() > 3 * 4096);
        for (qsizetype i = 4096; i < bytes.size(); ++i)
            bytes[i] = char(0xA5 ^ (i & 0xff));
        WriteFileBytes(path, bytes);
    }
    const auto [code, text] = EngineError(path, QStringLiteral("SELECT Минизнос FROM Критерии"));
    QVERIFY2(code != 0, qPrintable(kind));
    const QString said = RussianEngineErrorText(code, text);
    QVERIFY2(said.startsWith(russian), qPrintable(said));
    // Where the sentence does not name the fault exactly, the engine's own
    // text follows for whoever supports the program.
    if (!said.contains(QStringLiteral("«")))
        QVERIFY2(said.contains(QStringLiteral("(SQLite: ") + text.trimmed()), qPrintable(said));
}

void ToolMessagesTest::systemErrors_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("full disk") << ENOSPC << "нет места на диске";
    QTest::newRow("no rights") << EACCES << "нет прав доступа";
    QTest::newRow("read-only") << EROFS << "файловая система доступна только для чтения";
    QTest::newRow("unknown") << 9999 << "системная ошибка 9999";
}

void ToolMessagesTest::systemErrors() {
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(RussianSystemErrorText(number), text);
}

QTEST_GUILESS_MAIN(ToolMessagesTest)
#include "tst_tool_messages.moc"
