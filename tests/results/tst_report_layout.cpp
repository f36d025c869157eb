// The report template and how it is laid out: the items of both pages, the
// PDF's text at the template's places, every text drawn whole (smaller, and
// cut only as the last resort), clear of the table rules, and the page count.

#include "catalogue/catalogue_filter.h"
#include "report/report_pdf.h"
#include "report/report_renderer.h"
#include "report/report_template.h"
#include "report/text_fit.h"
#include "tests/support/program_run.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// pdftotext gives boxes in points, 72 to the inch, so one centimetre is 72 / 2.54 ≈ 28.35 pt; a
// page 595.3 pt wide reads as 21.0 cm.
constexpr double PointsPerCentimetre = 72.0 / 2.54;
// Half a millimetre, the slack allowed between a template's position or width and what is measured
// or read back from the PDF.
constexpr double Tolerance = 0.05; // cm

// Looks items up by name with a plain scan. It returns the first match, or null when the page has
// no such item. The pointer stays valid only while the page lives.
const TReportItem* FindItem(const TReportPage& page, const QString& name) {
    for (const TReportItem& item : page.Items) {
        if (item.Name == name)
            return &item;
    }
    return nullptr;
}

// Edges are in centimetres, converted from pdftotext's points. Top and Bottom are compared
// directly with the template's Top values further down.
struct PdfWord {
    double Left, Top, Right, Bottom; // cm
    QString Text;
};

// The words of each page with their boxes, as poppler reads them back.
std::vector<std::vector<PdfWord>> ReadPdfWords(const QString& pdfPath) {
    // "-" makes pdftotext write its -bbox HTML to standard output, which RunProgram hands back in
    // Out.
    const QString html =
        QString::fromUtf8(RunProgram(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")})
                              .Out);
    std::vector<std::vector<PdfWord>> pages;
    // One pattern matches two things: a page's start, or a word with its four coordinates and
    // text. Walking the matches in order keeps each word with the page it follows. The word text
    // is kept as pdftotext wrote it.
    static const QRegularExpression element(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto match = element.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        // Each page element opens a new word list. A page with no words still counts, so the
        // vector's size is the PDF's page count.
        if (found.captured(0).startsWith(QLatin1String("<page"))) {
            pages.emplace_back();
            continue;
        }
        // Captures 1 to 4 are xMin, yMin, xMax and yMax, in that order. Capture 5 is the word.
        pages.back().push_back({found.captured(1).toDouble() / PointsPerCentimetre,
                                found.captured(2).toDouble() / PointsPerCentimetre,
                                found.captured(3).toDouble() / PointsPerCentimetre,
                                found.captured(4).toDouble() / PointsPerCentimetre,
                                found.captured(5)});
    }
    return pages;
}

// Which word on the page lies nearest to (x, y) and reads `text`.
const PdfWord* NearestWord(const std::vector<PdfWord>& words, const QString& text, double x,
                           double y, bool byRightEdge) {
    // The same word can appear many times on a page, for example a row number. Among exact matches
    // this picks the one whose top-left corner, or top-right corner with byRightEdge, lies closest
    // to (x, y). On an equal distance the first match is kept. It returns null when no word
    // matches.
    const PdfWord* best = nullptr;
    double bestDistance = 1e9;
    for (const PdfWord& word : words) {
        if (word.Text != text)
            continue;
        const double dx = (byRightEdge ? word.Right : word.Left) - x;
        // Straight-line distance. A word at left 2.01, top 6.42 measured from (2.0, 6.4) lies
        // about 0.022 cm away.
        const double distance = std::hypot(dx, word.Top - y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &word;
        }
    }
    return best;
}

// A fixed set of values for some of the report's parameter names. Those not set here, such as rows
// 2 to 4, come out empty.
TReportParameters SampleParameters() {
    TReportParameters parameters;
    parameters.set("1variant", QStringLiteral("Ремонт с применением наплавляемых материалов"));
    parameters.set("1tehn", QStringLiteral("Очистка; огрунтовка; наплавление"));
    parameters.set("1kriterii", QStringLiteral("0,563"));
    parameters.set("uklon", QStringLiteral("12,5"));
    parameters.set("obem", QStringLiteral("300"));
    parameters.set("tolschina", QStringLiteral("40"));
    parameters.set("stoimost", QStringLiteral("1000"));
    parameters.set("temperatura", QStringLiteral("-5"));
    parameters.set("iznos", QStringLiteral("60"));
    parameters.set("sovokupkr", QStringLiteral("применена полная совокупность локальных "
                                               "критериев, в том числе:"));
    parameters.set("variants", QStringLiteral("Указанным условиям удовлетворяют 5 из 21 "
                                              "известного варианта технологии ремонта "
                                              "многослойных"));
    parameters.set("adres", QStringLiteral("Москва, ул. Строителей, 12"));
    parameters.set("data", QStringLiteral("Дата составления отчета: 09.03.2024"));
    // The CR LF breaks and the line made only of a blank give the page-2 memo several lines. Only
    // the first one, "стоимость ремонта кровли.", is checked by position.
    parameters.set("vnukriterii", QStringLiteral("стоимость ремонта кровли.\r\n \r\nВывод.\r\n"));
    return parameters;
}

// Dark pixels inside a rectangle given in centimetres.
int DarkPixels(const QImage& image, double left, double top, double right, double bottom) {
    // Converts centimetres to pixels through the image's own resolution. At 11811 dots per metre
    // that is 118.11 per cm, so 2.3 to 9.8 cm spans pixels 271 to 1157. A pixel counts as dark
    // when its gray level is below 128. The rectangle must lie inside the image.
    const double dotsPerCm = image.dotsPerMeterX() / 100.0;
    int count = 0;
    for (int y = int(top * dotsPerCm); y < int(bottom * dotsPerCm); ++y) {
        for (int x = int(left * dotsPerCm); x < int(right * dotsPerCm); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                ++count;
        }
    }
    return count;
}

QImage RenderPage(int pageIndex, const TReportParameters& parameters) {
    // 300 dpi expressed in dots per metre. Integer arithmetic gives 3000000 / 254 = 11811, so the
    // A4 image is 2480 × 3507 pixels.
    const int dotsPerMetre = 300 * 10000 / 254;
    QImage image(int(21.0 * dotsPerMetre / 100), int(29.7 * dotsPerMetre / 100),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // Starting from white means any dark pixel found later is ink the renderer drew.
    image.fill(Qt::white);
    QPainter painter(&image);
    // at() rejects a page index outside the template's pages, so only 0 and 1 work here.
    RenderReportPage(painter, BuiltInReportTemplate().Pages.at(pageIndex), parameters);
    return image;
}

// The device the PDF is drawn on, for measuring without drawing.
struct PdfDevice {
    // The buffer is declared before the writer, so it is already built when the writer's
    // initialiser takes its address.
    QBuffer buffer;
    QPdfWriter writer{&buffer};
    PdfDevice() {
        // 1200 dpi, the same resolution fixedTextsFitTheirItems measures at, so placement is
        // measured on the PDF's own terms.
        writer.setResolution(1200);
        PrepareReportDevice(writer);
    }
};

// The name must exist on the page. The check is only an assertion, so it is compiled out of
// release builds.
const TReportItem& Item(int page, const QString& name) {
    const TReportItem* item = FindItem(BuiltInReportTemplate().Pages.at(page), name);
    Q_ASSERT(item);
    return *item;
}

// The words poppler reads inside a rectangle (cm), line by line from the top.
std::vector<PdfWord> WordsInside(const std::vector<PdfWord>& words, const QRectF& area) {
    // A word counts as inside when a point on its horizontal middle, 0.1 cm below its top, falls
    // in the area. This keeps words that lean just over an edge. The sort treats tops closer than
    // 0.1 cm as one line, ordered left to right: tops 13.20 and 13.25 share a line, 13.20 and
    // 13.40 do not.
    std::vector<PdfWord> inside;
    for (const PdfWord& word : words) {
        if (area.contains(QPointF((word.Left + word.Right) / 2, word.Top + 0.1)))
            inside.push_back(word);
    }
    std::sort(inside.begin(), inside.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::abs(a.Top - b.Top) > 0.1 ? a.Top < b.Top : a.Left < b.Left;
    });
    return inside;
}

// The text of words without blanks: how a wrapped text compares with its source.
QString Joined(const std::vector<PdfWord>& words) {
    // Joins with no separators. Compared against WithoutBlanks of the source, this makes line
    // breaks and spacing irrelevant, so only lost, added or reordered characters fail.
    QString text;
    for (const PdfWord& word : words)
        text += word.Text;
    return text;
}

QString WithoutBlanks(QString text) {
    // \s also matches CR and LF, so the source's line breaks drop out along with the blanks.
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    return text.remove(blanks);
}

// The table rules to the right of a word and below it (cm), when it lies
// inside the table.
std::optional<std::pair<double, double>> RulesAfter(const TReportPage& page, const PdfWord& word) {
    // Works from the word's centre. It finds the nearest vertical rule strictly to the right whose
    // span covers that height, and the nearest horizontal rule strictly below whose span covers
    // that x. 1e9 marks "none found".
    const double x = (word.Left + word.Right) / 2, y = (word.Top + word.Bottom) / 2;
    double right = 1e9, below = 1e9;
    for (const TReportItem& line : page.Items) {
        if (line.Kind == TReportItemKind::VerticalLine && line.Left > x && line.Top <= y &&
            y <= line.Top + line.Height)
            right = std::min(right, line.Left);
        if (line.Kind == TReportItemKind::HorizontalLine && line.Top > y && line.Left <= x &&
            x <= line.Left + line.Width)
            below = std::min(below, line.Top);
    }
    // Returns nothing when either rule is missing or the centre is above 11.4 cm. That is the top
    // of the vertical rule VLine5 in the place data below, so words above the table are never
    // checked.
    if (right > 1e8 || below > 1e8 || y < 11.4)
        return std::nullopt;
    return std::make_pair(right, below);
}

bool HavePdftotext() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT
private slots:
    void templateShape();
    void itemPlaces_data();
    void itemPlaces();
    void fixedTextsFitTheirItems();
    void pdfTextAtTemplatePlaces();
    void longTextsStayInsideTheirItems();
    void bundledCatalogueDrawnWhole();
    void shrinkThenCut_data();
    void shrinkThenCut();
    void unwritablePdfReportsFailure();
};

void TestReportLayout::templateShape() {
    const TReportTemplate& report = BuiltInReportTemplate();
    // Besides the template's name, this pins its page names and how many items each page holds,
    // which the later place and count checks depend on.
    QCOMPARE(report.ReportName, QStringLiteral("Report1"));
    QCOMPARE(int(report.Pages.size()), 2);
    QCOMPARE(report.Pages[0].Name, QStringLiteral("Page1"));
    QCOMPARE(report.Pages[1].Name, QStringLiteral("Page2"));
    QCOMPARE(int(report.Pages[0].Items.size()), 57);
    QCOMPARE(int(report.Pages[1].Items.size()), 6);

    // Every parameter the template shows is one of the report's 23 names.
    QSet<QString> names;
    // The set of allowed names comes from ReportParameterNames. Each item's parameter must be
    // among them.
    for (const char* name : ReportParameterNames())
        names.insert(QString::fromLatin1(name));
    int parameterItems = 0;
    for (const TReportPage& page : report.Pages) {
        for (const TReportItem& item : page.Items) {
            if (!item.Parameter.isEmpty()) {
                QVERIFY2(names.contains(item.Parameter), qPrintable(item.Parameter));
                ++parameterItems;
            }
        }
    }
    // Counts items, not distinct names, so this fixes how many items are bound to parameters.
    QCOMPARE(parameterItems, 23);
}

// Checks a sample of items one by one. The box is left, top, width, height in centimetres.
// Single-line texts have height 0, and a rule has zero width or height.
void TestReportLayout::itemPlaces_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<double>>("box"); // left, top, width, height
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("content");

    // Alignments are stored as int so they can be compared against the item's Qt flag cast to int.
    const int left = Qt::AlignLeft, centre = Qt::AlignHCenter, right = Qt::AlignRight;
    const QString a = QStringLiteral("Times New Roman CYR"), b = QStringLiteral("Times New Roman");
    const int text = int(TReportItemKind::Text), memo = int(TReportItemKind::Memo),
              ptext = int(TReportItemKind::ParameterText),
              pmemo = int(TReportItemKind::ParameterMemo),
              hline = int(TReportItemKind::HorizontalLine),
              vline = int(TReportItemKind::VerticalLine);

    QTest::newRow("Text1") << 0 << "Text1" << text << QList<double>{9.63, 2.10, 1.94, 0} << a
                           << 13.0 << true << left << "ОТЧЕТ";
    QTest::newRow("Memo1")
        << 0 << "Memo1" << memo << QList<double>{4.39, 2.76, 12.92, 1.28} << a << 13.0 << true
        << centre
        << "о результатах автоматизированного поиска оптимального\r\nварианта технологии "
           "ремонта многослойной кровли";
    QTest::newRow("DataText5") << 0 << "DataText5" << ptext << QList<double>{7.40, 4.00, 12.74, 0}
                               << a << 12.0 << false << left << "adres";
    QTest::newRow("Text8") << 0 << "Text8" << text << QList<double>{1.23, 6.40, 3.34, 0} << a
                           << 12.0 << false << left << "Уклон кровли, %  ";
    // Text24 and Text25 are single characters at 10 pt. Each is set 0.1 cm above the 12 pt line it
    // neighbours: 6.90 against 7.00, and 7.50 against 7.60.
    QTest::newRow("Text24") << 0 << "Text24" << text << QList<double>{13.33, 6.90, 0.24, 0} << a
                            << 10.0 << false << left << "2";
    QTest::newRow("Text9") << 0 << "Text9" << text << QList<double>{11.13, 7.00, 7.84, 0} << a
                           << 12.0 << false << left << "ремонта 1 м   кровли, руб";
    QTest::newRow("Text25") << 0 << "Text25" << text << QList<double>{17.67, 7.50, 0.24, 0} << a
                            << 10.0 << false << left << "о";
    QTest::newRow("Text6") << 0 << "Text6" << text << QList<double>{11.13, 7.60, 7.44, 0} << a
                           << 12.0 << false << left << "Температура атмосферного воздуха,  С ";
    QTest::newRow("DataText12") << 0 << "DataText12" << ptext << QList<double>{18.60, 8.20, 1.70, 0}
                                << a << 12.0 << true << left << "iznos";
    QTest::newRow("VLine5") << 0 << "VLine5" << vline << QList<double>{17.80, 11.40, 0, 15.64} << ""
                            << 0.0 << false << left << "";
    QTest::newRow("Memo2") << 0 << "Memo2" << memo << QList<double>{17.90, 11.50, 2.32, 1.48} << b
                           << 11.0 << false << left
                           << "Глобальный \r\nкритерий эф-\r\nфективности ";
    QTest::newRow("DataMemo2") << 0 << "DataMemo2" << pmemo
                               << QList<double>{2.25, 16.60, 7.62, 3.28} << b << 11.0 << false
                               << left << "2variant";
    QTest::newRow("DataText3") << 0 << "DataText3" << ptext << QList<double>{18.00, 20.10, 2.14, 0}
                               << b << 11.0 << false << centre << "3kriterii";
    QTest::newRow("HLine5") << 0 << "HLine5" << hline << QList<double>{1.00, 23.50, 19.24, 0} << ""
                            << 0.0 << false << left << "";
    QTest::newRow("Text22") << 0 << "Text22" << text << QList<double>{1.08, 23.60, 1.24, 0} << b
                            << 11.0 << false << centre << "4";
    QTest::newRow("DataText4") << 0 << "DataText4" << ptext << QList<double>{18.00, 23.70, 2.24, 0}
                               << b << 11.0 << false << centre << "4kriterii";
    QTest::newRow("Page1 Text15") << 0 << "Text15" << text << QList<double>{17.33, 27.10, 2.94, 0}
                                  << a << 12.0 << false << left << "Страница 1 из 2";
    QTest::newRow("Page2 Text2") << 1 << "Text2" << text << QList<double>{2.03, 2.00, 18.24, 0} << a
                                 << 12.0 << false << left
                                 << "        3. При комплексной оценке эффективности сравниваемых "
                                    "вариантов технологии";
    QTest::newRow("Page2 DataMemo8")
        << 1 << "DataMemo8" << pmemo << QList<double>{2.00, 4.40, 17.02, 14.88} << a << 12.0
        << false << left << "vnukriterii";
    // Right-aligned, so its text must end at 9.676 + 10.0 = 19.676 cm, which
    // pdfTextAtTemplatePlaces checks.
    QTest::newRow("Page2 DataText10")
        << 1 << "DataText10" << ptext << QList<double>{9.676, 26.40, 10.0, 0} << a << 12.0 << false
        << right << "data";
    QTest::newRow("Page2 Text15") << 1 << "Text15" << text << QList<double>{16.656, 27.20, 2.94, 0}
                                  << a << 12.0 << false << left << "Страница 2 из 2";
}

void TestReportLayout::itemPlaces() {
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QList<double>, box);
    QFETCH(QString, face);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(int, alignment);
    QFETCH(QString, content);

    const TReportItem* item = FindItem(BuiltInReportTemplate().Pages.at(page), name);
    QVERIFY(item);
    QCOMPARE(int(item->Kind), kind);
    // QCOMPARE on doubles is a fuzzy compare, so template values must match these literals to
    // within rounding.
    QCOMPARE(item->Left, box[0]);
    QCOMPARE(item->Top, box[1]);
    QCOMPARE(item->Width, box[2]);
    QCOMPARE(item->Height, box[3]);
    // Rules have no font or content, so only their kind and box are checked.
    if (!item->isLine()) {
        QCOMPARE(item->FontFace, face);
        QCOMPARE(item->PointSize, size);
        QCOMPARE(item->Bold, bold);
        QCOMPARE(int(item->Alignment), alignment);
        // The expected content is the parameter name for bound items and the fixed text otherwise.
        QCOMPARE(item->Parameter.isEmpty() ? item->Text : item->Parameter, content);
    }
    // This also asserts that every other item in the sample is not underlined.
    QCOMPARE(item->Underline, name == QLatin1String("DataText5"));
}

// The report's own wording is never clipped, so each fixed line must stay
// within a hair of the width the template gives it.
void TestReportLayout::fixedTextsFitTheirItems() {
    // A tiny image used only as a paint device at 1200 dpi, so the font metrics match the PDF
    // writer's resolution.
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(1200 * 10000 / 254);
    device.setDotsPerMeterY(1200 * 10000 / 254);
    for (const TReportPage& page : BuiltInReportTemplate().Pages) {
        for (const TReportItem& item : page.Items) {
            if (item.Kind != TReportItemKind::Text)
                continue;
            const QFontMetricsF metrics(ReportItemFont(item), &device);
            // Advance in device pixels, divided by dots per inch, times 2.54. A 2400 px advance at
            // 1200 dpi is 2 in, or 5.08 cm. Trimming leaves out trailing blanks such as those
            // after "Уклон кровли, %".
            const double width =
                metrics.horizontalAdvance(item.Text.trimmed()) / device.logicalDpiX() * 2.54;
            QVERIFY2(width <= item.Width + Tolerance, qPrintable(page.Name + "/" + item.Name));
        }
    }
}

void TestReportLayout::pdfTextAtTemplatePlaces() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Отчет.pdf"));
    const TReportParameters parameters = SampleParameters();
    QString error;
    QVERIFY2(WriteReportPdf(parameters, path, &error), qPrintable(error));

    const auto pages = ReadPdfWords(path);
    QCOMPARE(int(pages.size()), 2);
    const TReportTemplate& report = BuiltInReportTemplate();
    int checked = 0;
    for (int pageIndex = 0; pageIndex < 2; ++pageIndex) {
        for (const TReportItem& item : report.Pages[pageIndex].Items) {
            if (item.isLine())
                continue;
            // The first line of the item as drawn; leading blanks only shift it.
            const QString firstLine = ReportItemText(item, parameters).split("\r\n").first();
            // Skipping empty parts drops leading and trailing blanks, so words holds only drawn
            // words.
            const QStringList words = firstLine.split(' ', Qt::SkipEmptyParts);
            if (words.isEmpty())
                continue;
            // A line starting with blanks is shifted right by them, as on page 2's Text2, so its
            // left edge is not compared.
            const bool leadingBlanks = firstLine.startsWith(' ');
            const bool byRight = item.Alignment == Qt::AlignRight;
            const bool centred = item.Alignment == Qt::AlignHCenter;
            // The anchor is the right edge for right-aligned items and the left edge otherwise.
            // Both searches look near it, so the right word is picked when the same word recurs
            // elsewhere.
            const double expectedX = byRight ? item.Left + item.Width : item.Left;
            const PdfWord* first =
                NearestWord(pages[pageIndex], words.first(), expectedX, item.Top, false);
            const PdfWord* last =
                NearestWord(pages[pageIndex], words.last(), expectedX, item.Top, true);
            const QString where = report.Pages[pageIndex].Name + "/" + item.Name;
            QVERIFY2(first && last, qPrintable(where));
            // The top of the first word read back must match the item's top to within half a
            // millimetre, whatever the alignment.
            QVERIFY2(std::abs(first->Top - item.Top) < Tolerance,
                     qPrintable(where + QString(" top %1").arg(first->Top)));
            if (centred) {
                // For centred items, the midpoint from the first word's left edge to the last
                // word's right edge must match the box centre. Memo1's centre is 4.39 + 12.92 / 2
                // = 10.85 cm.
                const double middle = (first->Left + last->Right) / 2;
                QVERIFY2(std::abs(middle - (item.Left + item.Width / 2)) < Tolerance,
                         qPrintable(where + QString(" middle %1").arg(middle)));
            } else if (byRight) {
                QVERIFY2(std::abs(last->Right - expectedX) < Tolerance,
                         qPrintable(where + QString(" right %1").arg(last->Right)));
            } else if (!leadingBlanks) {
                QVERIFY2(std::abs(first->Left - item.Left) < Tolerance,
                         qPrintable(where + QString(" left %1").arg(first->Left)));
            }
            ++checked;
        }
    }
    QCOMPARE(checked, 43); // every item with a text, rows 2 to 4 being empty
}

void TestReportLayout::longTextsStayInsideTheirItems() {
    TReportParameters parameters;
    QString longText;
    // 80 copies of a 32-character phrase, about 2560 characters, far more than row 1's name box
    // holds.
    for (int i = 0; i < 80; ++i)
        longText += QStringLiteral("очень длинное название варианта ");
    parameters.set("1variant", longText);
    parameters.set("1kriterii", QStringLiteral("0,123456789012345"));
    parameters.set("uklon", QStringLiteral("123456789012345678"));
    const QImage page1 = RenderPage(0, parameters);
    // Row 1's name fills its box, but nothing reaches the next row.
    QVERIFY(DarkPixels(page1, 2.3, 13.1, 9.8, 16.4) > 0);
    // DataMemo2, the next row's name, starts at 16.60 cm. A strip from 16.55 cm down must stay
    // blank.
    QCOMPARE(DarkPixels(page1, 2.3, 16.55, 9.8, 20.0), 0);
    // Neither the criterion value nor the slope runs over the rule or the next column.
    QCOMPARE(DarkPixels(page1, 20.33, 13.1, 21.0, 13.7), 0);
    QCOMPARE(DarkPixels(page1, 10.15, 6.3, 11.1, 7.0), 0);

    // A criteria text far longer than its box still leaves a two-page report
    // and nothing under the box but the date line.
    QString criteria;
    // 60 lines against DataMemo8's box, which ends at 4.40 + 14.88 = 19.28 cm. The blank strip
    // starts just below it, at 19.35, and stops at 26.3, short of the date line at 26.40.
    for (int i = 0; i < 60; ++i)
        criteria += QStringLiteral("стоимость ремонта кровли;\r\n");
    parameters.set("vnukriterii", criteria);
    QCOMPARE(DarkPixels(RenderPage(1, parameters), 2.0, 19.35, 19.1, 26.3), 0);
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("long.pdf"));
    // A null error pointer is accepted when the reason for a failure is not wanted.
    QVERIFY(WriteReportPdf(parameters, path, nullptr));
    // Without pdftotext the page count cannot be read back, so only the drawing checks above
    // apply.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QCOMPARE(int(ReadPdfWords(path).size()), 2);
}

// Every variant of the catalogue the program ships, in every row of the
// table: both its name and its composition are drawn whole, in lines that
// keep clear of the rules of their cell (read back from the PDF by poppler).
void TestReportLayout::bundledCatalogueDrawnWhole() {
    if (!HavePdftotext())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const TCatalogueOutcome outcome =
        RunCatalogueFilter(QStringLiteral(ZIRS_BUILT_CATALOGUE), WholeCatalogueParameters());
    QVERIFY(std::holds_alternative<TFilterResult>(outcome));
    const auto& variants = std::get<TFilterResult>(outcome).Variants;
    QVERIFY(!variants.empty());
    const int count = int(variants.size());
    const TReportPage& page = BuiltInReportTemplate().Pages.at(0);
    PdfDevice device;
    QTemporaryDir directory;
    int shrunk = 0;
    QSet<int> shrunkVariants;
    double smallest = 1e9;
    // The k-th report shows variants k to k + 3 in rows 1 to 4, so that every
    // variant meets every row.
    for (int first = 0; first < count; ++first) {
        TReportParameters parameters;
        for (int row = 1; row <= 4; ++row) {
            // The modulo wraps around the catalogue. With 21 variants and first = 19, rows 1 to 4
            // get indices 19, 20, 0, 1, which are variants 20, 21, 1, 2.
            const TTechnologyVariant& variant = variants[std::size_t((first + row - 1) % count)];
            parameters.set(QString::number(row) + "variant", QString::fromStdString(variant.Name));
            parameters.set(QString::number(row) + "tehn",
                           QString::fromStdString(variant.ProcessComposition));
        }
        const QString path = directory.filePath(QStringLiteral("%1.pdf").arg(first));
        QString error;
        QVERIFY2(WriteReportPdf(parameters, path, &error), qPrintable(error));
        const auto pages = ReadPdfWords(path);
        QCOMPARE(int(pages.size()), 2);
        for (const PdfWord& word : pages[0]) {
            // No word on page 1 may carry the cut mark, so nothing from the catalogue is
            // shortened.
            QVERIFY2(!word.Text.contains(CutMark), qPrintable(word.Text));
            // Every word of the table, headings included, keeps clear of the
            // rules on its right and below it.
            const QString where =
                word.Text + QStringLiteral(" at %1, %2").arg(word.Left).arg(word.Top);
            if (const auto rules = RulesAfter(page, word)) {
                // 0.06 cm is the clearance a word must keep from the rule on its right and the
                // rule below it.
                QVERIFY2(word.Right <= rules->first - 0.06, qPrintable(where));
                QVERIFY2(word.Bottom <= rules->second - 0.06, qPrintable(where));
            }
        }

        for (int row = 1; row <= 4; ++row) {
            // Each row has two memo items, DataMemo<row> and DataMemo<row + 4>. Each one's text
            // comes from its own parameter, whichever of the two it names.
            for (const int itemNumber : {row, row + 4}) {
                const TReportItem& item = Item(0, QStringLiteral("DataMemo%1").arg(itemNumber));
                const QString text = parameters.value(item.Parameter);
                const int variantNumber = (first + row - 1) % count + 1;
                const QString where =
                    QStringLiteral("variant %1 in %2").arg(variantNumber).arg(item.Parameter);
                // Measures on the writer without drawing. The result gives the font chosen, the
                // text set, and whether it was cut.
                const TPlacedText placed = PlaceReportText(page, item, text, &device.writer);
                QVERIFY2(!placed.Cut, qPrintable(where));
                // Counts placements set below the template's size, for the summary printed at the
                // end.
                if (placed.Font.pointSizeF() < item.PointSize) {
                    ++shrunk;
                    shrunkVariants.insert(variantNumber);
                    smallest = std::min(smallest, placed.Font.pointSizeF());
                }
                // The cell's four bounds are optional. All four must be present here, because the
                // text is read back from inside them.
                const TReportCell cell = ReportItemCell(page, item);
                QVERIFY(cell.Left && cell.Top && cell.Right && cell.Bottom);
                const auto words =
                    WordsInside(pages[0], QRectF(QPointF(*cell.Left, *cell.Top),
                                                 QPointF(*cell.Right, *cell.Bottom)));
                // The words read inside the cell must give back the source text exactly, apart
                // from blanks. This proves that nothing was cut, lost or spilled into another
                // cell.
                QVERIFY2(WithoutBlanks(Joined(words)) == WithoutBlanks(text),
                         qPrintable(where + ": " + Joined(words)));
                for (const PdfWord& word : words) {
                    QVERIFY2(word.Right <= *cell.Right - 0.06,
                             qPrintable(where + QStringLiteral(" right %1").arg(word.Right)));
                    QVERIFY2(word.Bottom <= *cell.Bottom - 0.06,
                             qPrintable(where + QStringLiteral(" bottom %1").arg(word.Bottom)));
                }
            }
        }
    }
    // Each of the count reports places 4 rows × 2 items, hence count * 8 placements. The smallest
    // size prints as 0 when nothing shrank.
    qInfo("%d of %d placements of the catalogue's texts set smaller (%d of %d variants); "
          "smallest size %.1f pt",
          shrunk, count * 8, int(shrunkVariants.size()), count, shrunk ? smallest : 0.0);
}

// A text too long for its room is set smaller step by step; only one too
// long at the smallest size is cut, after a whole word, with a closing "…".
void TestReportLayout::shrinkThenCut_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // whole, smaller or cut

    // Joins copies with single blanks, so the text can be broken after any copy.
    const auto repeated = [](const QString& phrase, int times) {
        QStringList parts;
        for (int i = 0; i < times; ++i)
            parts << phrase;
        return parts.join(QLatin1Char(' '));
    };
    // 33 characters per step. In the first three rows below, 4 copies fit, 13 only fit smaller,
    // and 60 are cut.
    const QString step = QStringLiteral("наплавление двух слоев материала;");
    QTest::newRow("composition that fits") << 0 << "DataMemo5" << repeated(step, 4) << "whole";
    QTest::newRow("composition two lines too long")
        << 0 << "DataMemo5" << repeated(step, 13) << "smaller";
    QTest::newRow("composition far too long") << 0 << "DataMemo5" << repeated(step, 60) << "cut";
    QTest::newRow("name in the lower row two lines too long")
        << 0 << "DataMemo2" << repeated(QStringLiteral("замена кровли с устройством ковра"), 12)
        << "smaller";
    // 900 copies of one letter with no blank. A cut cannot fall after a word here, so the word-end
    // check is skipped for it.
    QTest::newRow("name of one endless word")
        << 0 << "DataMemo4" << QString(900, QChar(0x0436)) << "cut";
    QTest::newRow("value a little wide") << 0 << "DataText6"
                                         << "12345,678"
                                         << "smaller";
    QTest::newRow("value of digits far too wide") << 0 << "DataText6"
                                                  << "123456789012345678901234567890"
                                                  << "cut";
    QTest::newRow("criterion value wider than its cell") << 0 << "DataText1"
                                                         << "0,123456789012345"
                                                         << "smaller";
    QTest::newRow("address far too long")
        << 0 << "DataText5" << repeated(QStringLiteral("Москва, ул. Строителей, д. 12,"), 12)
        << "cut";
    // 45 CR LF lines; the next row repeats them five times, 225 lines in all.
    QString criteria;
    for (int i = 0; i < 45; ++i)
        criteria += QStringLiteral("стоимость ремонта кровли;\r\n");
    QTest::newRow("criteria longer than their box") << 1 << "DataMemo8" << criteria << "smaller";
    QTest::newRow("criteria far longer than their box")
        << 1 << "DataMemo8" << criteria.repeated(5) << "cut";
}

void TestReportLayout::shrinkThenCut() {
    QFETCH(int, page);
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const TReportPage& templatePage = BuiltInReportTemplate().Pages.at(page);
    const TReportItem& shown = Item(page, item);
    PdfDevice device;
    const TPlacedText placed = PlaceReportText(templatePage, shown, text, &device.writer);
    const double size = placed.Font.pointSizeF();

    if (expected == QLatin1String("whole")) {
        // Whole: kept at the template's size and set unchanged.
        QCOMPARE(size, shown.PointSize);
        QVERIFY(!placed.Cut);
        QCOMPARE(placed.Text, text);
    } else if (expected == QLatin1String("smaller")) {
        // Smaller: a size from SmallestTextPointSize up to, but not including, the template's
        // size, and the text still whole.
        QVERIFY2(size < shown.PointSize && size >= SmallestTextPointSize,
                 qPrintable(QString::number(size)));
        QVERIFY(!placed.Cut);
        QCOMPARE(placed.Text, text);
        // The largest size that fits: one step larger does not.
        if (shown.isBox()) {
            QFont larger = placed.Font;
            larger.setPointSizeF(size + TextPointSizeStep);
            QVERIFY(!TextFits(text, larger, placed.Room.size(), TTextFlow::Box, &device.writer));
        }
    } else {
        // Cut: only at the smallest size, ending in CutMark, with a non-empty start that is a
        // prefix of the source.
        QCOMPARE(size, SmallestTextPointSize);
        QVERIFY(placed.Cut);
        QVERIFY(placed.Text.endsWith(CutMark));
        const QString start = placed.Text.chopped(CutMark.size());
        QVERIFY(!start.isEmpty());
        QVERIFY(text.startsWith(start));
        // After a whole word, unless no word fits at all.
        static const QRegularExpression wordEnd(QStringLiteral("^[\\s,;:]"));
        if (text.contains(QLatin1Char(' ')))
            QVERIFY2(wordEnd.match(text.mid(start.size())).hasMatch(), qPrintable(placed.Text));
    }

    // What poppler reads back inside the item is exactly what was set.
    if (!HavePdftotext())
        return;
    // Only this item's parameter is set, so nothing else drawn can fall inside the area read back.
    TReportParameters parameters;
    parameters.set(shown.Parameter, text);
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("long.pdf"));
    QVERIFY(WriteReportPdf(parameters, path, nullptr));
    const auto pages = ReadPdfWords(path);
    QCOMPARE(int(pages.size()), 2);
    // The item's box, widened by 0.05 cm on each side. Single-line items have height 0, so 0.6 cm
    // of height is used: DataText5 at 4.00 cm is read from 3.95 to 4.65 cm.
    const QRectF area(shown.Left - 0.05, shown.Top - 0.05, shown.Width + 0.1,
                      (shown.isBox() ? shown.Height : 0.6) + 0.1);
    // Compared with the placed text, not the source, so a cut text must show its cut mark in the
    // PDF as well.
    QCOMPARE(WithoutBlanks(Joined(WordsInside(pages[page], area))), WithoutBlanks(placed.Text));
}

void TestReportLayout::unwritablePdfReportsFailure() {
    QTemporaryDir directory;
    QString error;
    // A path naming an existing folder cannot be written as a file. The error must name that path.
    QVERIFY(!WriteReportPdf({}, directory.path(), &error));
    QVERIFY(error.contains(directory.path()));
    // A file in a folder that does not exist also fails, with some error text.
    QVERIFY(!WriteReportPdf({}, directory.filePath("missing/report.pdf"), &error));
    QVERIFY(!error.isEmpty());
    // An empty path must fail as well.
    QVERIFY(!WriteReportPdf({}, QString(), &error));
}

QTEST_MAIN(TestReportLayout)
#include "tst_report_layout.moc"
