/*
 * Builds the fixed help page as a skinned dialog with a heading, seven wrapped paragraphs in fixed
 * pixel boxes, two clickable links and an "ОК" button. Each paragraph paints its own text layout
 * so that its line spacing can close up slightly to fit the box. Each link sits over the tail of
 * the paragraph before it. Link clicks go through the replaceable openUrl opener. showModal
 * centres the page, gives "ОК" the focus and runs it modally, or only raises it when it is already
 * showing.
 */
#include "ui/help_window.h"

#include "widgets/contacts.h"
#include "widgets/overstruck_label.h"
#include "widgets/window_look.h"
#include "widgets/window_placement.h"
#include "widgets/windows_fonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>

namespace {

const QString Caption = QStringLiteral("Экспертная автоматизированная система (ЗИРС) Тавелин");

// The page's face.
constexpr int TextPixels = 19;

// A paragraph of the page: plain text wrapped at word boundaries inside its
// fixed box, every blank kept as written. Lines follow each other at the
// face's own height (ascent plus descent), with no extra leading, and a paragraph whose last line
// would lose its descenders to the bottom of the box closes up by a pixel or two so that every line
// shows whole.
class Paragraph : public QLabel {
public:
    Paragraph(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    // Replaces QLabel's own drawing: the text is broken into lines at the widget's full width,
    // then every line is placed here instead of where the layout would put it.
    void paintEvent(QPaintEvent*) override {
        QTextLayout layout(text(), font(), this);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width());
        }
        layout.endLayout();

        // Worked example with a face 22 px tall: a 43 px box holding two lines gives fitting = (43
        // − 22) / 1 = 21, so the second line starts at y 21 and ends at 43. A roomier box gives
        // more than 22 and is clamped back to 22, and a tighter one stops at 20, so lines close up
        // by two pixels at most.
        const QFontMetricsF metrics(font(), this);
        const int faceHeight = qRound(metrics.ascent() + metrics.descent());
        int lineStep = faceHeight;
        const int lines = layout.lineCount();
        // A single line needs no step, and its lines − 1 divisor would be zero.
        if (lines > 1) {
            const int fitting = (height() - faceHeight) / (lines - 1);
            lineStep = std::clamp(fitting, faceHeight - 2, faceHeight);
        }
        for (int i = 0; i < lines; ++i)
            layout.lineAt(i).setPosition(QPointF(0, i * lineStep));

        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        layout.draw(&painter, QPointF(0, 0));
    }
};

// Makes one paragraph in a fixed box; the box height sets how far paintEvent closes the lines up,
// so resizing a box here changes its spacing.
QLabel* AddParagraph(QWidget* parent, const QString& name, const QRect& geometry,
                     const QString& text) {
    auto* label = new Paragraph(text, parent);
    Describe(label, name);
    label->setGeometry(geometry);
    label->setFont(TimesFont(TextPixels));
    SetTextColour(label, Qt::black);
    return label;
}

LinkLabel* AddLink(QWidget* parent, const QString& name, const QRect& geometry,
                   const QString& text) {
    auto* link = new LinkLabel(text, parent);
    Describe(link, name);
    link->setFont(TimesFont(TextPixels, false, true));
    // The box is at least as wide as laid out and grows to the whole caption,
    // so a longer address is never cut off.
    const int captionWidth = link->fontMetrics().horizontalAdvance(text);
    link->setGeometry(geometry.left(), geometry.top(), std::max(geometry.width(), captionWidth),
                      geometry.height());
    return link;
}

} // namespace

TForm6::TForm6(QWidget* parent) : SkinnedDialog(Caption, SystemMenuButton | CloseButton, parent) {
    Describe(this, QStringLiteral("TForm6"));
    resize(ClientWidth, ClientHeight);
    setMinimumSize(107, 36);

    auto* heading = new OverstruckLabel(QStringLiteral("СПРАВКА"), this);
    Describe(heading, QStringLiteral("ProductName"));
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    heading->setGeometry(414, 61, 84, 20);
    heading->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 16, true));
    SetTextColour(heading, QColor(0x00, 0x00, 0x80));

    AddParagraph(
        this, QStringLiteral("Label7"), {31, 114, 922, 75},
        QStringLiteral("Экспертная автоматизированная система (ЗИРС) \"Тавелин\" разработана "
                       "коллективом лаборатории технологии ремонта зданий "
                       "научно-исследовательского института строительных технологий при участии "
                       "специалистов по эксплуатации и ремонту кровель."));
    AddParagraph(this, QStringLiteral("Label8"), {31, 188, 850, 39},
                 QStringLiteral("Все права на программу и её базу данных принадлежат "
                                "разработчикам и защищены законом."));
    AddParagraph(
        this, QStringLiteral("Label9"), {31, 244, 914, 86},
        QStringLiteral("ЗИРС предназначена для многокритериального выбора наиболее эффективного "
                       "варианта технологии ремонта многослойных рулонных и мастичных кровель с "
                       "учетом внутренних и внешних факторов, характеризующих техническое "
                       "состояние кровли, условия производства ремонтных работ и последующей "
                       "эксплуатации отремонтированной кровли."));
    AddParagraph(
        this, QStringLiteral("Label10"), {31, 342, 906, 51},
        QStringLiteral("ЗИРС в своей базе данных содержит параметры двадцати известных вариантов "
                       "технологии, в том числе             с заменой и без замены изношенной "
                       "кровли, а также с нанесением и без нанесения поверх ее ремонтного слоя. "));
    AddParagraph(
        this, QStringLiteral("Label11"), {31, 399, 914, 82},
        QStringLiteral("Алгоритм поиска оптимального варианта технологии, используемый в ЗИРС, "
                       "основан на применении современных методов теории нечетких множеств и "
                       "теории статистических решений. При этом используются следующие принципы "
                       "многокритериальной оптимизации: принцип недостаточного обоснования (по "
                       "критерию Лапласа) и принцип гарантированного результата (по критерию "
                       "Вальда). "));
    // The link made next sits at (194, 521), inside this paragraph's box (y 499 to 542), so it
    // reads as the end of the paragraph's last line; moving either box breaks that.
    AddParagraph(this, QStringLiteral("Label13"), {31, 499, 914, 43},
                 QStringLiteral("Более подробная информация о сравниваемых вариантах технологии "
                                "ремонта многослойных кровель размещена на сайте  "));
    LinkLabel* site =
        AddLink(this, QStringLiteral("label2"), {194, 521, 112, 21}, DevelopersWebSite);
    // The mailbox link at (746, 575) likewise lies inside this box (y 554 to 598), after its last
    // words.
    AddParagraph(this, QStringLiteral("Label12"), {31, 554, 922, 44},
                 QStringLiteral("Замечания и предложения по работе ЗИРС, сведения о замеченных "
                                "неточностях в её базе данных и вопросы о применении программы "
                                "просим направлять по электронной почте непосредственно её "));
    LinkLabel* mail = AddLink(this, QStringLiteral("label1"), {746, 575, 126, 21},
                              QStringLiteral("разработчикам."));

    // As the default button it takes Enter; m_ok is kept so that showModal can focus it.
    auto* ok = m_ok = new QPushButton(QStringLiteral("ОК"), this);
    Describe(ok, QStringLiteral("suiButton1"));
    ok->setGeometry(764, 640, 117, 28);
    ok->setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    ok->setCursor(Qt::PointingHandCursor);
    ok->setDefault(true);

    // A null opener makes the click do nothing, since openUrl is a public field that may be
    // replaced.
    connect(site, &LinkLabel::clicked, this, [this] {
        if (openUrl)
            openUrl(QUrl(DevelopersWebSite));
    });
    connect(mail, &LinkLabel::clicked, this, [this] {
        if (openUrl)
            openUrl(QUrl(QStringLiteral("mailto:") + DevelopersMailbox));
    });
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
}

// A request while the page is already showing only brings it forward, so no second modal run is
// started.
void TForm6::showModal() {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    placeOnScreen();
    // Focus goes to "ОК" on every showing, so Enter or the space bar closes the page at once.
    m_ok->setFocus(Qt::OtherFocusReason);
    exec();
}

// Only a bare Escape closes; Escape with a modifier, and every other key, goes to the base dialog.
void TForm6::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    SkinnedDialog::keyPressEvent(event);
}

void TForm6::placeOnScreen() {
    PlaceCentred(this);
}
