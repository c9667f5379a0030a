// A picture of every editor of this library filled with a record, rendered offscreen into
// build/gallery/<editor>.png for a reviewer to look at.
#include "gui/fields/TGComboBox.h"
#include "setup/editors/TfrmPictureEdit.h"
#include "setup/editors/TfrmSignPathEdit.h"
#include "setup/editors/TfrmSigningSettingEdit.h"
#include "setup/editors/TfrmTextEdit.h"
#include "setup/editors/tests/EditorSampleRecords.h"
#include "setup/editors/tests/EditorTestFiles.h"
#include "setup/editors/tests/EditorTestKit.h"
#include "testsupport/GalleryPicture.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SigningTestKit.h"
#include "testsupport/VectorDataSet.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using test::U;

// SG_GALLERY_DIR is the output folder given at build time.
void Save(QWidget& window, const char* name) { test::SaveGalleryPicture(window, name, SG_GALLERY_DIR); }

TEST(Gallery, StampAndSigningEditors) {
    // The "Yes" answerer keeps any question raised while loading from waiting for a user.
    test::ScriptedDialogs ui{"Yes"};
    test::ScratchFolder dir("editors-gallery");

    test::VectorDataSet<TPictureRec> pictures{
        {test::StampPicture(dir.Write("razitko.bmp", test::Bmp300Dpi()), [](TPictureRec& r) {
            r.ID = 3;
            r.AutomatPrintPicture = 3;
            r.AutomatPrintPictureAfterText = U("Celkem k úhradě");
            r.Comment = U("Razítko a podpis jednatele");
        })}};
    TfrmPictureEdit picture(nullptr);
    // Edit mode shows the existing record instead of starting an empty one.
    picture.Mode = TRecordEditorForm::mdEdit;
    picture.LoadFromDataSet(&pictures);
    Save(picture, "frmPictureEdit");

    // A Windows metafile logo: previewed as its frame, measured by it.
    pictures.Append(test::Make<TPictureRec>([&](TPictureRec& r) {
        r.ID = 4;
        // The metafile is read from the source tree and written into the scratch folder, so the
        // record points at a file the test owns.
        r.FileName =
            dir.Write("logo.wmf", test::ReadBytes(std::string(SG_SOURCE_DIR) + "/platform/tests/data/wmf/logo.wmf"));
        // Size type 1 with a width of 51 and a height of 25 is the fixed size the preview is
        // measured by.
        r.SizeType = 1;
        r.SizeWidth = 51;
        r.SizeHeight = 25;
        r.Comment = U("Logo firmy z účetního programu");
    }));
    TfrmPictureEdit metafile(nullptr);
    metafile.Mode = TRecordEditorForm::mdEdit;
    metafile.LoadFromDataSet(&pictures);
    Save(metafile, "frmPictureEdit-wmf");

    test::VectorDataSet<TTextRec> texts{{test::PaidText([](TTextRec& r) {
        r.ID = 2;
        r.Name = U("Zaplaceno hotově");
        // "#CRLF#" is the stored line-break mark, which the editor shows as two lines.
        r.Text = U("ZAPLACENO#CRLF#hotově dne 12.3.2024");
        r.PositionX = 5;
        r.PositionY = -8;
        r.SizeHeight = 20;
        r.Font = 2;
        r.Comment = U("Pro pokladnu");
    })}};
    TfrmTextEdit text(nullptr);
    text.Mode = TRecordEditorForm::mdEdit;
    text.LoadFromDataSet(&texts);
    Save(text, "frmTextEdit");

    test::SigningTestKit& kit = test::SharedSigningBench().Kit;
    TCertificateStore store(kit.StoreFolder());
    const std::vector<TCertificateInfo> certificates = store.Certificates();
    // The signing record below takes the id of certificate 0, so the store must not be empty.
    ASSERT_FALSE(certificates.empty());
    test::VectorDataSet<TSigningRec> signing{{test::AccountantSigning([&](TSigningRec& r) {
        r.Name = "Faktury";
        r.LeftMargin = 62.5f;
        r.BottomMargin = 85;
        r.Reason = U("Potvrzuji pravost a úplnost tohoto dokumentu");
        r.Comment = U("Vydané faktury");
        // Using the store's own id lets the editor select the certificate in its list.
        r.Certificate = certificates[0].IdString;
    })}};
    TfrmSigningSettingEdit signingEdit(nullptr, store);
    signingEdit.Mode = TRecordEditorForm::mdEdit;
    signingEdit.LoadFromDataSet(&signing);
    signingEdit.SetSignatureBackground(dir.Write("pozadi.bmp", test::BmpFile(120, 120, 3780)));
    Save(signingEdit, "frmSigningSettingEdit");

    test::VectorDataSet<TAutoSignPathRec> autoSign{
        {test::SignedFolder("/srv/ucetnictvi/faktury-pdf/", "Faktury", [](TAutoSignPathRec& r) {
            r.FileSpec = "FA*.PDF";
            r.SignMode = 1;
            r.Comment = U("Faktury z účetnictví");
        })}};
    TfrmSignPathEdit signPath(nullptr);
    signPath.Mode = TRecordEditorForm::mdEdit;
    // The signing data set is passed so that the setting list is filled.
    signPath.LoadFromDataSet(&autoSign, &signing);
    Save(signPath, "frmSignPathEdit");
}

}  // namespace
}  // namespace sg
