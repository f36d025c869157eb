// zirs-catalogue: keeps the catalogue file in order. It checks a catalogue
// the way the search reads it, exports it to CSV for a spreadsheet, builds a
// new catalogue from such a CSV, and carries over an old Access (Jet 4)
// catalogue. The Access file is read in a child process (this program run
// again with a hidden command), so a damaged file can crash only the child.

#include "catalogue/catalogue_table.h"
#include "tools/output/output_file.h"
#include "tools/zirs-catalogue/catalogue_check.h"
#include "tools/zirs-catalogue/catalogue_csv.h"
#include "tools/zirs-catalogue/catalogue_writer.h"
#include "tools/zirs-catalogue/legacy_import.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

namespace {

// Exit codes: Clean when the command succeeds, Failed when it ran and failed, and UsageError when
// the command line was rejected. Check also returns Failed when HasFaults finds a fault, so a
// script can tell a bad catalogue from a bad call.
constexpr int Clean = 0;
constexpr int Failed = 1;
constexpr int UsageError = 2;

const char* const UsageText =
    "Использование:\n"
    "  zirs-catalogue check ФАЙЛ [--json]\n"
    "  zirs-catalogue export ФАЙЛ --csv ВЫХОД.csv\n"
    "  zirs-catalogue import ВХОД.csv --into НОВЫЙ.mdb [--replace]\n"
    "  zirs-catalogue import-legacy СТАРЫЙ.mdb --into НОВЫЙ.mdb [--replace]\n";

// A CSV file of a catalogue is some tens of kilobytes; anything far larger
// is not read into memory.
constexpr qint64 MaxCsvBytes = qint64(64) << 20;

void PrintLine(std::FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

// Standard output gets every byte, or the command fails.
int PrintOut(const QByteArray& bytes, int status) {
    // WriteStandardOutput puts its reason, in Russian, into `problem`. If the write falls short,
    // that reason is printed and Failed replaces the command's own status, so an unwritten result
    // never passes as Clean.
    QString problem;
    if (WriteStandardOutput(bytes, {}, &problem, OutputLanguage::Russian))
        return status;
    PrintLine(stderr, QStringLiteral("zirs-catalogue: ") + problem);
    return Failed;
}

// Every rejected command line prints its one problem, then the whole usage text, and exits with 2.
int Usage(const QString& problem) {
    PrintLine(stderr, QStringLiteral("zirs-catalogue: ") + problem);
    std::fputs(UsageText, stderr);
    return UsageError;
}

// The command's arguments: one file, named options with a value, flags.
struct Arguments {
    QString File;
    QString Csv;
    QString Into;
    bool Json = false;
    bool Replace = false;
    QString Problem;
};

// Walks the words once, and the first problem stops the walk. An option outside `allowed` is
// rejected before it is matched, so `check a.mdb --csv x` fails with «неизвестный параметр --csv»
// instead of setting Csv. The first plain word becomes the file, and a second plain word is an
// error.
Arguments ReadArguments(const QStringList& list, const QStringList& allowed) {
    Arguments a;
    for (int i = 0; i < list.size(); ++i) {
        const QString& word = list[i];
        // Takes the next word only when it exists and does not itself start with `--`. It advances
        // i past the value, so the loop never reads that value again as the file.
        const auto value = [&](QString& into) {
            if (i + 1 >= list.size() || list[i + 1].startsWith(QLatin1String("--")))
                a.Problem = QStringLiteral("после %1 нужно имя файла").arg(word);
            else
                into = list[++i];
        };
        if (word.startsWith(QLatin1String("--")) && !allowed.contains(word)) {
            a.Problem = QStringLiteral("неизвестный параметр %1").arg(word);
        } else if (word == QLatin1String("--csv")) {
            value(a.Csv);
        } else if (word == QLatin1String("--into")) {
            value(a.Into);
        } else if (word == QLatin1String("--json")) {
            a.Json = true;
        } else if (word == QLatin1String("--replace")) {
            a.Replace = true;
        } else if (a.File.isEmpty()) {
            a.File = word;
        } else {
            a.Problem = QStringLiteral("лишний аргумент %1").arg(word);
        }
        if (!a.Problem.isEmpty())
            return a;
    }
    // Reached only when the loop found no other problem, because the loop returns on its first
    // one.
    if (a.File.isEmpty())
        a.Problem = QStringLiteral("не указан файл");
    return a;
}

void PrintFindings(const std::vector<TCatalogueFinding>& findings) {
    for (const auto& finding : findings)
        PrintLine(stderr, FindingLine(finding));
}

// The findings go to standard output, as indented JSON or one line each. The import commands print
// their findings on standard error instead.
int Check(const Arguments& a) {
    const auto findings = CheckCatalogueFile(a.File);
    QByteArray out;
    if (a.Json) {
        out = QJsonDocument(FindingsJson(findings)).toJson(QJsonDocument::Indented);
    } else {
        for (const auto& finding : findings)
            out += FindingLine(finding).toUtf8() + '\n';
    }
    return PrintOut(out, HasFaults(findings) ? Failed : Clean);
}

int Export(const Arguments& a) {
    // The CSV never takes the catalogue's place, under any name.
    OutputFile out;
    // The output is opened before the catalogue is read, with the catalogue passed as an input of
    // the command. A bad output path therefore fails before any reading is done.
    if (!out.open(a.Csv, {InputFileAt(a.File)})) {
        PrintLine(stderr,
                  QStringLiteral("zirs-catalogue: ") + out.problemText(OutputLanguage::Russian));
        return Failed;
    }
    auto read = ReadCatalogueTable(a.File);
    if (const auto* error = std::get_if<TCatalogueReadError>(&read)) {
        PrintLine(stderr, QStringLiteral("zirs-catalogue: ") + error->Text);
        return Failed;
    }
    // A failed write and a failed commit are both reported through OutputFile's own problem text.
    if (!out.write(CatalogueCsv(std::get<TCatalogueTable>(read))) || !out.commit()) {
        PrintLine(stderr,
                  QStringLiteral("zirs-catalogue: ") + out.problemText(OutputLanguage::Russian));
        return Failed;
    }
    return Clean;
}

// The new catalogue never takes the place of the file it is made from.
bool IntoIsNotTheSource(const Arguments& a) {
    const InputFile source = InputFileAt(a.File);
    const InputFile into = InputFileAt(a.Into);
    // The check passes when either identity is unknown. Only two known and equal identities stop
    // the command, and because it compares identities rather than paths, the same file under
    // another path is still caught.
    if (!source.Identity || !into.Identity || !(*source.Identity == *into.Identity))
        return true;
    PrintLine(stderr, QStringLiteral("zirs-catalogue: «%1» — тот же файл, что и входной «%2»; "
                                     "выберите другой")
                          .arg(a.Into, a.File));
    return false;
}

// The install's findings are printed on standard error whether or not it succeeded, so a refused
// catalogue still shows what was found.
int Install(const TCatalogueTable& table, const Arguments& a) {
    const TInstallOutcome outcome = InstallCatalogue(table, a.Into, a.Replace);
    PrintFindings(outcome.Findings);
    if (!outcome.Installed) {
        PrintLine(stderr, QStringLiteral("zirs-catalogue: ") + outcome.Error);
        return Failed;
    }
    return Clean;
}

int Import(const Arguments& a) {
    // The source check comes first, so a CSV named as its own target is refused before a byte of
    // it is read.
    if (!IntoIsNotTheSource(a))
        return Failed;
    QFile in(a.File);
    if (!in.open(QIODevice::ReadOnly)) {
        PrintLine(stderr, QStringLiteral("zirs-catalogue: не удалось прочитать «%1»: %2")
                              .arg(a.File, in.errorString()));
        return Failed;
    }
    QByteArray bytes;
    // Reads 64 KiB chunks until the file ends or the total passes MaxCsvBytes, so at most the
    // limit plus one chunk is ever held. For example, a 100 MiB file stops after 64 MiB and one
    // more chunk.
    while (bytes.size() <= MaxCsvBytes) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    // A file of exactly 64 MiB still passes, since only a size strictly above the limit is
    // refused. The limit is reported in megabytes: 64.
    if (bytes.size() > MaxCsvBytes) {
        PrintLine(stderr, QStringLiteral("zirs-catalogue: %1: файл больше %2 МБ — это не "
                                         "каталог")
                              .arg(a.File)
                              .arg(MaxCsvBytes >> 20));
        return Failed;
    }
    auto table = CatalogueFromCsv(bytes);
    if (const auto* error = std::get_if<TCsvError>(&table)) {
        PrintLine(stderr, QStringLiteral("zirs-catalogue: %1: %2").arg(a.File, error->Text));
        return Failed;
    }
    return Install(std::get<TCatalogueTable>(table), a);
}

int ImportLegacy(const Arguments& a, const QString& self) {
    if (!IntoIsNotTheSource(a))
        return Failed;
    // `self` is this program's own path, which ReadLegacyCatalogue runs again as the reader; the
    // child's outcome arrives here only as a table or a TLegacyError.
    auto table = ReadLegacyCatalogue(self, a.File);
    if (const auto* error = std::get_if<TLegacyError>(&table)) {
        PrintLine(stderr, QStringLiteral("zirs-catalogue: %1: %2").arg(a.File, error->Text));
        return Failed;
    }
    return Install(std::get<TCatalogueTable>(table), a);
}

} // namespace

// The child command is matched on raw argv and only with exactly four words.
// `--read-jet-catalogue` with any other count falls through and is refused as an unknown command.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The hidden child command: reads the Access file and writes it as a
    // catalogue file for the parent to check.
    if (argc == 4 && std::string(argv[1]) == LegacyChildCommand)
        return RunLegacyChild(argv[2], argv[3]);

    QStringList list = app.arguments();
    // Drops the program's own name. The command word is then taken off the front, so only its
    // arguments reach ReadArguments.
    list.removeFirst();
    if (list.isEmpty())
        return Usage(QStringLiteral("не указана команда"));
    const QString command = list.takeFirst();

    if (command == QLatin1String("check")) {
        const Arguments a = ReadArguments(list, {QStringLiteral("--json")});
        return a.Problem.isEmpty() ? Check(a) : Usage(a.Problem);
    }
    if (command == QLatin1String("export")) {
        const Arguments a = ReadArguments(list, {QStringLiteral("--csv")});
        // ReadArguments does not know that export needs --csv, so its absence is checked here. A
        // parse problem, if there is one, is reported first.
        if (a.Problem.isEmpty() && a.Csv.isEmpty())
            return Usage(QStringLiteral("не указан --csv"));
        return a.Problem.isEmpty() ? Export(a) : Usage(a.Problem);
    }
    if (command == QLatin1String("import") || command == QLatin1String("import-legacy")) {
        // Both import commands share one set of options; the command word then picks the CSV
        // reader or the Access reader.
        const Arguments a =
            ReadArguments(list, {QStringLiteral("--into"), QStringLiteral("--replace")});
        if (a.Problem.isEmpty() && a.Into.isEmpty())
            return Usage(QStringLiteral("не указан --into"));
        if (!a.Problem.isEmpty())
            return Usage(a.Problem);
        return command == QLatin1String("import") ? Import(a)
                                                  : ImportLegacy(a, app.applicationFilePath());
    }
    return Usage(QStringLiteral("неизвестная команда %1").arg(command));
}
