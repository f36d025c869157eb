// The one set of CSV rules both tools read by: how a record splits into
// fields, where records end (whatever line ends the file uses), what is a
// fault, and the lines a record starts on.

#include "tools/spreadsheet/csv_records.h"

#include <QBuffer>
#include <QtTest>

namespace {

// The fields as text, a quoted one marked with quotes around it; a fault by
// its name.
QStringList Shown(const TCsvRecord& record) {
    // A fault replaces the whole record with one marker. A quoted field is shown inside quotes so
    // that a quoted empty field ("") differs from a plain empty one.
    if (const auto* fault = std::get_if<TCsvFault>(&record))
        return {*fault == TCsvFault::QuoteLeftOpen ? "<open>" : "<text after quote>"};
    QStringList shown;
    for (const TCsvField& field : std::get<std::vector<TCsvField>>(record))
        shown << (field.Quoted ? "\"" + field.Text + "\"" : field.Text);
    return shown;
}

// A device that gives one byte a read, so that every line end falls between
// two reads somewhere.
class OneByteAtATime : public QIODevice {
public:
    // Opening Unbuffered keeps QIODevice from reading ahead into its own buffer, so each readData
    // call really hands over only one byte.
    explicit OneByteAtATime(const QByteArray& bytes) : m_bytes(bytes) {
        open(ReadOnly | Unbuffered);
    }

protected:
    // Returns -1 once every byte is given, returns 0 for a request of no bytes while data remains,
    // and otherwise gives exactly one byte.
    qint64 readData(char* data, qint64 maxSize) override {
        if (maxSize <= 0 || m_at >= m_bytes.size())
            return m_at >= m_bytes.size() ? -1 : 0;
        *data = m_bytes.at(m_at++);
        return 1;
    }
    // The device is read-only, so any write fails.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// Every CSV record of the device, each as "line:bytes".
QByteArrayList Records(QIODevice& device) {
    // The reader is asked for records split on ';'. The too-long flag is not checked. After each
    // record, lineNumber() gives the line on which that record started.
    TextRecordReader reader(device, 1 << 20);
    QByteArrayList records;
    QByteArray record;
    bool tooLong = false;
    while (reader.next(record, tooLong, ';'))
        records << QByteArray::number(reader.lineNumber()) + ":" + record;
    return records;
}

} // namespace

class CsvRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void fields_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QByteArray("a;b;c") << QStringList{"a", "b", "c"};
        QTest::newRow("empty fields") << QByteArray(";;") << QStringList{"", "", ""};
        // A quoted empty field followed by a separator gives two fields, only the first of them
        // quoted.
        QTest::newRow("empty quoted field") << QByteArray("\"\";") << QStringList{"\"\"", ""};
        QTest::newRow("quoted separator") << QByteArray("\"a;b\";c") << QStringList{"\"a;b\"", "c"};
        QTest::newRow("doubled quote")
            << QByteArray("\"say \"\"hi\"\"\";x") << QStringList{"\"say \"hi\"\"", "x"};
        QTest::newRow("line ends inside quotes stay as written")
            << QByteArray("\"a\r\nb\rc\nd\";e") << QStringList{"\"a\r\nb\rc\nd\"", "e"};
        // A quote that does not open a field is kept as an ordinary character, wherever it stands.
        QTest::newRow("quote inside a plain field")
            << QByteArray("5\" wide;x\"") << QStringList{"5\" wide", "x\""};
        // Anything after a closing quote, even one blank, is a fault for the whole record rather
        // than part of the field.
        QTest::newRow("text after the closing quote")
            << QByteArray("\"a\"b;c") << QStringList{"<text after quote>"};
        QTest::newRow("blank after the closing quote")
            << QByteArray("\"a\" ;c") << QStringList{"<text after quote>"};
        QTest::newRow("quote left open") << QByteArray("\"a;b") << QStringList{"<open>"};
        QTest::newRow("closing quote last") << QByteArray("a;\"b\"") << QStringList{"a", "\"b\""};
        QTest::newRow("Cyrillic") << QByteArray("ул. Мира;да") << QStringList{"ул. Мира", "да"};
    }
    void fields() {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, fields);
        QCOMPARE(Shown(SplitCsvRecord(record, ';')), fields);
    }

    void records_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("records"); // each as "line:bytes"
        QTest::newRow("CR LF") << QByteArray("a;b\r\nc;d\r\n") << QByteArrayList{"1:a;b", "2:c;d"};
        QTest::newRow("LF, no last line end")
            << QByteArray("a;b\nc;d") << QByteArrayList{"1:a;b", "2:c;d"};
        QTest::newRow("CR alone, as Excel for the Mac writes")
            << QByteArray("a;b\rc;d\r") << QByteArrayList{"1:a;b", "2:c;d"};
        QTest::newRow("blank lines are records of their own")
            << QByteArray("a\r\n\r\n\nb") << QByteArrayList{"1:a", "2:", "3:", "4:b"};
        QTest::newRow("a quoted field across lines")
            << QByteArray("\"x\r\ny\ry\nz\";1\r\nnext\r\n")
            << QByteArrayList{"1:\"x\r\ny\ry\nz\";1", "5:next"};
        QTest::newRow("a quote left open runs to the end")
            << QByteArray("a\n\"b;c\nd\n") << QByteArrayList{"1:a", "2:\"b;c\nd\n"};
        // Only the byte order mark at the very start of the text is dropped. One at the start of a
        // later line stays in that record's bytes.
        QTest::newRow("a byte order mark at the start") << QByteArray("\xEF\xBB\xBF"
                                                                      "a\n\xEF\xBB\xBF"
                                                                      "b\n")
                                                        << QByteArrayList{"1:a", "2:\xEF\xBB\xBF"
                                                                                 "b"};
    }
    // The same records must come out whether the device gives all its bytes at once or one per
    // read, so a CR LF split across two reads still counts as one line end.
    void records() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, records);
        QBuffer whole(&text);
        whole.open(QIODevice::ReadOnly);
        QCOMPARE(Records(whole), records);
        OneByteAtATime trickle(text);
        QCOMPARE(Records(trickle), records);
    }
};

QTEST_GUILESS_MAIN(CsvRecordsTest)
#include "tst_csv_records.moc"
