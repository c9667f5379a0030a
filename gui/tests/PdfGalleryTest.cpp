// Pictures of the PDF windows with realistic content: the save dialog with its preview and with
// its signing panel, the viewer window and the print choice.
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/pdf/TControlPDFViewer.h"
#include "gui/pdf/TPDFSave.h"
#include "gui/pdf/TPDFViewer.h"
#include "gui/pdf/TPdfPrintDialog.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/GalleryPicture.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace sg {
namespace {

using test::U;

// An invoice as the DOS accounting programs print it, on two A4 pages.
void WriteInvoice(const QString& path) {
    // At 72 dots per inch one device unit is one point, so an A4 page is 595 by 842 units and
    // every coordinate below is in points. The zero margins put (0, 0) at the page's corner.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    // A monospace font keeps the columns of the rows aligned. The heading uses the same family,
    // larger and bold.
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setPixelSize(10);
    QFont head = mono;
    head.setPixelSize(18);
    head.setBold(true);
    for (int page = 1; page <= 2; ++page) {
        if (page > 1) writer.newPage();
        p.setFont(head);
        p.drawText(50, 70, QStringLiteral("FAKTURA - DAŇOVÝ DOKLAD č. 2024-117"));
        p.setFont(mono);
        p.drawText(50, 100, QStringLiteral("Dodavatel: Kovovýroba Novák s.r.o., Hlavní 12, 602 00 Brno"));
        p.drawText(50, 114, QStringLiteral("Odběratel: Stavebniny Dvořák, Nádražní 5, 586 01 Jihlava"));
        p.drawLine(50, 130, 545, 130);
        // Rows are 18 points apart from y = 150: the last row (27) lands at 636, above the line
        // drawn at 660.
        for (int row = 0; row < 28; ++row) {
            const int y = 150 + row * 18;
            // Item numbers go on across pages: row 0 of page 2 is 1 + 0 + 28 = 29, padded to three
            // characters. The screw size cycles from 6 to 10 through row % 5.
            p.drawText(50, y,
                       QStringLiteral("%1  Šroub M%2x40 pozink.").arg(row + 1 + (page - 1) * 28, 3).arg(6 + row % 5));
            // Quantities cycle from 10 to 70 through row % 7, and prices from 75 (row % 9 = 0) to
            // 275 (row % 9 = 8). Each is padded to a fixed width, so the columns line up.
            p.drawText(330, y, QStringLiteral("%1 ks").arg(10 * (row % 7 + 1), 5));
            p.drawText(440, y, QStringLiteral("%1,00 Kč").arg(25 * (row % 9 + 3), 7));
        }
        p.drawLine(50, 660, 545, 660);
        // Only the second page gets the total. The first page says that the invoice goes on.
        p.drawText(50, 680,
                   page == 2 ? QStringLiteral("Celkem k úhradě: 48 275,00 Kč")
                             : QStringLiteral("Pokračování na další straně"));
        p.drawText(480, 800, QStringLiteral("Strana %1/2").arg(page));
    }
}

// Every method reports success or does nothing, so the dialogs can be built and drawn without
// signing, mailing or storing anything.
struct GalleryJob : IPdfSaveJob {
    bool SignPdf(const TPdfSignRequest&) override { return true; }
    std::string TimestampError() override { return {}; }
    bool SendMail(const std::string&, const std::string&, const std::string&, const std::string&) override {
        return true;
    }
    void RecreateWithPassword(const std::string&) override {}
    void StoreSignPosition(const std::string&, int, int, int) override {}
    void StorePasswordHidden(bool) override {}
    void ReportError(const std::string&, const std::exception*) override {}
};

// All pictures go to the folder named by SG_GALLERY_DIR.
void SavePicture(QWidget& window, const char* name) { test::SaveGalleryPicture(window, name, SG_GALLERY_DIR); }

TEST(Gallery, PdfWindows) {
    test::EnsureOffscreenApplication();
    FakeUiServices ui;
    // The invoice is written into this folder, which is why isValid is asserted before anything is
    // written there.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString invoice = dir.filePath(QStringLiteral("Faktura 2024-117.pdf"));
    WriteInvoice(invoice);
    GalleryJob job;

    // One signing setting is shared by every save dialog through prepare. Its Name is later given
    // to SetSignSetting to select it.
    TPdfSignChoice firm;
    firm.Name = U("Kovovýroba Novák");
    firm.Reason = U("Schvaluji tento dokument");
    firm.ContactInfo = "ucetni@kovo-novak.cz";
    firm.Location = "Brno";
    firm.SignPosition = 1;

    // A dialog for the invoice as the job hands it over.
    const auto prepare = [&](TPDFSave& dialog, const char* name, const std::string& password) {
        // Every save dialog gets the same job and signing list. The blocks below set the source
        // file only after prepare, once folder, name and password are in place.
        dialog.SetJob(&job, false);
        dialog.SetFolder("/home/uctarna/PDF");
        dialog.SetFileName(name);
        dialog.SetPassword(password);
        dialog.SetSigningList({firm});
    };
    {
        TPDFSave dialog;
        // The empty password leaves the dialog without password protection in this picture.
        prepare(dialog, "Faktura 2024-117", "");
        dialog.SetSourceFile(FromQString(invoice));
        // At the size the preview gives it: 600 pixels high inside.
        dialog.findChild<TGCheckBox*>(QStringLiteral("chkPreview"))->click();
        // The picture is taken after the preview box was clicked, so the preview is shown in it.
        SavePicture(dialog, "PDFSave-preview");
    }
    {
        TPDFSave dialog;
        prepare(dialog, "Faktura 2024-117", "");
        // The setting is picked by its name, so this picture shows the signing panel filled from
        // firm.
        dialog.SetSignSetting(firm.Name);
        dialog.SetSourceFile(FromQString(invoice));
        SavePicture(dialog, "PDFSave-signing");
    }
    {
        TPDFSave dialog;
        // A non-empty password together with SetShowAfterSave gives the password variant of the
        // dialog.
        prepare(dialog, "Mzdy 12-2026", "Mzdy2026");
        dialog.SetShowAfterSave(true);
        dialog.SetSourceFile(FromQString(invoice));
        SavePicture(dialog, "PDFSave-password");
    }
    {
        TPDFSave dialog;
        dialog.SetJob(&job, false);
        dialog.SetSigningList({firm});
        dialog.SetSignSetting(firm.Name);
        dialog.SetFolder("/home/uctarna/PDF/podepsane");
        dialog.SetFileName("Smlouva 17.pdf");
        dialog.SetSourceFile(FromQString(invoice));
        // SetSaveMode(false, false) is the sign-only mode into a folder, as in the save dialog's
        // own tests.
        dialog.SetSaveMode(false, false);
        SavePicture(dialog, "PDFSave-signonly");
    }
    {
        TPDFViewer viewer(nullptr, FromQString(invoice), "", "");
        // The normal window state is set before resize, so the picture has the 900 by 700 size.
        // FitWidth is called after show.
        viewer.setWindowState(Qt::WindowNoState);
        viewer.resize(900, 700);
        viewer.show();
        viewer.Viewer().FitWidth();
        SavePicture(viewer, "PDFViewer");
    }
    {
        // A PDF that cannot be shown says why in place of its pages.
        const QString damaged = dir.filePath(QStringLiteral("Faktura 2024-118.pdf"));
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file starts like a PDF header but ends right after it, so the viewer cannot show any
        // page of it.
        file.write("%PDF-1.4 cut short");
        file.close();
        TPDFViewer viewer(nullptr, FromQString(damaged), "", "");
        viewer.setWindowState(Qt::WindowNoState);
        viewer.resize(900, 500);
        viewer.show();
        SavePicture(viewer, "PDFViewer-notshown");
    }
    {
        // The printer chosen at the start is one of the three in the list.
        TPdfPrintDialog dialog({"Kancelar_HP_LaserJet", "Sklad_Epson_LQ", "Fakturace"}, "Kancelar_HP_LaserJet");
        SavePicture(dialog, "PdfPrintDialog");
    }
}

}  // namespace
}  // namespace sg
