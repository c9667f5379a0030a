// The error list offscreen at its opening size: every text of a row can be read whole, its columns
// as wide as what they hold, a text longer than its column wrapped rather than cut.
#include "monitor/app/TfrmErrors.h"

#include "base/text/Ansi.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>
#include <QTreeWidget>

#include <cmath>
#include <string>

namespace sg {
namespace {

using test::U;

// The height the text takes wrapped at the width, as the list lays it out.
int WrappedHeight(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(height));
}

// Every cell of every row is big enough for its whole text.
void ExpectEveryTextWhole(const TfrmErrors& errors) {
    QTreeWidget* list = errors.lvErrors;
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        for (int column = 0; column < 3; ++column) {
            const QString text = list->topLevelItem(row)->text(column);
            if (text.isEmpty()) continue;
            const QRect cell = list->visualRect(list->model()->index(row, column));
            EXPECT_LE(WrappedHeight(text, list->font(), cell.width() - 2 * margin), cell.height())
                << "row " << row << ", column " << column << " (" << cell.width() << " x " << cell.height()
                << "): " << text.toStdString();
        }
    }
}

TEST(ErrorList, ShowsEveryTextWholeInColumnsSizedByWhatTheyHold) {
    test::EnsureOffscreenApplication();
    TfrmErrors errors;
    errors.show();
    QApplication::processEvents();
    QHeaderView* header = errors.lvErrors->header();

    // A message of no exception: its cause is at the end, and the exception's column, empty,
    // takes no more than its title.
    errors.AddMessage("14.12.2026 09:12:40",
                      U("Tiskový adresář [/srv/tisk/ucetni-oddeleni/pobocka-brno/fakturace/KTISKU/] nelze číst: "
                        "Permission denied"),
                      "");
    QApplication::processEvents();
    EXPECT_LE(header->sectionSize(2), header->sectionSizeHint(2));
    ExpectEveryTextWhole(errors);

    // Long messages beside long exception texts, and a repeat whose time counts it.
    const std::string job =
        U("Tiskárnu [Kancelar_HP] nelze otevřít. – tiskový soubor [/srv/tisk/prodej/KTISKU/FAKTURA.TXT]");
    const std::string refused =
        U("Tiskárna [Kancelar_HP] nepřijala tiskovou úlohu: Destination \"Kancelar_HP\" is not "
          "accepting jobs. Zkontrolujte frontu tiskárny v nastavení tiskového systému.");
    errors.AddMessage("14.12.2026 09:13:02", job, refused);
    errors.AddMessage("14.12.2026 09:13:05", U("Chyba při tisku souboru [/srv/tisk/sklad/KTISKU/SKLAD17.TXT]"),
                      U("Obrázek [/srv/tisk/loga/firma-s-velmi-dlouhym-nazvem-souboru-ktery-se-nevejde.bmp] nelze "
                        "načíst: soubor neexistuje"));
    errors.AddMessage("14.12.2026 09:14:02", job, refused);
    QApplication::processEvents();
    ASSERT_EQ(errors.RowCount(), 3);
    EXPECT_GT(header->sectionSize(2), header->sectionSizeHint(2));
    ExpectEveryTextWhole(errors);

    // A narrower window keeps them whole too: the rows grow instead.
    errors.resize(640, 339);
    QApplication::processEvents();
    ExpectEveryTextWhole(errors);
    const int columns = header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2);
    EXPECT_LE(columns, errors.lvErrors->viewport()->width());

    errors.btnClear->click();
    QApplication::processEvents();
    EXPECT_LE(header->sectionSize(2), header->sectionSizeHint(2));
}

}  // namespace
}  // namespace sg
