// A picture of every window of the library with realistic content, rendered offscreen into
// build/gallery/<window>.png for a reviewer to look at.
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/controls/TGBitBtn.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGLabel.h"
#include "gui/controls/TGPanel.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/dialogs/TBaseDialog.h"
#include "gui/dialogs/TGFormProg.h"
#include "gui/dialogs/TGJvProgressDlg.h"
#include "gui/dialogs/TMessageForm.h"
#include "gui/dialogs/TWaitForm.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "gui/fields/TGListbox.h"
#include "gui/fields/TGMaskEdit.h"
#include "gui/pdf/TPdfPasswordDialog.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/GalleryPicture.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>

namespace sg {
namespace {

using test::U;

// Every picture of this file goes to the one gallery folder named by the SG_GALLERY_DIR macro, so
// each window needs only a window and a file name.
void Save(QWidget& window, const char* name) { test::SaveGalleryPicture(window, name, SG_GALLERY_DIR); }

// Each window is built inside its own block or loop pass, so it is destroyed as soon as its
// picture is saved and only one of them is alive at a time.
TEST(Gallery, EveryWindow) {
    // Must run before the first widget is made, since Qt widgets need an application object to
    // exist.
    test::EnsureOffscreenApplication();
    // Kept alive for the whole test: the progress block below drives it through its Now field.
    FakeUiServices ui;
    // Set once, before any window is built, so every window made below is created with the same
    // application title.
    SetApplicationTitle("Spoolgate");

    // Each entry pairs the picture's file name with the fields of one message form, given in
    // order: text, caption, MB_ flags, a flag, a text and a last flag. Only the checkbox entry
    // sets the fourth field and gives the fifth a text. Two texts carry <b> and <c:...> tags and
    // \r\n breaks, so the pictures show how the form draws formatted, multi-line text.
    struct Message {
        const char* name;
        TMessageDlgPar par;
    } messages[] = {
        {"MessageForm-warning",
         {U("Tiskárna \"HP LaserJet\" není připravena.\r\nZkontrolujte papír a zkuste tisk znovu."), "",
          MB_ICONEXCLAMATION, false, "", false}},
        {"MessageForm-error",
         {U("Chyba při ukládání PDF souboru /home/uctarna/PDF/Faktura 2024-117.pdf:\r\nDisk je plný."), "", MB_ICONHAND,
          false, "", false}},
        {"MessageForm-question",
         {U("Opravdu přerušit probíhající tisk?"), "Spoolgate", MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, false, "",
          false}},
        {"MessageForm-yesnocancel",
         {U("Soubor <b>Faktura.pdf</b> již existuje.\r\nChcete jej <c:red>přepsat</c>?"), "",
          MB_ICONQUESTION | MB_YESNOCANCEL, false, "", false}},
        {"MessageForm-abortretryignore",
         {U("Tiskárna neodpovídá."), "", MB_ICONEXCLAMATION | MB_ABORTRETRYIGNORE | MB_HELP, false, "", false}},
        {"MessageForm-custom", {U("Spoolgate 1.0 pro Linux"), "", MB_OK, false, "", false}},
        {"MessageForm-checkbox",
         {U("Mail byl odeslán na adresu ucetni@firma.cz."), "", MB_ICONINFORMATION, true,
          U("Tento formulář nadále nezobrazovat"), false}},
    };
    for (const Message& m : messages) {
        // The form comes back in a unique_ptr, so it is destroyed at the end of its loop pass,
        // after its picture is saved.
        std::unique_ptr<TMessageForm> form = CreateMessageDialog(m.par);
        Save(*form, m.name);
    }

    {
        // On the stack: the label and the layout made with &dialog as their parent belong to it
        // through Qt's parent tree and are deleted with it.
        TBaseDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Spoolgate"));
        auto* label = new TGLabel(&dialog);
        // The caption mixes \r\n breaks with <b>, <c:blue> and <i> tags, so the picture shows
        // several lines of formatted text.
        label->SetCaption(
            U("<b>Spoolgate</b> převádí tiskové výstupy DOSových programů\r\n"
              "na tiskárny a do <c:blue>PDF</c> souborů.\r\n<i>Základní dialog</i> aplikace."));
        auto* layout = new QVBoxLayout(&dialog);
        // AlignTop keeps the label at the top when the dialog is taller than its text.
        layout->addWidget(label, 0, Qt::AlignTop);
        Save(dialog, "BaseDialog");
    }
    {
        TPdfPasswordDialog dialog("/home/uctarna/PDF/Faktura 2024-117.pdf", "tajne");
        Save(dialog, "PdfPasswordDialog");
    }
    {
        TGJvProgressDlg progress;
        progress.SetCaption(U("Odesílání mailu"));
        progress.SetText(U("Odesílání souboru Faktura 2024-117.pdf na ucetni@firma.cz"));
        progress.StartProgression();
        progress.Show();
        // Now is changed after StartProgression and before SetValue, so the value arrives at a
        // later time than the start.
        ui.Now = 10000;
        progress.SetValue(25);
        // The picture is taken of the window returned by Form(), not of the progress object
        // itself.
        Save(*progress.Form(), "GFormProg");
    }
    {
        // The data-entry controls as a settings form places them.
        TBaseDialog form;
        form.setWindowTitle(ToQString(U("Nastavení tisku")));
        // HTML drawing is on, so the <c:...> and <b> tags in the items are drawn and not shown as
        // text. The drop width of 300 is set apart from the field's own width in the form.
        auto* printer = new TGComboBox(&form);
        printer->SetHtmlTextDraw(true);
        printer->SetDropWidth(300);
        for (const char* item :
             {"HP LaserJet 4 <c:green>(výchozí)</c>", "Epson LQ-570 <c:red>offline</c>", "<b>PDF</b> soubor"})
            printer->AddItem(U(item));
        printer->SetItemIndex(0);
        auto* codePage = new TGComboBox(&form);
        // An editable, required combo with no items and no text, shown empty.
        codePage->SetStyle(csDropDown);
        codePage->SetRequired(true);
        auto* pdf = new TGFilenameEdit(&form);
        pdf->SetFileName(U("/home/uctarna/PDF/Faktura 2024-117.pdf"));
        auto* ellipsis = new TGFilenameEdit(&form);
        // The second filename edit uses the ellipsis glyph, so both kinds of button appear one
        // above the other.
        ellipsis->SetGlyphKind(gkEllipsis);
        ellipsis->SetFileName(U("/home/uctarna/podpis.png"));
        auto* date = new TGMaskEdit(&form);
        // The date set next has the same shape as the part of the mask before the semicolon: two
        // digits, two digits and four digits, separated by dots.
        date->SetEditMask(QStringLiteral("99.99.9999;_"));
        date->SetText("13.12.2026");
        auto* name = new TGEdit(&form);
        name->SetText(U("Účtárna – přízemí"));
        auto* list = new TGListbox(&form);
        // Set before the AddItem calls below, so those insertions are made with it on.
        list->SizeAfterInsert = true;
        list->SetHtmlTextDraw(true);
        list->SetRequired(true);
        // Each item has a tab between the port name and its description, and some descriptions
        // carry HTML tags, which the list draws because HTML drawing is on.
        for (const char* item : {"LPT1	<b>HP LaserJet 4</b> na tiskovém serveru účtárny (PCL 5)",
                                 "LPT2	Epson LQ-570 (ESC/P) – sklad", "PDF	soubor do složky <c:blue>PDF</c>"})
            list->AddItem(U(item));
        // Fixed heights keep the list and the panel small, so the whole form fits in the 460 by
        // 360 window set below.
        list->setFixedHeight(70);
        auto* panel = new TGPanel(&form);
        panel->SetCaption(U("Tisk probíhá na pozadí"));
        panel->setFixedHeight(30);
        // The OK button gets a standard icon of the style and is the default, and Storno is a
        // plain button, so both button classes appear in the picture.
        auto* ok = new TGBitBtn(QStringLiteral("OK"), &form);
        ok->setIcon(form.style()->standardIcon(QStyle::SP_DialogOkButton));
        ok->setDefault(true);
        auto* cancel = new TGButton(QStringLiteral("Storno"), &form);
        // Made without a parent: the addLayout calls below put it and the button row into the
        // form's vertical layout, which owns them.
        auto* fields = new QFormLayout;
        fields->addRow(ToQString(U("Tiskárna:")), printer);
        fields->addRow(ToQString(U("Kódová stránka:")), codePage);
        fields->addRow(ToQString(U("PDF soubor:")), pdf);
        fields->addRow(ToQString(U("Podpis:")), ellipsis);
        fields->addRow(ToQString(U("Datum:")), date);
        fields->addRow(ToQString(U("Název:")), name);
        fields->addRow(ToQString(U("Porty:")), list);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(&form);
        layout->addLayout(fields);
        layout->addWidget(panel);
        layout->addLayout(buttons);
        form.resize(460, 360);
        // The focus goes to the name edit, so the picture shows one focused field among unfocused
        // ones.
        name->setFocus();
        Save(form, "Controls");
    }
    {
        // The wait form is reached only through static calls. Instance() is dereferenced, so it is
        // called between ShowWaitForm and HideWaitForm, while the form is up.
        TWaitForm::ShowWaitForm(U("Čekejte prosím,\r\nPDF soubor se vytváří..."));
        Save(*TWaitForm::Instance(), "WaitForm");
        TWaitForm::HideWaitForm();
    }
}

}  // namespace
}  // namespace sg
