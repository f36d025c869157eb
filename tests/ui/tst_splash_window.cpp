// The splash window: its shape, the movie it plays (our logo.swf from the
// working directory, or the drawn animation when that cannot play), and the
// three ways it closes for good (a key that types a character, a click on the
// movie, the closing timer). Unless a test says otherwise, the working
// directory holds the logo the build made.

#include "tests/movie/movie_files.h"
#include "tests/support/timer_ticks.h"
#include "ui/splash_window.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString LogoFile = QStringLiteral("logo.swf");

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The colour of the sky at the top of the picture, in the movie and in the
// drawn animation alike.
bool IsSky(QRgb pixel) {
    return std::abs(qRed(pixel) - 0xC9) <= 6 && std::abs(qGreen(pixel) - 0xDC) <= 6 &&
           std::abs(qBlue(pixel) - 0xEE) <= 6;
}

} // namespace

class SplashWindowTest : public QObject {
    Q_OBJECT

    QString m_startDir;
    QTemporaryDir m_withLogo;

private:
    static QTimer* closingTimer(Tform5* splash) {
        return splash->findChild<QTimer*>(QStringLiteral("Timer1"));
    }
    static SplashMovie* movieOf(Tform5* splash) {
        return splash->findChild<SplashMovie*>(QStringLiteral("Flash1"));
    }

private slots:
    void initTestCase() {
        m_startDir = QDir::currentPath();
        QVERIFY(m_withLogo.isValid());
        QVERIFY(QFile::copy(QStringLiteral(ZIRS_BUILT_LOGO), m_withLogo.filePath(LogoFile)));
    }
    void init() { QVERIFY(QDir::setCurrent(m_withLogo.path())); }
    void cleanupTestCase() { QDir::setCurrent(m_startDir); }

    // Our logo plays from the working directory: the bare name is the one in
    // force, its frames change on screen, and it draws the sky first.
    void playsLogo() {
        QPointer<Tform5> splash = new Tform5;
        SplashMovie* movie = movieOf(splash);
        QCOMPARE(movie->movie(), LogoFile);
        QVERIFY(movie->isPlaying());
        QVERIFY(movie->showsMovie());
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        const QImage first = movie->grab().toImage();
        QVERIFY(IsSky(first.pixel(3, 3)));
        QTRY_VERIFY(movie->movieFrame() >= 30);
        const QImage later = movie->grab().toImage();
        QVERIFY(first != later);
        delete splash;
    }

    // Whatever keeps the movie from playing, the drawn animation plays in its
    // place, and nothing is said.
    void fallsBackSilently_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("folder");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("an empty file") << QByteArray("") << false;
        QTest::newRow("a folder of that name") << QByteArray() << true;
        QTest::newRow("not a movie") << QByteArray("<html>logo</html>") << false;
        for (const HostileMovie& hostile : HostileMovies())
            QTest::newRow(qPrintable(hostile.name)) << hostile.bytes << false;
    }
    void fallsBackSilently() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, folder);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (folder)
            QVERIFY(QDir(dir.path()).mkdir(LogoFile));
        else if (!bytes.isNull())
            QVERIFY(WriteFile(dir.filePath(LogoFile), bytes));
        // The program's own folder holds a logo too: the bare name, looked
        // up here, is the one that counts.
        QVERIFY(QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath(LogoFile)));
        QVERIFY(QDir::setCurrent(dir.path()));
        QPointer<Tform5> splash = new Tform5;
        SplashMovie* movie = movieOf(splash);
        QVERIFY(!movie->showsMovie());
        QVERIFY(movie->isPlaying());
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QVERIFY(IsSky(movie->grab().toImage().pixel(3, 3)));
        QVERIFY(closingTimer(splash)->isActive());
        delete splash;
    }

    void shape() {
        auto* splash = new Tform5;
        QCOMPARE(splash->size(), QSize(536, 308));
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(splash->accessibleDescription(), QStringLiteral("Tform5"));
        auto* movie = splash->findChild<SplashMovie*>(QStringLiteral("Flash1"));
        QVERIFY(movie);
        QCOMPARE(movie->geometry(), QRect(1, 1, 534, 306));
        QCOMPARE(movie->accessibleName(), QStringLiteral("ЗИРС \"Тавелин\""));
        delete splash;
    }

    // The timer counts from creation, whether or not the splash was shown.
    void timerStartsAtCreation() {
        QPointer<Tform5> splash = new Tform5;
        QTimer* timer = closingTimer(splash);
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 27500);
        QVERIFY(timer->isActive());
        delete splash;
    }

    // If start-up took longer than the timer, the splash is gone before the
    // main window could show it.
    void timerDestroysUnshownSplash() {
        QPointer<Tform5> splash = new Tform5;
        closingTimer(splash)->start(0);
        QTRY_VERIFY(splash.isNull());
    }

    void timerEndsModalShow() {
        QPointer<Tform5> splash = new Tform5;
        QTimer::singleShot(0, splash, [splash] { closingTimer(splash)->start(10); });
        splash->exec();
        QTRY_VERIFY(splash.isNull());
    }

    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closes");
        QTest::newRow("letter") << int(Qt::Key_A) << QStringLiteral("a") << true;
        QTest::newRow("cyrillic letter") << int(Qt::Key_unknown) << QStringLiteral("ж") << true;
        QTest::newRow("digit") << int(Qt::Key_7) << QStringLiteral("7") << true;
        QTest::newRow("space") << int(Qt::Key_Space) << QStringLiteral(" ") << true;
        QTest::newRow("enter") << int(Qt::Key_Return) << QStringLiteral("\r") << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << QStringLiteral("\x1b") << true;
        QTest::newRow("shift alone") << int(Qt::Key_Shift) << QString() << false;
        QTest::newRow("ctrl alone") << int(Qt::Key_Control) << QString() << false;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, closes);
        QPointer<Tform5> splash = new Tform5;
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(splash, &press);
        if (closes) {
            QTRY_VERIFY(splash.isNull());
        } else {
            // A closed splash goes at the next deletion of deferred objects.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!splash.isNull());
            QVERIFY(splash->isVisible());
            delete splash;
        }
    }

    void clickOnMovieCloses() {
        QPointer<Tform5> splash = new Tform5;
        QTimer::singleShot(0, splash, [splash] {
            QTest::mouseClick(splash->findChild<QWidget*>(QStringLiteral("Flash1")), Qt::LeftButton,
                              {}, QPoint(200, 100));
        });
        splash->exec();
        QTRY_VERIFY(splash.isNull());
    }

    // Closing stops the movie too, so nothing keeps drawing afterwards.
    void closingStopsMovie() {
        auto* splash = new Tform5;
        splash->setAttribute(Qt::WA_DeleteOnClose, false);
        SplashMovie* movie = movieOf(splash);
        splash->show();
        QVERIFY(movie->isPlaying());
        QTRY_VERIFY(movie->movieFrame() >= 2);
        splash->close();
        QVERIFY(!movie->isPlaying());
        QVERIFY(!closingTimer(splash)->isActive());
        const int stoppedAt = movie->movieFrame();
        QVERIFY(LetTicksPass(movie->frameIntervalMs(), 3));
        QCOMPARE(movie->movieFrame(), stoppedAt);
        delete splash;
    }
};

QTEST_MAIN(SplashWindowTest)
#include "tst_splash_window.moc"
