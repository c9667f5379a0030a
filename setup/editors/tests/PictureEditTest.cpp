/*
 * Drives the picture editor offscreen against a one-row picture table (ID 1) and a 300 dpi bitmap
 * written to a scratch folder. NewEditor builds an editor loaded straight from the table so its
 * controls can be checked. Run hands a fresh editor to test::RunEditor together with ui, so the
 * result and the table afterwards show whether OK was accepted or refused. The PrinterResolution
 * callback reports no printer unless a test replaces it, which decides whether a picture without
 * its own resolution can be measured. Messages and modal counts are read back through ui, which
 * the fixture shares with every editor.
 */
#include "setup/editors/TfrmPictureEdit.h"

#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/controls/TGLabel.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "setup/editors/EditorFields.h"
#include "setup/editors/tests/EditorTestFiles.h"
#include "setup/editors/tests/EditorTestKit.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>

namespace sg {
namespace {

using test::U;

class PictureEditTest : public ::testing::Test {
protected:
    test::ScriptedDialogs ui{"Yes"};
    test::ScratchFolder dir{"picture-edit"};
    // The table starts with one record of ID 1, so NextFreeId gives 2 to a new picture, and 1 is
    // the number that duplicates collide with.
    TRecordTable<TPictureRec> table = test::TableOf<TPictureRec>({test::Make<TPictureRec>([&](TPictureRec& r) {
        r.ID = 1;
        r.FileName = "razitko.bmp";
    })});
    // A 300 x 150 pixel bitmap that stores 300 dpi, so it measures 25.4 x 12.7 mm.
    std::string bmp = dir.Write("podpis.bmp", test::Bmp300Dpi());

    // An editor opened the way the settings window opens it, on the table as it is.
    std::unique_ptr<TfrmPictureEdit> NewEditor(TRecordEditorForm::TMode mode = TRecordEditorForm::mdNew) {
        auto editor = std::make_unique<TfrmPictureEdit>(nullptr);
        editor->Mode = mode;
        // With one record of ID 1, the next free number handed over is 2, which a new picture
        // shows in edtID.
        editor->NextFreeNumber = table.NextFreeId();
        // Returning false means no printer resolution is known, so a picture without a stored
        // resolution cannot be sized until a test swaps this callback.
        editor->PrinterResolution = [](int&, std::string&) { return false; };
        editor->LoadFromDataSet(&table);
        return editor;
    }
    // New (0), edit (1) or copy (2) through the settings window's own path; act plays the user.
    bool Run(int mode, const std::function<void(TfrmPictureEdit&)>& act) {
        TfrmPictureEdit editor(nullptr);
        editor.NextFreeNumber = table.NextFreeId();
        editor.PrinterResolution = [](int&, std::string&) { return false; };
        return test::RunEditor(ui, table, editor, mode, 0, act);
    }
};

// 300 px at 300 dpi is 25.4 mm, stored as 25, and 150 px is 12.7 mm, stored as 13; the ratio 25/13
// is taken from those rounded sizes.
TEST_F(PictureEditTest, A300DpiPictureMeasures25By13Millimetres) {
    ASSERT_TRUE(Run(0, [&](TfrmPictureEdit& editor) {
        EXPECT_EQ(FieldInt(*editor.edtID), 2);
        editor.edtFileName->SetFileName(bmp);
        // The preview is loaded explicitly so that the picture is in memory before the size type
        // changes and measuring starts.
        editor.LoadPreview(editor.edtFileName->FileName());
        EXPECT_FALSE(editor.imgPreview->pixmap().isNull());
        // Choosing the fixed size with both sizes 0 measures the picture.
        editor.cboSizeType->SetItemIndex(1);
        editor.cboSizeTypeChange();
        EXPECT_EQ(FieldInt(*editor.edtSizeWidth), 25);
        EXPECT_EQ(FieldInt(*editor.edtSizeHeight), 13);
        EXPECT_NEAR(editor.AspectRatio(), 25.0 / 13, 1e-9);
        EXPECT_TRUE(editor.btnLoadPictureSize->isEnabled());
        editor.btnOKClick();
    }));
    EXPECT_EQ(ui.Modals, 1);  // the editor, and no message
    // The new record is appended after the existing one and keeps position type 0, as a new
    // picture has it.
    ASSERT_EQ(table.RecordCount(), 2);
    const TPictureRec rec = table.Records().back();
    EXPECT_EQ(rec.ID, 2);
    EXPECT_EQ(rec.FileName, bmp);
    EXPECT_EQ(rec.SizeType, 1);
    EXPECT_EQ(rec.SizeWidth, 25);
    EXPECT_EQ(rec.SizeHeight, 13);
    EXPECT_EQ(rec.PositionType, 0);
}

TEST_F(PictureEditTest, ANewPictureStartsWithTheFileDialog) {
    ui.OnFileDialog = [this](const TFileDialogRequest&) { return QStringList{QString::fromStdString(bmp)}; };
    auto editor = NewEditor();
    // Showing a new editor with no file opens the file dialog; processEvents runs the pending
    // events so the request is recorded before the checks.
    editor->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.FileDialogs.size(), 1u);
    EXPECT_EQ(ui.FileDialogs[0].Title, U("Výběr obrázku"));
    EXPECT_NE(ui.FileDialogs[0].Filter.find("*.JP2"), std::string::npos);
    EXPECT_EQ(editor->edtFileName->FileName(), bmp);
    // The chosen file is loaded at once, so its width of 300 pixels is known without a LoadPreview
    // call.
    EXPECT_EQ(editor->Picture().Width, 300);
    // A second show must not ask again, so the dialog count stays at one.
    editor->hide();
    editor->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.FileDialogs.size(), 1u);
}

TEST_F(PictureEditTest, KeepingTheAspectRatio) {
    auto editor = NewEditor();
    editor->cboSizeType->SetItemIndex(1);
    // No ratio yet: typing one size leaves the other alone.
    editor->edtSizeWidth->setText("40");
    EXPECT_EQ(FieldInt(*editor->edtSizeHeight), 0);
    editor->edtSizeHeight->setText("20");
    EXPECT_EQ(FieldInt(*editor->edtSizeWidth), 40);
    // Typing did not set the ratio; UpdateAspectRatio takes it from the current sizes, 40 / 20 =
    // 2.
    editor->UpdateAspectRatio();
    ASSERT_EQ(editor->AspectRatio(), 2);
    // With ratio 2 the other size follows: height 30 gives width 30 x 2 = 60, and width 25 gives
    // height 25 / 2 = 12.5.
    editor->edtSizeHeight->setText("30");
    EXPECT_EQ(FieldInt(*editor->edtSizeWidth), 60);
    EXPECT_EQ(FieldInt(*editor->edtSizeHeight), 30);
    editor->edtSizeWidth->setText("25");
    EXPECT_EQ(FieldInt(*editor->edtSizeHeight), 12);  // 12.5 rounds to even
    // Unchecked, the sizes are independent.
    editor->chkSaveRelation->setChecked(false);
    editor->edtSizeWidth->setText("100");
    EXPECT_EQ(FieldInt(*editor->edtSizeHeight), 12);
}

TEST_F(PictureEditTest, PicturesWithoutResolutionUseThePrinters) {
    const std::string png = dir / "logo.png";
    // Even a PNG that stores 300 dpi is measured at the printer's resolution.
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    // 11811 dots per metre is about 300 dpi (11811 x 0.0254 = 299.99), stored in the PNG itself.
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    ASSERT_TRUE(image.save(QString::fromStdString(png)));
    auto editor = NewEditor();
    editor->edtFileName->SetFileName(png);
    editor->LoadPreview(png);
    editor->cboSizeType->SetItemIndex(1);
    editor->UpdateControls();

    // Without a printer nothing can be measured.
    editor->btnLoadPictureSizeClick();
    // With the file's own resolution unused and no printer reported, the failure message is shown
    // and the width stays 0.
    EXPECT_TRUE(ui.WasShown(U("Nepodařilo se zjistit rozlišení obrázku, velikost v mm nelze nastavit !")));
    EXPECT_EQ(FieldInt(*editor->edtSizeWidth), 0);

    editor->PrinterResolution = [](int& dpi, std::string& name) {
        dpi = 600;
        name = "Kancelar";
        return true;
    };
    // At 600 dpi, 300 px x 25.4 / 600 = 12.7 mm and 150 px gives 6.35 mm; the message names the
    // printer and the resolution that was used.
    editor->btnLoadPictureSizeClick();
    EXPECT_TRUE(ui.WasShown(U("použito rozlišení [600] DPI výchozí tiskárny [Kancelar]!\r\nRozměr obrázku")));
    EXPECT_EQ(FieldInt(*editor->edtSizeWidth), 13);  // 12.7 mm
    EXPECT_EQ(FieldInt(*editor->edtSizeHeight), 6);  // 6.35 mm
}

TEST_F(PictureEditTest, AnUnreadablePictureCannotBeMeasured) {
    // The file starts like a bitmap but holds text, so it cannot be decoded.
    const std::string broken = dir.Write("broken.bmp", "BM not really a bitmap");
    auto editor = NewEditor();
    editor->cboSizeType->SetItemIndex(1);
    editor->edtFileName->SetFileName(broken);
    editor->LoadPreview(broken);
    // A failed load leaves Picture() empty and measuring disabled, and no message box is shown
    // while loading.
    EXPECT_TRUE(editor->Picture().Empty());
    EXPECT_FALSE(editor->btnLoadPictureSize->isEnabled());
    EXPECT_EQ(ui.Modals, 0);
    // Pressing the button anyway reports that no picture is loaded.
    editor->btnLoadPictureSizeClick();
    EXPECT_TRUE(ui.WasShown(U("Obrázek není načten !")));
}

// Each case fills in just enough to pass the checks before its own, so the message shown proves
// the order: file, existence, size, after-text, fixed position, number.
TEST_F(PictureEditTest, ChecksInTheirOrder) {
    struct Case {
        const char* name;
        std::function<void(TfrmPictureEdit&)> set;
        const char* message;
    } cases[] = {
        {"no file", [](TfrmPictureEdit&) {}, "Zadejte soubor obrázku k tisku."},
        {"missing file", [this](TfrmPictureEdit& e) { e.edtFileName->SetFileName(dir / "chybi.bmp"); },
         "Chybný (neexistující) soubor obrázku.\r\nChcete jej opravit?"},
        {"zero size",
         [this](TfrmPictureEdit& e) {
             e.edtFileName->SetFileName(bmp);
             e.cboSizeType->SetItemIndex(1);
             // Only the width is set; the height stays 0, which the size check refuses.
             SetFieldInt(*e.edtSizeWidth, 20);
         },
         "Nastavte nenulovou šířku a výšku obrázku."},
        {"after text",
         [this](TfrmPictureEdit& e) {
             e.edtFileName->SetFileName(bmp);
             // Index 3 needs the after-text field, which is left empty here.
             e.cboAutomatPrintPicture->SetItemIndex(3);
         },
         "Zadejte text po jehož výskytu bude obrázek vytištěn."},
        {"fixed position",
         [this](TfrmPictureEdit& e) {
             e.edtFileName->SetFileName(bmp);
             // Index 2 is refused while the position type stays as a new record has it, which is
             // not the fixed position that the message asks for.
             e.cboAutomatPrintPicture->SetItemIndex(2);
         },
         "Zvolte pevnou polohu obrázku na stránce\r\na zadejte pozici levého horního rohu obrázku."},
        {"number",
         [this](TfrmPictureEdit& e) {
             e.edtFileName->SetFileName(bmp);
             // ID 1 already belongs to the table's record.
             SetFieldInt(*e.edtID, 1);
         },
         "Duplicitní pořadové číslo obrázku."},
    };
    for (const Case& c : cases) {
        // Forget clears the recorded dialogs so that each case counts only its own modals.
        ui.Forget();
        // The editor refuses OK and stays open with what was typed; the table stays as it was.
        EXPECT_FALSE(Run(0, [&](TfrmPictureEdit& editor) {
            c.set(editor);
            editor.btnOKClick();
            EXPECT_TRUE(editor.isVisible()) << c.name;
        })) << c.name;
        EXPECT_TRUE(ui.WasShown(U(c.message))) << c.name;
        EXPECT_EQ(ui.Modals, 2) << c.name;  // the editor and its one message
        EXPECT_EQ(table.RecordCount(), 1) << c.name;
    }
}

// Only the record being edited may keep its number: a copy keeps the number of its source and a
// new picture may be given the number of the selected row, and both are refused until the
// number is changed.
TEST_F(PictureEditTest, EditingKeepsItsNumberCopyingReportsIt) {
    // Editing row 0 with a real file and its own ID 1 is accepted, because the record being edited
    // is not its own duplicate.
    TPictureRec first = table.Record(0);
    first.FileName = bmp;
    test::SetRow(table, 0, first);
    EXPECT_TRUE(Run(1, [](TfrmPictureEdit& editor) { editor.btnOKClick(); }));

    // A copy opens with its source's ID 1 and is refused, keeping the typed number, until the ID
    // is changed to 7.
    ASSERT_TRUE(Run(2, [&](TfrmPictureEdit& editor) {
        EXPECT_EQ(FieldInt(*editor.edtID), 1);
        editor.btnOKClick();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(ui.WasShown(U("Duplicitní pořadové číslo obrázku.")));
        EXPECT_EQ(FieldInt(*editor.edtID), 1);
        SetFieldInt(*editor.edtID, 7);
        editor.btnOKClick();
    }));
    ui.Forget();
    // A new picture given ID 1 by hand is refused too, so Run reports false and the table keeps
    // its two records.
    EXPECT_FALSE(Run(0, [&](TfrmPictureEdit& editor) {
        editor.edtFileName->SetFileName(bmp);
        SetFieldInt(*editor.edtID, 1);
        editor.btnOKClick();
    }));
    EXPECT_TRUE(ui.WasShown(U("Duplicitní pořadové číslo obrázku.")));
    ASSERT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.Record(0).ID, 1);
    EXPECT_EQ(table.Record(1).ID, 7);
    EXPECT_EQ(table.Record(1).FileName, bmp);
}

TEST_F(PictureEditTest, AMissingFileMayBeKept) {
    // Answering no to the question whether to correct the missing file lets OK save the path
    // unchanged.
    ui.AnswerQuestions(false);
    ASSERT_TRUE(Run(0, [](TfrmPictureEdit& editor) {
        editor.edtFileName->SetFileName("S:\\LOGA\\FIRMA.BMP");
        editor.btnOKClick();
    }));
    EXPECT_EQ(table.Records().back().FileName, "S:\\LOGA\\FIRMA.BMP");
}

TEST_F(PictureEditTest, LoadingFixesValuesNoEntryStandsFor) {
    // The row holds a fixed position with a negative X, a fixed 50 x 25 size and an
    // automatic-print value of 4, for which the combo box has no entry.
    test::SetRow(table, 0, test::Make<TPictureRec>([&](TPictureRec& r) {
                     r.ID = 4;
                     r.FileName = bmp;
                     r.PositionType = 2;
                     r.PositionX = -5;
                     r.SizeType = 1;
                     r.SizeWidth = 50;
                     r.SizeHeight = 25;
                     r.Transparent = 1;
                     r.AutomatPrintPicture = 4;
                 }));
    auto editor = NewEditor(TRecordEditorForm::mdEdit);
    // The unknown 4 shows as index 0, and saving writes 0 back, while Transparent and the negative
    // PositionX are kept unchanged.
    EXPECT_EQ(editor->cboAutomatPrintPicture->ItemIndex(), 0);
    // The ratio is taken at load from the stored sizes, 50 / 25 = 2.
    EXPECT_EQ(editor->AspectRatio(), 2);
    // Position type 2 labels X as a horizontal shift and enables its field.
    EXPECT_EQ(editor->lblPositionX->Caption(), U("Vodorovný posun (mm):"));
    EXPECT_TRUE(editor->edtPositionX->isEnabled());
    // Print choice 0 needs no after-text, so that field is disabled.
    EXPECT_FALSE(editor->edtAutomatPrintPictureAfterText->isEnabled());
    editor->SaveToDataSet(&table);
    const TPictureRec& rec = table.Record(0);
    EXPECT_EQ(rec.Transparent, 1);
    EXPECT_EQ(rec.PositionX, -5);
    EXPECT_EQ(rec.AutomatPrintPicture, 0);
    EXPECT_EQ(rec.SizeWidth, 50);
}

}  // namespace
}  // namespace sg
