// The layers of the source tree: every file includes the project's own
// headers by their path from the project root, and only from its own layer
// and those below it; and no folder puts itself on the include path.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString Root = QStringLiteral(ZIRS_SOURCE_DIR);

// The folders whose files a folder's files may include, its own among them.
// A folder not named here is on top and includes what it needs.
const QMap<QString, QStringList>& Allowed() {
    static const QMap<QString, QStringList> allowed = [] {
        QMap<QString, QStringList> layers;
        layers["engine"] = {"engine"};
        layers["catalogue"] = layers["engine"] + QStringList{"catalogue"};
        layers["search"] = layers["catalogue"] + QStringList{"search"};
        layers["report-data"] = layers["search"] + QStringList{"report-data"};
        layers["report"] = layers["report-data"] + QStringList{"report"};
        layers["movie"] = {"movie"};
        layers["widgets"] = {"widgets"};
        layers["results"] = layers["report"] + QStringList{"widgets", "results"};
        layers["ui"] = layers["results"] + QStringList{"movie", "ui"};
        layers["app"] = layers["ui"] + QStringList{"app"};
        layers["tools/output"] = {"tools/output"};
        layers["tools/spreadsheet"] = {"tools/spreadsheet"};
        layers["tools/search-tool"] =
            layers["search"] + QStringList{"tools/spreadsheet", "tools/search-tool"};
        layers["tools/zirs-report"] = layers["report"] + QStringList{"tools/zirs-report"};
        layers["tools/zirs-search"] =
            layers["report-data"] + QStringList{"tools/output", "tools/search-tool",
                                                "tools/spreadsheet", "tools/zirs-report",
                                                "tools/zirs-search"};
        layers["tools/zirs-catalogue"] =
            layers["catalogue"] +
            QStringList{"tools/output", "tools/spreadsheet", "tools/zirs-catalogue"};
        layers["tools/window-shots"] = layers["ui"] + QStringList{"tools/window-shots"};
        layers["packaging"] = layers["ui"] + QStringList{"packaging"};
        return layers;
    }();
    return allowed;
}

// The layer a file belongs to: its folder as Allowed() names it.
QString LayerOf(const QString& path) {
    QString layer = path.section(u'/', 0, 0);
    if (layer == QLatin1String("tools"))
        layer = path.section(u'/', 0, 1);
    return layer;
}

// The project's own source files (the build folders left out).
QStringList SourceFiles() {
    QStringList files;
    QDirIterator it(Root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(Root).relativeFilePath(it.next());
        if (!path.startsWith(QLatin1String("build")) && !path.startsWith(u'.'))
            files << path;
    }
    files.sort();
    return files;
}

} // namespace

class IncludeRuleTest : public QObject {
    Q_OBJECT
private slots:
    void layer_data() {
        QTest::addColumn<QString>("layer");
        QStringList layers;
        for (const QString& file : SourceFiles()) {
            if (!layers.contains(LayerOf(file)))
                layers << LayerOf(file);
        }
        QVERIFY(layers.contains("engine") && layers.contains("tests"));
        for (const QString& layer : layers)
            QTest::newRow(qPrintable(layer)) << layer;
    }

    // Each include names a file by its path from the root, in a layer the
    // including file may use; generated files (Qt's moc output) excepted.
    void layer() {
        QFETCH(QString, layer);
        static const QRegularExpression include(QStringLiteral("^#include \"([^\"]+)\""),
                                                QRegularExpression::MultilineOption);
        const bool onTop = !Allowed().contains(layer);
        QStringList faults;
        for (const QString& file : SourceFiles()) {
            if (LayerOf(file) != layer)
                continue;
            QFile source(QDir(Root).filePath(file));
            QVERIFY(source.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(source.readAll());
            for (auto it = include.globalMatch(text); it.hasNext();) {
                const QString header = it.next().captured(1);
                if (header.endsWith(QLatin1String(".moc")))
                    continue;
                if (!QFile::exists(QDir(Root).filePath(header)))
                    faults << QStringLiteral("%1: \"%2\" is not a path from the root")
                                  .arg(file, header);
                else if (!onTop && !Allowed().value(layer).contains(LayerOf(header)))
                    faults << QStringLiteral("%1: \"%2\" lies in a layer above or beside %3")
                                  .arg(file, header, layer);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Only the root is ever on the include path: a folder that added itself
    // would let its files include each other by bare names.
    void noFolderOnTheIncludePath() {
        static const QRegularExpression directories(
            QStringLiteral("target_include_directories\\(([^)]*)\\)"));
        QStringList faults;
        QDirIterator it(Root, {"CMakeLists.txt", "*.cmake"}, QDir::Files,
                        QDirIterator::Subdirectories);
        int seen = 0;
        while (it.hasNext()) {
            const QString path = QDir(Root).relativeFilePath(it.next());
            if (path.startsWith(QLatin1String("build")))
                continue;
            QFile file(QDir(Root).filePath(path));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = directories.globalMatch(text); match.hasNext();) {
                ++seen;
                const QStringList words =
                    match.next().captured(1).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
                for (const QString& word : words.mid(1)) {
                    if (word != QLatin1String("PUBLIC") && word != QLatin1String("PRIVATE") &&
                        word != QLatin1String("INTERFACE") &&
                        word != QLatin1String("${PROJECT_SOURCE_DIR}"))
                        faults << QStringLiteral("%1: %2").arg(path, word);
                }
            }
        }
        QVERIFY(seen > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(IncludeRuleTest)
#include "tst_include_rule.moc"
