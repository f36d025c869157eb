// Draws the results, help and splash windows into PNG files so their look can
// be held against the layout: a ranked result, a single variant, the help
// page, and the splash early and after its animation has settled.
//   xvfb-run -a -s "-screen 0 1280x1024x24" zirs_window_shots OUTPUT_FOLDER

#include "results/results_window.h"
#include "ui/help_window.h"
#include "ui/splash_window.h"
#include "widgets/windows_fonts.h"

#include "engine/criterion_headings.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {

// A ranked Wald result whose counts agree: 7 admissible plus 14 rejected make the 21 in the
// catalogue.
TSearchResult RankedExample() {
    TSearchResult result;
    result.Kind = TResultKind::Wald;
    result.AdmissibleCount = 7;
    result.CatalogueCount = 21;
    result.RejectedCount = 14;
    result.CriterionHeading = WaldHeading;
    const char* names[] = {
        ("Ремонт с устройством нового кровельного ковра из наплавляемых рулонных материалов "
         "без снятия старого покрытия"),
        "Ремонт мастичной кровли с нанесением армированного ремонтного слоя",
        "Замена изношенной кровли рулонными материалами на мастике", "Четвёртый вариант",
        "Пятый вариант"};
    // Fills every slot of Ranked in order, with places 1, 2, and so on, a long first name to test
    // wrapping, and one shared process text.
    for (std::size_t i = 0; i < result.Ranked.size(); ++i) {
        TRankedVariant& row = result.Ranked[i];
        row.Place = int(i) + 1;
        row.Name = names[i];
        row.ProcessComposition = "Очистка поверхности кровли, огрунтовка, наклейка двух слоёв "
                                 "наплавляемого материала, устройство защитного слоя";
        // Criterion values are written with a decimal comma and fall with each place: "0,812",
        // "0,715", down to "0,424" for the fifth slot.
        row.CriterionText = "0," + std::to_string(812 - 97 * int(i));
    }
    return result;
}

// A single-variant result: 1 admissible and 20 rejected out of 21, with only the first ranked slot
// set.
TSearchResult SingleExample() {
    TSearchResult result;
    result.Kind = TResultKind::Single;
    result.AdmissibleCount = 1;
    result.CatalogueCount = 21;
    result.RejectedCount = 20;
    result.Ranked[0] = {1, "Ремонт мастичной кровли с нанесением ремонтного слоя",
                        "Очистка, огрунтовка, нанесение мастики в два слоя", ""};
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RegisterWindowsFonts();
    // The output folder is the first argument, or the current folder when none is given;
    // fromLocal8Bit keeps a non-ASCII path intact.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    // Each picture is taken once the window has laid itself out.
    auto settle = [] {
        QEventLoop pause;
        // Runs the event loop for 200 ms so that pending layout and paint events are handled
        // before grab().
        QTimer::singleShot(200, &pause, &QEventLoop::quit);
        pause.exec();
    };
    TForm4 results;
    SearchInputs request;
    request.Address = QStringLiteral("ул. Садовая, д. 5");
    request.Subject = Designer;
    results.ShowSearchResult(RankedExample(), request);
    settle();
    results.grab().save(folder.filePath(QStringLiteral("results_ranked.png")));
    // The same window is reused with an empty request, so this shot shows no address or subject.
    results.ShowSearchResult(SingleExample(), SearchInputs{});
    settle();
    results.grab().save(folder.filePath(QStringLiteral("results_single.png")));
    results.hide();

    TForm6 help;
    help.show();
    settle();
    help.grab().save(folder.filePath(QStringLiteral("help.png")));
    help.hide();

    // A QPointer becomes null if the splash is destroyed before a timer fires, so each grab checks
    // it first.
    QPointer<Tform5> splash = new Tform5;
    splash->show();
    // Both lambdas capture by reference. They run inside app.exec(), while main's locals are still
    // alive.
    QTimer::singleShot(900, [&] {
        if (splash)
            splash->grab().save(folder.filePath(QStringLiteral("splash_early.png")));
    });
    // Waits 300 ms past the animation's length for the settled frame, then quits, which makes
    // app.exec() return.
    QTimer::singleShot(SplashMovie::AnimationMs + 300, [&] {
        if (splash)
            splash->grab().save(folder.filePath(QStringLiteral("splash.png")));
        app.quit();
    });
    return app.exec();
}
