#pragma once
// The results window: the outcome of the latest search that reached a result
// (up to five ranked variants with their process composition and criterion
// value), the object's address, who searched and how many catalogue variants
// the roof and work conditions rejected. It prints the report and starts an
// e-mail to the developers.

#include "engine/search_result.h"
#include "results/result_tips.h"
#include "search/search_inputs.h"
#include "widgets/link_label.h"
#include "widgets/skinned_window.h"

class QLabel;
class QPushButton;
class QTableWidget;

// "N вариантов.": the variants the roof and work conditions rejected.
QString RejectedCountText(int rejected);

class TForm4 : public SkinnedWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 995;
    static constexpr int ClientHeight = 751;
    // The smallest the user can make it, as the main window.
    static constexpr int MinimumWidth = 143;
    static constexpr int MinimumHeight = 36;

    explicit TForm4(QWidget* parent = nullptr);

    // Refills the window from the outcome and the request of the same search,
    // then shows it without blocking its owner and brings it to the front.
    // `tips` say more where the user points: the set-aside variants on the
    // rejected count, each place's cost on its row.
    void ShowSearchResult(const TSearchResult& result, const SearchInputs& request,
                          const TResultTips& tips = {});

    // Where the mail link sends its "mailto:" target.
    ShellOpener openUrl = OpenWithDesktopShell;

signals:
    // The print button (or Ctrl+P): the application makes the report.
    void printRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillTable(const TSearchResult& result, const TResultTips& tips);
    void showConsideredCount(int catalogueCount);
    void setCriterionHeading(const QString& heading);
    void placeOnOwner();

    QTableWidget* m_grid = nullptr;
    QLabel* m_address = nullptr;
    QLabel* m_subject = nullptr;
    // "Рассмотрен", "21", "вариант технологии, …": the considered count.
    QLabel* m_consideredVerb = nullptr;
    QLabel* m_consideredCount = nullptr;
    QLabel* m_consideredRest = nullptr;
    QLabel* m_rejected = nullptr;
    QLabel* m_note = nullptr;
    LinkLabel* m_mailLink = nullptr;
    QPushButton* m_printButton = nullptr;
};
