// What a screen reader hears of the main window: the real program, started
// with its accessibility bridge on, read from outside through the
// accessibility bus (AT-SPI), as a screen reader reads it. Every field, list
// and check box is named by the text of its label and says what it is.

#include "tests/desktop/accessibility_bus.h"
#include "tests/desktop/x_desktop.h"

#include "tests/support/spoken_names.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class TestAccessibilityBus : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QProcess m_program;
    AccessibilityBus m_bus;
    // What the bus says of each object of the program, by description.
    QHash<QString, AccessibleFacts> m_described;
    QList<AccessibleFacts> m_heard;

    // Reads the program's whole tree; true once the main window is in it.
    bool readTree() {
        const AccessibleObject application = m_bus.application(m_program.processId());
        if (application.Service.isEmpty())
            return false;
        m_described.clear();
        m_heard.clear();
        for (const AccessibleObject& object : m_bus.tree(application)) {
            const AccessibleFacts facts = m_bus.facts(object);
            m_heard.append(facts);
            if (!facts.Description.isEmpty())
                m_described.insert(facts.Description, facts);
        }
        return m_described.contains(QStringLiteral("TForm1"));
    }

private slots:
    void initTestCase() {
        // The bus is there before the program, as on a desktop where the
        // session started it.
        QString error;
        QVERIFY2(m_bus.connect(&error), qPrintable(error));

        QVERIFY(QFile::copy(QStringLiteral(ZIRS_BUILT_CATALOGUE),
                            m_folder.filePath(QStringLiteral("database.mdb"))));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        m_program.setProcessEnvironment(environment);
        m_program.setWorkingDirectory(m_folder.path());
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(QStringLiteral(ZIRS_PROGRAM), {});
        QVERIFY(m_program.waitForStarted());

        // The splash has the keyboard first; a key closes it, as the user
        // closes it, and the main window follows.
        QTRY_VERIFY_WITH_TIMEOUT(ActiveWindowProcess() == m_program.processId(), 20000);
        QVERIFY(PressKey(QStringLiteral("space")));
        QTRY_VERIFY_WITH_TIMEOUT(readTree(), 20000);
    }

    void cleanupTestCase() {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }

    void namedByTheirLabels_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("role");
        for (const SpokenControl& control : MainWindowSpokenControls())
            QTest::newRow(control.ObjectName)
                << QString::fromLatin1(control.ObjectName) << control.Spoken << control.BusRole;
    }

    void namedByTheirLabels() {
        QFETCH(QString, description);
        QFETCH(QString, spoken);
        QFETCH(QString, role);
        QVERIFY2(m_described.contains(description), "not on the accessibility bus");
        const AccessibleFacts facts = m_described.value(description);
        QCOMPARE(facts.Name, spoken);
        QCOMPARE(facts.Role, role);
    }

    // No control of the main window is left for the screen reader to call
    // only "text" or "check box": the criteria's check boxes, the list items,
    // the title bar's buttons all have names.
    void noControlIsNameless() {
        const QSet<QString> controls = {
            QStringLiteral("text"),        QStringLiteral("combo box"),
            QStringLiteral("check box"),   QStringLiteral("push button"),
            QStringLiteral("button menu"), QStringLiteral("list item"),
            QStringLiteral("menu item"),   QStringLiteral("radio button")};
        int counted = 0;
        for (const AccessibleFacts& facts : m_heard) {
            if (!controls.contains(facts.Role))
                continue;
            ++counted;
            QVERIFY2(!facts.Name.trimmed().isEmpty(),
                     qPrintable(
                         QStringLiteral("a nameless %1 (%2)").arg(facts.Role, facts.Description)));
        }
        // The tree was read whole: the main window's controls are there.
        QVERIFY(counted >= MainWindowSpokenControls().size());
    }
};

QTEST_GUILESS_MAIN(TestAccessibilityBus)
#include "tst_accessibility_bus.moc"
