// The program's windows on a desktop with a window manager, at the screen
// density the run was started with: where each window opens and that it
// stays there whatever is clicked or typed, where the pop-ups open after the
// manager has placed, moved, maximised and restored the main window, where
// the keyboard is after the splash, Enter on a focused button, resizing from
// any point of the border, and a whole job by keyboard alone. Positions are
// the X server's, in its device pixels; input goes through the server, as a
// user's would. The toolkit's logical pixels enter only as the layout's
// sizes, scaled by the ratio the run expects.

#include "tests/desktop/x_desktop.h"

#include "report/report_template.h"
#include "results/report_preview.h"
#include "results/results_window.h"
#include "ui/application.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/masked_edit.h"
#include "ui/message_boxes.h"
#include "ui/message_dialog.h"
#include "ui/splash_window.h"
#include "widgets/window_look.h"

#include "tests/support/program_run.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <QCheckBox>

#include <cmath>
#include <memory>

namespace {

// Device pixels per logical pixel that this run sets up (QT_SCALE_FACTOR or
// the X resources' Xft.dpi), as the CTest entry states it.
qreal ExpectedRatio() {
    bool ok = false;
    const qreal ratio = qEnvironmentVariable("ZIRS_EXPECTED_RATIO").toDouble(&ok);
    return ok && ratio > 0 ? ratio : 1.0;
}

int Device(int logical) {
    return qRound(logical * ExpectedRatio());
}

QPoint Device(QPoint logical) {
    return {Device(logical.x()), Device(logical.y())};
}

QSize Device(QSize logical) {
    return {Device(logical.width()), Device(logical.height())};
}

// At a fractional ratio a logical position lands on the nearest device pixel
// and a device position reads back to the nearest logical one: one pixel of
// play, none at a whole ratio.
int RoundingPlay() {
    return ExpectedRatio() == std::floor(ExpectedRatio()) ? 0 : 1;
}

// Where a point of a widget lies on the screen, by the server's account of
// its top-level window.
QPoint OnScreen(const QWidget* widget, QPoint local) {
    const QWidget* window = widget->window();
    return ServerGeometry(window->winId()).topLeft() + Device(widget->mapTo(window, local));
}

QPoint CentreOnScreen(const QWidget* widget) {
    return OnScreen(widget, widget->rect().center());
}

// The pop-up that Qt has open now (a list or a menu), once the server shows it.
QWidget* OpenPopup() {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !popup->isVisible() || !popup->windowHandle() ||
        !popup->windowHandle()->isExposed())
        return nullptr;
    return popup;
}

bool Near(QPoint actual, QPoint expected, int tolerance) {
    return (actual - expected).manhattanLength() <= 2 * tolerance &&
           std::abs(actual.x() - expected.x()) <= tolerance &&
           std::abs(actual.y() - expected.y()) <= tolerance;
}

bool NearSize(QSize actual, QSize expected) {
    return std::abs(actual.width() - expected.width()) <= RoundingPlay() &&
           std::abs(actual.height() - expected.height()) <= RoundingPlay();
}

QString Describe(QPoint point) {
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

QString Describe(const QRect& rect) {
    return QStringLiteral("%1 %2 x %3")
        .arg(Describe(rect.topLeft()))
        .arg(rect.width())
        .arg(rect.height());
}

// Where a window of `size` belongs when centred on `centre`: wholly inside
// the work area where it fits, else with its left or top edge on the area's,
// so that its title bar can always be reached.
QPoint CentredWithin(QSize size, QPoint centre, const QRect& area) {
    auto along = [](int length, int middle, int start, int room) {
        if (length >= room)
            return start;
        return std::clamp(middle - length / 2, start, start + room - length);
    };
    return {along(size.width(), centre.x(), area.left(), area.width()),
            along(size.height(), centre.y(), area.top(), area.height())};
}

// Waits until the server has held the window still for a moment (longer than
// the frame's settling check) and returns where it is.
// An invalid rectangle if it keeps moving for five seconds.
QRect SettledGeometry(const QWidget* window) {
    QRect last = ServerGeometry(window->winId());
    int still = 0;
    for (int look = 0; look < 35 && still < 4; ++look) {
        QTest::qWait(150);
        const QRect now = ServerGeometry(window->winId());
        if (qEnvironmentVariableIsSet("ZIRS_TRACE"))
            qDebug() << window->objectName() << now << window->geometry();
        still = now == last ? still + 1 : 0;
        last = now;
    }
    return still < 4 ? QRect() : last;
}

void SaveShot(const QWidget* anyWindow, const QString& name) {
    const QString folder = qEnvironmentVariable("ZIRS_SHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(200);
    anyWindow->screen()->grabWindow(0).save(
        QStringLiteral("%1/%2_%3.png")
            .arg(folder, name, QString::number(ExpectedRatio()).replace(QLatin1Char('.'), u'_')));
}

// Takes each message instead of showing a box.
class RecordedBoxes : public MessageBoxes {
public:
    explicit RecordedBoxes(QStringList& messages) : m_messages(messages) {}
    void showInformation(TsuiMessageDialog&, const QString& text) override {
        m_messages.append(text);
    }
    void showError(QWidget*, const QString& text) override { m_messages.append(text); }

private:
    QStringList& m_messages;
};

} // namespace

class TestDesktopWindows : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<TApplicationObjects> m_objects;
    QStringList m_messages;
    RecordedBoxes m_recordedBoxes{m_messages};

    TForm1* form1() const { return m_objects->Form1(); }
    template <typename T> T* find(TForm1* window, const char* name) const {
        return window->findChild<T*>(QLatin1String(name));
    }

    // Waits until the server and Qt agree on where the window lies.
    void expectQtAgreesWithServer(const QWidget* window) {
        QRect server;
        auto agree = [&] {
            server = ServerGeometry(window->winId());
            return Near(server.topLeft(), Device(window->geometry().topLeft()), RoundingPlay()) &&
                   NearSize(server.size(), Device(window->size()));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            agree(),
            qPrintable(QStringLiteral("the server has %1 at %2, Qt at %3 (device %4)")
                           .arg(window->objectName(), Describe(server),
                                Describe(window->geometry()),
                                Describe(Device(window->geometry().topLeft())))),
            5000);
    }

    // Opens the pop-up behind a click on `control` at `local` and checks that
    // its top-left corner lies at `expected` (in `control`'s coordinates).
    void checkPopupAt(QWidget* control, QPoint local, QPoint expected) {
        QVERIFY(Click(OnScreen(control, local)));
        QTRY_VERIFY(OpenPopup() != nullptr);
        QWidget* popup = OpenPopup();
        const QString kind = QString::fromLatin1(popup->metaObject()->className());
        const QPoint wanted = OnScreen(control, expected);
        QPoint actual;
        // A pop-up may still be on its way to its place; give it the time.
        const bool placed = QTest::qWaitFor([&] {
            actual = ServerGeometry(popup->winId()).topLeft();
            return Near(actual, wanted, 2 + RoundingPlay());
        });
        // Closed before the verdict, so a failure leaves no pop-up behind.
        popup->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY2(placed, qPrintable(QStringLiteral("%1 opened at %2, expected at %3")
                                        .arg(kind, Describe(actual), Describe(wanted))));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        QVERIFY(QFile::copy(QStringLiteral(ZIRS_BUILT_CATALOGUE),
                            m_folder.filePath(QStringLiteral("database.mdb"))));
        QVERIFY(QDir::setCurrent(m_folder.path()));
        PrepareApplication(*qApp);
        SetMessageBoxes(&m_recordedBoxes);
        m_objects = std::make_unique<TApplicationObjects>();

        // The splash is closed by a key, as the user closes it, once it is on
        // screen; the main window's first show waits for that.
        bool keySent = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            Tform5* splash = m_objects->Form5();
            if (!keySent && splash && splash->windowHandle() &&
                splash->windowHandle()->isExposed() && QApplication::activeWindow() == splash) {
                keySent = PressKey(QStringLiteral("space"));
            }
        });
        closer.start(20);
        m_objects->showMainWindow();
        closer.stop();
        QVERIFY(keySent);
        QVERIFY(QTest::qWaitForWindowActive(form1()));
        // The run has the density it was set up for.
        QCOMPARE(form1()->devicePixelRatioF(), ExpectedRatio());
        QVERIFY(ServerWorkArea().isValid());
    }

    void cleanupTestCase() {
        SetMessageBoxes(nullptr);
        m_objects.reset();
    }

    // Every window opens where it belongs: the main window, the help page and
    // the message box centred on the screen, the results window on the main
    // window; a window larger than the screen with its title bar on it.
    void windowsOpenWhereTheyBelong_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("main") << QStringLiteral("main");
        QTest::newRow("results") << QStringLiteral("results");
        QTest::newRow("help") << QStringLiteral("help");
        QTest::newRow("message box") << QStringLiteral("message");
    }

    void windowsOpenWhereTheyBelong() {
        QFETCH(QString, window);
        const QRect area = ServerWorkArea();
        const QRect main = SettledGeometry(form1());
        QRect placed;
        QPoint centre = area.center();
        if (window == QLatin1String("main")) {
            placed = main;
            SaveShot(form1(), QStringLiteral("main"));
        } else if (window == QLatin1String("results")) {
            TForm4* results = m_objects->Form4();
            results->ShowSearchResult(TSearchResult{}, SearchInputs{});
            QVERIFY(QTest::qWaitForWindowExposed(results));
            placed = SettledGeometry(results);
            SaveShot(results, QStringLiteral("results"));
            results->close();
            QTRY_VERIFY(!results->isVisible());
            centre = main.center();
        } else {
            // A modal window: looked at from inside its own event loop, then
            // closed by Escape, as the user closes it.
            std::unique_ptr<TsuiMessageDialog> box;
            QDialog* dialog = m_objects->Form6();
            if (window == QLatin1String("message")) {
                box = std::make_unique<TsuiMessageDialog>();
                box->setText(QStringLiteral("Проверка"));
                dialog = box.get();
            }
            bool escaped = false;
            QTimer::singleShot(0, this, [&] {
                if (QTest::qWaitForWindowActive(dialog)) {
                    placed = SettledGeometry(dialog);
                    SaveShot(dialog, window);
                    escaped = PressKey(QStringLiteral("Escape")) &&
                              QTest::qWaitFor([&] { return !dialog->isVisible(); }, 3000);
                }
                dialog->close(); // whatever happened, the test goes on
            });
            if (box)
                box->exec();
            else
                m_objects->Form6()->showModal();
            QVERIFY2(escaped, "Escape did not close the window");
        }
        QVERIFY(placed.isValid());
        const QPoint expected = CentredWithin(placed.size(), centre, area);
        QVERIFY2(
            Near(placed.topLeft(), expected, 2),
            qPrintable(QStringLiteral("%1 opened at %2, expected at %3 (work area %4)")
                           .arg(window, Describe(placed), Describe(expected), Describe(area))));
        // The title bar can be grabbed: its whole height is on the screen.
        QVERIFY(area.contains(placed.topLeft()));
    }

    // Clicks, pop-ups and keys leave a window exactly where it is, also once
    // the frame has had the time to check its position with the server.
    void windowsStayPutUnderClicksAndKeys() {
        TForm1* window = form1();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QRect main = SettledGeometry(window);
        auto stays = [&](const QWidget* shown, const QRect& before, const char* after) {
            const QRect now = SettledGeometry(shown);
            QVERIFY2(now == before, qPrintable(QStringLiteral("%1 moved from %2 to %3 after %4")
                                                   .arg(shown->objectName(), Describe(before),
                                                        Describe(now), QLatin1String(after))));
        };
        auto* address = find<QLineEdit>(window, "DBAdvMaskEdit7");
        QVERIFY(Click(CentreOnScreen(address)));
        QVERIFY(PressKey(QStringLiteral("5")) && PressKey(QStringLiteral("BackSpace")));
        stays(window, main, "a click on a field and two keys");
        auto* list = find<QComboBox>(window, "suiComboBox1");
        QVERIFY(Click(CentreOnScreen(list)));
        QTRY_VERIFY(OpenPopup() != nullptr);
        QVERIFY(PressKey(QStringLiteral("Escape")));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        stays(window, main, "opening and closing a list");
        m_messages.clear();
        QVERIFY(Click(CentreOnScreen(find<QPushButton>(window, "suiButton1"))));
        QTRY_COMPARE(m_messages.size(), 1);
        stays(window, main, "a search");
        QVERIFY(PressKey(QStringLiteral("Tab")) && PressKey(QStringLiteral("Tab")));
        auto* title = window->findChild<QWidget*>(QStringLiteral("titleBar"));
        QVERIFY(Click(OnScreen(title, {300, 10})));
        stays(window, main, "Tab twice and a click on the title bar");

        TForm4* results = m_objects->Form4();
        results->ShowSearchResult(TSearchResult{}, SearchInputs{});
        QVERIFY(QTest::qWaitForWindowActive(results));
        const QRect shown = SettledGeometry(results);
        // The system menu runs its own event loop while open: Escape is sent
        // from inside it.
        bool menuOpened = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (!menuOpened && OpenPopup()) {
                menuOpened = true;
                PressKey(QStringLiteral("Escape"));
            }
        });
        closer.start(50);
        QVERIFY(Click(
            CentreOnScreen(results->findChild<QWidget*>(QStringLiteral("systemMenuButton")))));
        QTRY_VERIFY(menuOpened);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        closer.stop();
        stays(results, shown, "opening and closing the system menu");
        QVERIFY(
            Click(CentreOnScreen(results->findChild<QWidget*>(QStringLiteral("AdvColumnGrid1")))));
        QVERIFY(PressKey(QStringLiteral("Tab")));
        stays(results, shown, "a click on the table and Tab");
        results->close();
        QTRY_VERIFY(!results->isVisible());
        stays(window, main, "the results window came and went");
    }

    // The user types straight away after the splash: the address field has
    // the keyboard.
    void focusIsInTheAddressFieldAfterTheSplash() {
        auto* address = find<TAdvMaskEdit>(form1(), "DBAdvMaskEdit7");
        QTRY_COMPARE(QApplication::focusWidget(), address);
        // The pointer may not rest on the field for this to hold.
        QVERIFY(MovePointer({2, 2}));
        QVERIFY(PressKey(QStringLiteral("7")));
        QTRY_COMPARE(address->text(), QStringLiteral("7"));
        address->clear();
    }

    void popupsOpenAtTheirControls_data() {
        QTest::addColumn<QString>("before");
        // The rows run in this order and each one starts where the last left.
        QTest::newRow("placed by the window manager") << QString();
        QTest::newRow("after a title-bar drag") << QStringLiteral("drag");
        QTest::newRow("after maximise and restore") << QStringLiteral("maximise");
        QTest::newRow("after the results window came and went") << QStringLiteral("results");
    }

    void popupsOpenAtTheirControls() {
        QFETCH(QString, before);
        TForm1* window = form1();
        if (before == QLatin1String("drag")) {
            const QRect start = ServerGeometry(window->winId());
            auto* title = window->findChild<QWidget*>(QStringLiteral("titleBar"));
            const QPoint grab = OnScreen(title, {300, 10});
            QVERIFY(PressButton(grab));
            // A distance whole in logical pixels at every ratio tried.
            const QPoint distance(60, 30);
            for (int step = 1; step <= 4; ++step)
                QVERIFY(MovePointer(grab + distance * step / 4));
            QVERIFY(ReleaseButton());
            // The window follows the pointer exactly, the first time too.
            QTRY_COMPARE(ServerGeometry(window->winId()).topLeft(), start.topLeft() + distance);
        } else if (before == QLatin1String("maximise")) {
            const QRect normal = ServerGeometry(window->winId());
            auto* maximise = window->findChild<QToolButton*>(QStringLiteral("maximiseButton"));
            QVERIFY(Click(CentreOnScreen(maximise)));
            QTRY_VERIFY(window->isMaximized());
            QTRY_COMPARE(ServerGeometry(window->winId()), ServerWorkArea());
            expectQtAgreesWithServer(window);
            QVERIFY(Click(CentreOnScreen(maximise)));
            QTRY_VERIFY(!window->isMaximized());
            QTRY_COMPARE(ServerGeometry(window->winId()), normal);
        } else if (before == QLatin1String("results")) {
            TForm4* results = m_objects->Form4();
            results->ShowSearchResult(TSearchResult{}, SearchInputs{});
            QVERIFY(QTest::qWaitForWindowExposed(results));
            expectQtAgreesWithServer(results);
            auto* close = results->findChild<QToolButton*>(QStringLiteral("closeButton"));
            QVERIFY(Click(CentreOnScreen(close)));
            QTRY_VERIFY(!results->isVisible());
            QVERIFY(QTest::qWaitForWindowActive(window));
        }
        expectQtAgreesWithServer(window);
        if (QTest::currentTestFailed())
            return;

        // The criteria-group list opens under its box.
        auto* list = find<QComboBox>(window, "suiComboBox1");
        checkPopupAt(list, list->rect().center(), list->rect().bottomLeft() + QPoint(0, 1));
        if (QTest::currentTestFailed())
            return;
        // Each menu opens under its item of the menu bar.
        auto* bar = find<QMenuBar>(window, "menuBar");
        for (QAction* menu : bar->actions()) {
            const QRect item = bar->actionGeometry(menu);
            checkPopupAt(bar, item.center(), item.bottomLeft() + QPoint(0, 1));
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The window manager shows each window's own title, with nothing added.
    void titlesAreTheWindowsOwn_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        const QString program =
            QStringLiteral("Экспертная автоматизированная система (ЗИРС) \"Тавелин\"");
        QTest::newRow("main") << QStringLiteral("main") << program;
        QTest::newRow("results") << QStringLiteral("results") << program;
        QTest::newRow("help") << QStringLiteral("help")
                              << QStringLiteral(
                                     "Экспертная автоматизированная система (ЗИРС) Тавелин");
        QTest::newRow("message box") << QStringLiteral("message") << ProgramTitle;
        QTest::newRow("report preview")
            << QStringLiteral("preview") << QStringLiteral("Report Preview");
    }

    void titlesAreTheWindowsOwn() {
        QFETCH(QString, window);
        QFETCH(QString, title);
        std::unique_ptr<QWidget> owned;
        QWidget* shown = nullptr;
        if (window == QLatin1String("main")) {
            shown = form1();
        } else if (window == QLatin1String("results")) {
            shown = m_objects->Form4();
        } else if (window == QLatin1String("help")) {
            shown = m_objects->Form6();
        } else if (window == QLatin1String("message")) {
            auto* box = new TsuiMessageDialog();
            box->setText(QStringLiteral("Проверка"));
            owned.reset(box);
        } else {
            owned = std::make_unique<ReportPreview>(BuiltInReportTemplate(), TReportParameters{});
        }
        if (owned)
            shown = owned.get();
        const bool wasVisible = shown->isVisible();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QTRY_COMPARE(ServerTitle(shown->winId()), title);
        if (!wasVisible)
            shown->hide();
    }

    // A damaged catalogue: the error box is centred on the main window and
    // carries the program's title, the Russian first line and the engine's
    // text; it is at least as wide as its caption needs.
    void catalogueErrorBoxSitsOnItsWindow() {
        TForm1* window = form1();
        const QString catalogue = QDir::current().filePath(QStringLiteral("database.mdb"));
        QFile damaged(catalogue);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(4096, '\x5a'));
        damaged.close();
        auto* group = find<QComboBox>(window, "suiComboBox1");
        group->setCurrentIndex(0);
        emit group->activated(0);
        const char* fields[] = {"DBAdvMaskEdit1", "DBAdvMaskEdit2", "DBAdvMaskEdit3",
                                "DBAdvMaskEdit4", "DBAdvMaskEdit5", "DBAdvMaskEdit6"};
        const QStringList values = {QStringLiteral("10"), QStringLiteral("100"),
                                    QStringLiteral("10"), QStringLiteral("2000"),
                                    QStringLiteral("10"), QStringLiteral("50")};
        for (int i = 0; i < 6; ++i)
            find<QLineEdit>(window, fields[i])->setText(values[i]);

        SetMessageBoxes(nullptr);
        QRect box, main;
        QString title, text;
        QTimer::singleShot(0, this, [&] {
            QMessageBox* shown = nullptr;
            if (!QTest::qWaitFor([&] {
                    shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    return shown && shown->windowHandle() && shown->windowHandle()->isExposed();
                }))
                return;
            // Let the window manager finish placing it.
            QRect last;
            (void)QTest::qWaitFor([&] {
                const QRect now = ServerGeometry(shown->winId());
                const bool still = now == last;
                last = now;
                return still;
            });
            box = last;
            main = ServerGeometry(window->winId());
            title = ServerTitle(shown->winId());
            text = shown->text();
            const QString shotFolder = qEnvironmentVariable("ZIRS_SHOTS");
            if (!shotFolder.isEmpty())
                window->screen()->grabWindow(0).save(shotFolder + QStringLiteral("/error_box.png"));
            shown->accept();
        });
        find<QPushButton>(window, "suiButton1")->click();
        SetMessageBoxes(&m_recordedBoxes);
        for (const char* field : fields)
            find<QLineEdit>(window, field)->clear();
        QFile::remove(catalogue);
        QVERIFY(QFile::copy(QStringLiteral(ZIRS_BUILT_CATALOGUE), catalogue));

        QVERIFY(box.isValid());
        QCOMPARE(title, ProgramTitle);
        QVERIFY2(
            text.startsWith(QStringLiteral("Не удалось прочитать базу данных «database.mdb».\n")),
            qPrintable(text));
        QVERIFY(text.section(QLatin1Char('\n'), 1).size() > 0);
        // Centred; the box's client area lies lower than its frame's centre
        // by up to the height of the window manager's title bar.
        QVERIFY2(
            std::abs(box.center().x() - main.center().x()) <= 3 &&
                box.center().y() >= main.center().y() - 3 &&
                box.center().y() <= main.center().y() + 24,
            qPrintable(Describe(box.center()) + QStringLiteral(" vs ") + Describe(main.center())));
        QVERIFY(box.width() >= Device(300));
    }

    // Enter and keypad Enter on the focused search button run a search: with
    // nothing entered it ends with its first message.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("Enter") << QStringLiteral("Return");
        QTest::newRow("keypad Enter") << QStringLiteral("KP_Enter");
    }

    void enterPressesTheFocusedButton() {
        QFETCH(QString, key);
        TForm1* window = form1();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* search = find<QPushButton>(window, "suiButton1");
        search->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(search->hasFocus());
        m_messages.clear();
        QVERIFY(PressKey(key));
        QTRY_COMPARE(m_messages.size(), 1);
    }

    // The border resizes the window also where a control lies under it: the
    // right edge beside the menu bar, the bottom-right corner.
    void resizingFromTheBorderOverAControl_data() {
        QTest::addColumn<QPoint>("grab");
        QTest::addColumn<QSize>("growth");
        QTest::addColumn<QString>("underneath"); // the control under the grabbed point
        // Growths in device pixels, whole in logical pixels at every ratio tried.
        const QPoint rightEdge(TForm1::ClientWidth - 2, SkinnedWindow::TitleBarHeight + 10);
        QTest::newRow("right edge over the menu bar")
            << rightEdge << QSize(30, 0) << QStringLiteral("menuBar");
        QTest::newRow("right edge over the title bar")
            << QPoint(TForm1::ClientWidth - 2, 12) << QSize(60, 0) << QStringLiteral("titleBar");
        QTest::newRow("bottom-right corner")
            << QPoint(TForm1::ClientWidth - 2, TForm1::ClientHeight - 2) << QSize(30, 30)
            << QString();
    }

    void resizingFromTheBorderOverAControl() {
        QFETCH(QPoint, grab);
        QFETCH(QSize, growth);
        QFETCH(QString, underneath);
        TForm1* window = form1();
        window->resize(TForm1::ClientWidth, TForm1::ClientHeight);
        const QSize laidOut = Device(QSize(TForm1::ClientWidth, TForm1::ClientHeight));
        QTRY_VERIFY(NearSize(ServerGeometry(window->winId()).size(), laidOut));
        expectQtAgreesWithServer(window);
        if (QTest::currentTestFailed())
            return;
        if (!underneath.isEmpty()) {
            auto* control = window->findChild<QWidget*>(underneath);
            QVERIFY(control);
            QVERIFY(QRect(control->mapTo(window, QPoint(0, 0)), control->size()).contains(grab));
        }
        const QRect start = ServerGeometry(window->winId());
        const QPoint from = start.topLeft() + Device(grab);
        QVERIFY(PressButton(from));
        for (int step = 1; step <= 3; ++step)
            QVERIFY(MovePointer(from + QPoint(growth.width(), growth.height()) * step / 3));
        QVERIFY(ReleaseButton());
        QTRY_VERIFY2(NearSize(ServerGeometry(window->winId()).size(), start.size() + growth),
                     qPrintable(Describe(ServerGeometry(window->winId()))));
        QCOMPARE(ServerGeometry(window->winId()).topLeft(), start.topLeft());
    }

    // A whole job by keyboard alone, keys through the server as the user
    // types them: the address, the group and the subject from their lists,
    // the six numbers, the three conditions, Enter on the search button, Tab
    // to the results window's print button, Enter, and on in the report
    // preview.
    void wholeJobByKeyboard() {
        TForm1* window = form1();
        window->showNormal();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        for (QLineEdit* field : window->findChildren<QLineEdit*>())
            field->clear();
        // Where the keyboard is when the splash has gone.
        find<QLineEdit>(window, "DBAdvMaskEdit7")->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(focusName(), QStringLiteral("DBAdvMaskEdit7"));
        m_messages.clear();

        QVERIFY(TypeText(QStringLiteral("dom 7")));
        QTRY_COMPARE(find<QLineEdit>(window, "DBAdvMaskEdit7")->text(), QStringLiteral("dom 7"));
        tabTo(QStringLiteral("suiComboBox1"));
        // The keys walk a closed list: Home to "Полная", Down to "Специальная".
        QVERIFY(PressKey(QStringLiteral("Home")) && PressKey(QStringLiteral("Down")));
        QTRY_COMPARE(find<QComboBox>(window, "suiComboBox1")->currentIndex(), 1);
        tabTo(QStringLiteral("suiComboBox2"));
        // The subject from the open list: Alt+Down opens it, Home and Down
        // reach the second item, Enter takes it.
        auto* subjects = find<QComboBox>(window, "suiComboBox2");
        QVERIFY(PressKey(QStringLiteral("alt+Down")));
        QTRY_VERIFY(OpenPopup() != nullptr);
        QVERIFY(PressKey(QStringLiteral("Home")) && PressKey(QStringLiteral("Down")));
        SaveShot(window, QStringLiteral("subject_list_open"));
        QVERIFY(PressKey(QStringLiteral("Return")));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_COMPARE(subjects->currentIndex(), 1);

        const char* fields[] = {"DBAdvMaskEdit1", "DBAdvMaskEdit2", "DBAdvMaskEdit3",
                                "DBAdvMaskEdit4", "DBAdvMaskEdit5", "DBAdvMaskEdit6"};
        const QStringList values = {QStringLiteral("2"),  QStringLiteral("300"),
                                    QStringLiteral("20"), QStringLiteral("6000"),
                                    QStringLiteral("20"), QStringLiteral("100")};
        for (int i = 0; i < 6; ++i) {
            tabTo(QLatin1String(fields[i]));
            QVERIFY(TypeText(values[i]));
            QTRY_COMPARE(find<QLineEdit>(window, fields[i])->text(), values[i]);
        }
        for (const char* condition : {"suiCheckBox1", "suiCheckBox2", "suiCheckBox3"}) {
            tabTo(QLatin1String(condition));
            QVERIFY(PressKey(QStringLiteral("space")));
            QTRY_VERIFY(find<QCheckBox>(window, condition)->isChecked());
        }
        tabTo(QStringLiteral("suiButton1"));
        SaveShot(window, QStringLiteral("keyboard_on_search_button"));
        QVERIFY(PressKey(QStringLiteral("Return")));

        TForm4* results = m_objects->Form4();
        QTRY_VERIFY(results->isVisible() || !m_messages.isEmpty());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QVERIFY(QTest::qWaitForWindowActive(results));
        QTRY_COMPARE(focusName(), QStringLiteral("AdvColumnGrid1"));
        tabTo(QStringLiteral("suiButton5"));
        SaveShot(results, QStringLiteral("keyboard_on_print_button"));

        // The preview is modal: what the job does there runs inside its loop.
        bool previewShown = false;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this, [&] {
            auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
            if (previewShown || !preview || !preview->windowHandle() ||
                !preview->windowHandle()->isExposed())
                return;
            previewShown = true;
            workInTheReportPreview(preview);
            if (preview->isVisible())
                preview->reject(); // whatever happened, the test goes on
        });
        watcher.start(50);
        QVERIFY(PressKey(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(previewShown, 10000);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        watcher.stop();
        results->close();
        QTRY_VERIFY(!results->isVisible());
    }

private:
    QString focusName() const {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    }

    // Tab, and the keyboard lands on the named control.
    void tabTo(const QString& name) {
        QVERIFY(PressKey(QStringLiteral("Tab")));
        QTRY_COMPARE(focusName(), name);
    }

    // The job's end in the report preview, by its keyboard commands: Ctrl+S,
    // the file's name typed into the save dialog over the one it offers,
    // Enter; Escape closes the preview. The file holds both pages and the
    // address the job began with.
    void workInTheReportPreview(ReportPreview* preview) {
        QTRY_VERIFY(QApplication::activeWindow() == preview);
        QTRY_COMPARE(preview->view()->pageCount(), 2);
        SaveShot(preview, QStringLiteral("report_preview"));
        const QString pdf = m_folder.filePath(QStringLiteral("keyboard-job.pdf"));
        QFile::remove(pdf);

        // The save dialog is modal: it is answered from inside its own loop.
        bool answered = false;
        QString keyboardIn;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (answered || !dialog || !dialog->windowHandle() ||
                !dialog->windowHandle()->isExposed() || QApplication::activeWindow() != dialog)
                return;
            answered = true;
            QWidget* focused = QApplication::focusWidget();
            keyboardIn =
                focused ? QString::fromLatin1(focused->metaObject()->className()) : QString();
            SaveShot(dialog, QStringLiteral("save_dialog"));
            if (PressKey(QStringLiteral("ctrl+a")) && TypeText(pdf) &&
                PressKey(QStringLiteral("Return")))
                (void)QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000);
            if (dialog->isVisible())
                dialog->reject(); // whatever happened, the test goes on
        });
        answerer.start(50);
        QVERIFY(PressKey(QStringLiteral("ctrl+s")));
        QTRY_VERIFY_WITH_TIMEOUT(
            answered && !qobject_cast<QFileDialog*>(QApplication::activeModalWidget()), 15000);
        answerer.stop();
        // The dialog opened with the keyboard in its file name field.
        QCOMPARE(keyboardIn, QStringLiteral("QLineEdit"));
        QVERIFY2(QFile::exists(pdf), "the report was not saved where its name was typed");

        QTRY_VERIFY(QApplication::activeWindow() == preview);
        QVERIFY(PressKey(QStringLiteral("Escape")));
        QTRY_VERIFY(!preview->isVisible());

        const ProgramRun info = RunProgram(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.ExitCode == 0, qPrintable(info.ErrorText()));
        QVERIFY2(QString::fromUtf8(info.Out).contains(
                     QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))),
                 info.Out.constData());
        const ProgramRun text = RunProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY2(text.ExitCode == 0, qPrintable(text.ErrorText()));
        QVERIFY2(QString::fromUtf8(text.Out).contains(QStringLiteral("dom 7")),
                 text.Out.constData());
    }
};

QTEST_MAIN(TestDesktopWindows)
#include "tst_desktop_windows.moc"
