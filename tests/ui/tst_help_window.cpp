// The help window: the page as laid out, the modal show that returns on
// "ОК" or the close button, the two links and their hover colours.

#include "ui/help_window.h"

#include "widgets/contacts.h"

#include <QPushButton>
#include <QUrl>
#include <QtTest>

// Each slot builds its own TForm6, so nothing carries over between rows or slots; widgets are
// reached only by object name, and findChild searches the whole tree, so buttons inside the title
// bar are found too.
class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void page_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // The row name doubles as the object name looked up in page, so the title shown for a
        // failing row is also the widget it checked.
        auto row = [](const char* name, QRect geometry, QString text) {
            QTest::newRow(name) << QString::fromLatin1(name) << geometry << text;
        };
        row("ProductName", {414, 61, 84, 20}, QStringLiteral("СПРАВКА"));
        // An empty expected text means the wording is not compared; page then only requires the
        // label to show something besides white space.
        row("Label7", {31, 114, 922, 75}, {});
        row("Label8", {31, 188, 850, 39}, {});
        row("Label9", {31, 244, 914, 86},
            QStringLiteral("ЗИРС предназначена для многокритериального выбора наиболее "
                           "эффективного варианта технологии ремонта многослойных рулонных и "
                           "мастичных кровель с учетом внутренних и внешних факторов, "
                           "характеризующих техническое состояние кровли, условия производства "
                           "ремонтных работ и последующей эксплуатации отремонтированной кровли."));
        // The thirteen spaces in the middle and the trailing space belong to the expected text;
        // QCOMPARE matches character for character, so trimming either fails the row.
        row("Label10", {31, 342, 906, 51},
            QStringLiteral("ЗИРС в своей базе данных содержит параметры двадцати известных "
                           "вариантов технологии, в том числе") +
                QString(13, QLatin1Char(' ')) +
                QStringLiteral("с заменой и без замены изношенной кровли, а также с нанесением и "
                               "без нанесения поверх ее ремонтного слоя. "));
        row("Label11", {31, 399, 914, 82},
            QStringLiteral(
                "Алгоритм поиска оптимального варианта технологии, используемый в ЗИРС, основан "
                "на применении современных методов теории нечетких множеств и теории "
                "статистических решений. При этом используются следующие принципы "
                "многокритериальной оптимизации: принцип недостаточного обоснования (по "
                "критерию Лапласа) и принцип гарантированного результата (по критерию Вальда). "));
        // This text ends in two spaces, compared exactly as written.
        row("Label13", {31, 499, 914, 43},
            QStringLiteral("Более подробная информация о сравниваемых вариантах технологии "
                           "ремонта многослойных кровель размещена на сайте  "));
        row("Label12", {31, 554, 922, 44}, {});
        row("label1", {746, 575, 126, 21}, QStringLiteral("разработчикам."));
    }
    void page() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        TForm6 window;
        auto* label = window.findChild<QLabel*>(name);
        QVERIFY(label);
        // With the window itself as parent, the geometry checked next is a position in the
        // window's own coordinates, not within a nested container.
        QCOMPARE(label->parentWidget(), &window);
        QCOMPARE(label->geometry(), geometry);
        QCOMPARE(label->accessibleDescription(), name);
        if (!text.isEmpty())
            QCOMPARE(label->text(), text);
        else
            QVERIFY(!label->text().trimmed().isEmpty());
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Only the heading is MS Sans Serif, bold, 16 px and navy; returning here skips the Times
        // New Roman checks every other row must pass.
        if (name == QLatin1String("ProductName")) {
            QCOMPARE(label->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(label->font().pixelSize(), 16);
            QVERIFY(label->font().bold());
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
            return;
        }
        QCOMPARE(label->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(label->font().pixelSize(), 19);
        QVERIFY(!label->font().bold());
        // startsWith is case-sensitive: "Label7" to "Label13" must wrap, while "label1", the mail
        // link, is not held to it.
        if (name.startsWith(QLatin1String("Label")))
            QVERIFY(label->wordWrap());
    }

    // The site link shows its own address; its box grows so the whole address
    // shows even where it is longer than the box laid out for it.
    void siteLinkShowsAddress() {
        TForm6 window;
        auto* link = window.findChild<LinkLabel*>(QStringLiteral("label2"));
        QVERIFY(link);
        QCOMPARE(link->text(), DevelopersWebSite);
        QCOMPARE(link->pos(), QPoint(194, 521));
        QCOMPARE(link->height(), 21);
        // The width may exceed the 112 px laid out, but must reach at least the address's advance
        // in the link's own font, whichever is larger.
        QVERIFY(link->width() >= 112);
        QVERIFY(link->width() >= link->fontMetrics().horizontalAdvance(DevelopersWebSite));
    }

    void frame() {
        TForm6 window;
        QCOMPARE(window.size(), QSize(987, 721));
        QCOMPARE(window.minimumSize(), QSize(107, 36));
        QCOMPARE(window.windowTitle(),
                 QStringLiteral("Экспертная автоматизированная система (ЗИРС) Тавелин"));
        QCOMPARE(window.accessibleDescription(), QStringLiteral("TForm6"));
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("systemMenuButton")));
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("closeButton")));
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("maximiseButton")));
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("minimiseButton")));
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("suiButton1"));
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("ОК"));
        QCOMPARE(ok->geometry(), QRect(764, 640, 117, 28));
        QCOMPARE(ok->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(ok->font().pixelSize(), 11);
    }

    void closers_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("ОК") << QStringLiteral("suiButton1");
        QTest::newRow("title-bar close") << QStringLiteral("closeButton");
    }
    // Modal while shown, hidden again by either button, and as often as asked.
    void closers() {
        QFETCH(QString, button);
        TForm6 window;
        // A second pass shows that a window hidden by either button can be shown modally again.
        for (int showing = 0; showing < 2; ++showing) {
            bool wasModal = false;
            // A zero-delay single shot runs only once an event loop turns, here the one inside
            // showModal, so the modal check and the click happen while the window is up; showModal
            // is expected to return after the click hides it.
            QTimer::singleShot(0, &window, [&] {
                wasModal = window.isVisible() && window.isWindow() &&
                           QApplication::activeModalWidget() == &window;
                QTest::mouseClick(window.findChild<QWidget*>(button), Qt::LeftButton);
            });
            window.showModal();
            QVERIFY(wasModal);
            QVERIFY(!window.isVisible());
        }
    }

    // Escape closes the page, as "ОК" does; Enter closes it only through the
    // button that has the keyboard (at first "ОК"), not from elsewhere.
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("closes");
        // An empty focused value presses the key on whatever has focus as the window opens, which
        // these rows expect to be "ОК".
        QTest::newRow("Escape") << int(Qt::Key_Escape) << QString() << true;
        QTest::newRow("Enter on ОК, as opened") << int(Qt::Key_Return) << QString() << true;
        QTest::newRow("space on ОК") << int(Qt::Key_Space) << QString() << true;
        QTest::newRow("Enter on the mail link")
            << int(Qt::Key_Return) << QStringLiteral("label1") << false;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(QString, focused);
        QFETCH(bool, closes);
        TForm6 window;
        QList<QUrl> opened;
        // Replacing openUrl keeps any browser or mail client from starting; each request is only
        // recorded.
        window.openUrl = [&](const QUrl& url) { opened.append(url); };
        bool openAfterKey = true;
        QTimer::singleShot(0, &window, [&] {
            // Waiting for activation first makes the key go to this window's focus widget, not
            // another window's.
            if (!QTest::qWaitForWindowActive(&window))
                return;
            if (!focused.isEmpty())
                window.findChild<QWidget*>(focused)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            // QTRY_VERIFY polls: a closing row waits until the window hides, while for the
            // non-closing row the condition holds at once, so visibility is read straight after
            // the key.
            QTRY_VERIFY(!window.isVisible() || !closes);
            openAfterKey = window.isVisible();
            // Closing here lets showModal return even in the row where the key left the window
            // open.
            window.close();
        });
        window.showModal();
        QCOMPARE(openAfterKey, !closes);
        // Enter on the mail link sends exactly one request, whereas keys on "ОК" send none.
        QCOMPARE(opened.size(), focused.isEmpty() ? 0 : 1);
    }

    void links() {
        TForm6 window;
        QList<QUrl> opened;
        window.openUrl = [&](const QUrl& url) { opened.append(url); };
        window.show();
        // mouseClick presses and releases at the widget's centre, a full click on the site link.
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("label2")), Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl(DevelopersWebSite)});
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("label1")), Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        // The mail link's request is DevelopersMailbox with "mailto:" put in front.
        QCOMPARE(opened.last(), QUrl(QStringLiteral("mailto:") + DevelopersMailbox));
        QVERIFY(window.isVisible());
        // A press that is let go outside the link is no click.
        auto* mail = window.findChild<QWidget*>(QStringLiteral("label1"));
        // Pressed at (3, 3) inside the link and released at (-20, 40), left of and below it: the
        // count must stay at 2.
        QTest::mousePress(mail, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(mail, Qt::LeftButton, {}, QPoint(-20, 40));
        QCOMPARE(opened.size(), 2);
    }

    void hoverColours_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("site") << QStringLiteral("label2");
        QTest::newRow("mail") << QStringLiteral("label1");
    }
    void hoverColours() {
        QFETCH(QString, name);
        // Both links share these colours: rest when the pointer is away, hover when it is over the
        // link.
        const QColor rest(0x18, 0x55, 0x6E);
        const QColor hover(0x00, 0x00, 0xFF);
        TForm6 window;
        window.show();
        auto* link = window.findChild<LinkLabel*>(name);
        QVERIFY(link);
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->textColour(), rest);
        // The enter event is sent straight to the link instead of moving the real pointer, so the
        // result does not depend on where the pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(link, &enter);
        QCOMPARE(link->textColour(), hover);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        QCOMPARE(link->textColour(), rest);
        // Closed while the mouse rests on the link: the next showing is at rest.
        QCoreApplication::sendEvent(link, &enter);
        // No leave event is sent before closing; the row passes only if closing or showing again
        // returns the link to its rest colour.
        window.close();
        window.show();
        QCOMPARE(link->textColour(), rest);
    }
};

// QTEST_MAIN creates a full QApplication, which the windows, modal loop and focus handling here
// need.
QTEST_MAIN(HelpWindowTest)
#include "tst_help_window.moc"
