// A picture of the numeric, spin, directory and memo controls as the setup program's forms place
// them, rendered offscreen into build/gallery/SetupControls.png.
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/controls/TGLabel.h"
#include "gui/fields/TGDBMemo.h"
#include "gui/fields/TGDirectoryEdit.h"
#include "gui/fields/TGNumEdit.h"
#include "gui/fields/TGSpinEdit.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/GalleryPicture.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFormLayout>

namespace sg {
namespace {

TEST(Gallery, SetupControls) {
    test::EnsureOffscreenApplication();
    // FakeUiServices is in place before any control is built and lives until the form is gone.
    FakeUiServices ui;
    QDialog form;
    form.setWindowTitle(QStringLiteral("Číselné a adresářové prvky"));
    // The layout and every control take the form as parent, so the form owns and deletes them all.
    auto* layout = new QFormLayout(&form);

    auto* port = new TGNumEdit(&form);
    // The port field has zero decimals and zero button width.
    port->SetDecimalPlaces(0);
    port->SetButtonWidth(0);
    port->SetValue(587);
    auto* amount = new TGNumEdit(&form);
    amount->SetValue(1234567.5);
    auto* lines = new TGSpinEdit(&form);
    // A float spin edit with one decimal, stepping by 0.1, showing 6.
    lines->SetValueType(vtFloat);
    lines->SetDecimalPlaces(1);
    lines->SetIncrement(0.1);
    lines->SetValue(6);
    auto* copies = new TGSpinEdit(&form);
    copies->SetMaxValue(64);
    copies->SetValue(2);
    auto* hex = new TGSpinEdit(&form);
    hex->SetValueType(vtHex);
    hex->SetValue(27);
    auto* disabled = new TGSpinEdit(&form);
    disabled->SetValue(10);
    disabled->setEnabled(false);
    auto* folder = new TGDirectoryEdit(&form);
    folder->SetText("/srv/abacor/prodej");
    auto* folders = new TGDirectoryEdit(&form);
    // With MultipleDirs on, the text holds two folders separated by a semicolon.
    folders->MultipleDirs = true;
    folders->SetText("/srv/abacor/prodej;/srv/abacor/sklad");
    auto* memo = new TGDBMemo(&form);
    // SetText takes text in the form Utf8ToAnsi gives, not the UTF-8 of the literal.
    memo->SetText(Utf8ToAnsi("Faktury a dodací listy střediska Brno"));
    memo->setFixedHeight(48);

    // Labels pair with fields by index and both lists hold nine entries. The loop is bounded by
    // fields, so a field added without its label reads past the end of labels.
    const char* labels[] = {"Port:",        "Částka:",  "Řádků na palec:", "Počet kopií:", "Šestnáctkově:",
                            "Nepřístupné:", "Adresář:", "Adresáře:",       "Poznámka:"};
    QWidget* fields[] = {port, amount, lines, copies, hex, disabled, folder, folders, memo};
    for (size_t i = 0; i < std::size(fields); ++i) layout->addRow(QString::fromUtf8(labels[i]), fields[i]);
    form.resize(420, 330);
    QString error;
    // On failure, error receives the reason, and it is printed with the failed expectation.
    EXPECT_TRUE(test::SaveGalleryPicture(form, QStringLiteral(SG_GALLERY_DIR), QStringLiteral("SetupControls"), &error))
        << error.toStdString();
}

}  // namespace
}  // namespace sg
