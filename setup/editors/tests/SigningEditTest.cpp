/*
 * Tests the signing-setting editor on a certificate store built from the folder of a signing kit
 * that the tests share. The fixture holds the scripted dialog answerer, that kit, a store on the
 * kit's store folder and a record table that starts empty. NewEditor loads an editor directly on
 * the table to inspect its controls. Run goes the way the settings window does: new (0), edit (1)
 * or copy (2), with the table's next free id; a callback plays the user, and the return value
 * tells whether a record was stored. The tests cover a first setting, unique names, control
 * states, certificates that cannot sign and the signature background preview.
 */
#include "setup/editors/TfrmSigningSettingEdit.h"

#include "gui/QtText.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/controls/TGLabel.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "pdfsign/CertificateIds.h"
#include "setup/CertificateNames.h"
#include "setup/editors/EditorFields.h"
#include "setup/editors/tests/EditorTestFiles.h"
#include "setup/editors/tests/EditorTestKit.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SigningTestKit.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <cstring>
#include <ctime>
#include <filesystem>

namespace sg {
namespace {

using test::U;

class SigningEditTest : public ::testing::Test {
protected:
    test::ScriptedDialogs ui{"Yes"};
    // A reference to a kit that all tests share; the fixture does not own it.
    test::SigningTestKit& kit = test::SharedSigningBench().Kit;
    TCertificateStore store{kit.StoreFolder()};
    TRecordTable<TSigningRec> table;

    // An editor opened the way the settings window opens it, on the table as it is.
    std::unique_ptr<TfrmSigningSettingEdit> NewEditor(TRecordEditorForm::TMode mode = TRecordEditorForm::mdNew) {
        auto editor = std::make_unique<TfrmSigningSettingEdit>(nullptr, store);
        editor->Mode = mode;
        editor->LoadFromDataSet(&table);
        return editor;
    }
    // New (0), edit (1) or copy (2) through the settings window's own path; act plays the user.
    bool Run(int mode, const std::function<void(TfrmSigningSettingEdit&)>& act) {
        TfrmSigningSettingEdit editor(nullptr, store);
        // The table's next free id is handed over for a new or copied record.
        return test::RunEditor(ui, table, editor, mode, table.NextFreeId(), act);
    }
};

TEST_F(SigningEditTest, TheFirstSettingWithTheTestCertificate) {
    // Dates are shown in local time; the tool below tells them in UTC.
    test::ScopedEnv utc("TZ", "UTC");
    ::tzset();
    // Run in mode 0 on an empty table creates the very first setting.
    ASSERT_TRUE(Run(0, [&](TfrmSigningSettingEdit& editor) {
        EXPECT_EQ(editor.edtName->Text(), U("Výchozí"));
        EXPECT_EQ(editor.cbDoSignType->ItemIndex(), 1);
        // The kit's store holds exactly one certificate, so index 0 is that certificate.
        ASSERT_EQ(editor.Certificates().size(), 1u);
        const TCertificateInfo& certificate = editor.Certificates()[0];
        // The list shows the long name: subject, issuer, friendly name, validity.
        const std::string shown = FromQString(editor.cbCertificates->itemText(0));
        // rfind with position 0 returns 0 only when the text starts with the given prefix.
        EXPECT_EQ(shown.rfind(U("Jan Novák – Spoolgate Test CA – Podpis Jan – "), 0), 0u) << shown;
        EXPECT_EQ(shown, CertificateLongName(certificate));
        // No certificate is selected yet, so the detail label is empty.
        EXPECT_EQ(editor.lblCertificateDetail->Caption(), "");

        // OK without a certificate shows a message, and the editor stays visible inside the
        // callback.
        editor.btnOKClick();
        EXPECT_TRUE(ui.WasShown(U("Zadejte podpisový certifikát.")));
        EXPECT_TRUE(editor.isVisible());

        // Selecting the certificate fills the detail label with the subject, the store, the serial
        // number, the issuer and the validity.
        editor.cbCertificates->SetItemIndex(0);
        const std::string detail = editor.lblCertificateDetail->Caption();
        EXPECT_NE(
            detail.find(U("Jan Novák Spoolgate Test\r\núložiště: My, SN: 01 A2 FF\r\nvydavatel: Spoolgate Test CA, "
                          "platný od: ")),
            std::string::npos)
            << detail;
        EXPECT_EQ(editor.lblCertificateProblem->Caption(), "");
        // The validity as the openssl tool reads it.
        const std::string dates = test::RunCommand(
            "TZ=UTC openssl x509 -noout -startdate -enddate -dateopt iso_8601 -in '" + kit.Folder() + "signer.pem'");
        for (const char* key : {"notBefore=", "notAfter="}) {
            const std::size_t at = dates.find(key);
            ASSERT_NE(at, std::string::npos) << dates;
            // The first ten characters after the key are yyyy-mm-dd. They are rebuilt as d.m.yyyy,
            // and stoi drops leading zeros, so day "07" becomes "7".
            const std::string iso = dates.substr(at + std::strlen(key), 10);  // yyyy-mm-dd
            const std::string day = std::to_string(std::stoi(iso.substr(8, 2))) + "." +
                                    std::to_string(std::stoi(iso.substr(5, 2))) + "." + iso.substr(0, 4);
            EXPECT_NE(detail.find(day), std::string::npos) << day << " in " << detail;
        }

        editor.cbReason->SetText(U("Schvaluji tento dokument"));
        editor.edtLocation->SetText("Brno");
        // Checking the time-stamp box fills the empty server field with the first default server.
        editor.chkNeedTSAServer->setChecked(true);
        EXPECT_EQ(editor.edtTSAServerHTTP->Text(), DefaultTsaServers().front());
        // Position item 4 is the one that enables the margin fields, as ControlsFollowTheChoices
        // shows.
        editor.cbSignPosition->SetItemIndex(4);
        SetFieldFloat(*editor.edtLeftMargin, 10.5);
        SetFieldFloat(*editor.edtBottomMargin, 80);
        editor.btnOKClick();
    }));
    ASSERT_EQ(table.RecordCount(), 1);
    const TSigningRec rec = table.Record(0);
    EXPECT_EQ(rec.Name, U("Výchozí"));
    EXPECT_EQ(rec.DoSignType, 1);
    EXPECT_EQ(rec.Reason, U("Schvaluji tento dokument"));
    EXPECT_EQ(rec.Location, "Brno");
    EXPECT_TRUE(rec.NeedTSAServer);
    EXPECT_EQ(rec.TSAServerHTTP, DefaultTsaServers().front());
    EXPECT_EQ(rec.SignPosition, 4);
    // The margins are stored as float, so they are compared with EXPECT_FLOAT_EQ.
    EXPECT_FLOAT_EQ(rec.LeftMargin, 10.5f);
    EXPECT_FLOAT_EQ(rec.BottomMargin, 80);
    EXPECT_EQ(rec.Certificate, store.Certificates()[0].IdString);
    // The stored id also compares equal, through IsEqualCertificateIdString, to an id assembled by
    // hand from the pieces given here.
    EXPECT_TRUE(IsEqualCertificateIdString(rec.Certificate, U("Jan Novák\x03\x03") + "01 A2 FF\x03"));

    // The second setting is not named "Výchozí": that name is for the first one only.
    EXPECT_FALSE(Run(0, [](TfrmSigningSettingEdit& editor) {
        EXPECT_EQ(editor.edtName->Text(), "");
        editor.CancelButton()->click();
    }));

    // Opened again, the stored certificate is chosen, also with blanks around its id.
    TSigningRec spaced = rec;
    // Blanks around the stored id do not stop the certificate from being found.
    spaced.Certificate = "  " + rec.Certificate + " ";
    test::SetRow(table, 0, spaced);
    auto again = NewEditor(TRecordEditorForm::mdEdit);
    EXPECT_EQ(again->cbCertificates->ItemIndex(), 0);
    TSigningRec other = rec;
    // An id that matches no certificate in the store leaves nothing selected.
    other.Certificate = U("Jiný\x03\x03") + "01\x03";
    test::SetRow(table, 0, other);
    auto gone = NewEditor(TRecordEditorForm::mdEdit);
    EXPECT_EQ(gone->cbCertificates->ItemIndex(), -1);
}

// Settings are found by their names: no two may share one, whatever the letter case and the
// blanks at the ends, while editing a setting may keep its own.
TEST_F(SigningEditTest, NamesAreUniqueWhateverTheirCase) {
    // The test replaces the fixture's empty table with two rows.
    table = test::TableOf<TSigningRec>({test::Make<TSigningRec>([&](TSigningRec& r) {
                                            r.Name = "Faktury";
                                            r.Certificate = "x";
                                        }),
                                        test::Make<TSigningRec>([&](TSigningRec& r) { r.Name = "Sklad"; })});
    // Returns a user action that optionally types a name, picks the only certificate and presses
    // OK.
    const auto withCertificate = [](const char* name) {
        return [name](TfrmSigningSettingEdit& editor) {
            if (name) editor.edtName->SetText(name);
            editor.cbCertificates->SetItemIndex(0);
            editor.btnOKClick();
        };
    };
    // Editing the current row under its unchanged name "Faktury" does not count as a duplicate of
    // itself.
    EXPECT_TRUE(Run(1, withCertificate(nullptr)));  // its own name

    struct Case {
        const char* how;
        int row;           // selected when the editor opens
        int mode;          // 0 new, 2 copy
        const char* name;  // typed, or null to keep what the editor shows
    } cases[] = {{"new, another's name", 1, 0, "  faktury "},
                 {"new, the selected row's name", 0, 0, "FAKTURY"},
                 {"copy", 1, 2, nullptr}};
    for (const Case& c : cases) {
        ui.Forget();
        table.SetCurrentRow(c.row);
        EXPECT_FALSE(Run(c.mode, [&](TfrmSigningSettingEdit& editor) {
            withCertificate(c.name)(editor);
            // A refused name leaves the editor open.
            EXPECT_TRUE(editor.isVisible()) << c.how;
        })) << c.how;
        EXPECT_TRUE(ui.WasShown(U("Název nastavení je již použit."))) << c.how;
        EXPECT_EQ(table.RecordCount(), 2) << c.how;
    }
    // A copy under a name of its own is taken.
    EXPECT_TRUE(Run(2, withCertificate("Faktury 2")));
    // The accepted copy is appended as the third record.
    EXPECT_EQ(table.Record(2).Name, "Faktury 2");
}

TEST_F(SigningEditTest, ControlsFollowTheChoices) {
    auto editor = NewEditor();
    EXPECT_TRUE(editor->cbSignOnPage->isEnabled());
    // A new setting starts with the page choice enabled and the margin and server fields disabled.
    EXPECT_FALSE(editor->edtLeftMargin->isEnabled());
    EXPECT_FALSE(editor->edtTSAServerHTTP->isEnabled());
    // Sign type 0 disables both the page and the position choice.
    editor->cbDoSignType->SetItemIndex(0);
    EXPECT_FALSE(editor->cbSignOnPage->isEnabled());
    EXPECT_FALSE(editor->cbSignPosition->isEnabled());
    editor->cbDoSignType->SetItemIndex(2);
    editor->cbSignPosition->SetItemIndex(4);
    EXPECT_TRUE(editor->edtLeftMargin->isEnabled());
    EXPECT_TRUE(editor->edtBottomMargin->isEnabled());
    editor->edtTSAServerHTTP->SetText("http://tsa.example/");
    editor->chkNeedTSAServer->setChecked(true);
    // Text typed before the box is checked is kept, not replaced by a default server.
    EXPECT_EQ(editor->edtTSAServerHTTP->Text(), "http://tsa.example/");
    EXPECT_TRUE(editor->edtTSAServerHTTP->isEnabled());
}

TEST_F(SigningEditTest, CertificatesThatCannotSign) {
    // Expired: marked in the list and confirmed before use.
    auto editor = NewEditor();
    // 3 * 365 * 86400 = 94,608,000 seconds, about three years ahead, which places the test
    // certificate past its end. Now is set before LoadCertificates so the list is rebuilt with
    // that time.
    editor->Now = std::time(nullptr) + 3 * 365 * 86400;
    editor->LoadCertificates();
    EXPECT_NE(FromQString(editor->cbCertificates->itemText(0)).find(U("[prošlý]")), std::string::npos);
    editor->cbCertificates->SetItemIndex(0);
    EXPECT_EQ(editor->lblCertificateProblem->Caption().rfind(U("Platnost certifikátu skončila "), 0), 0u);
    // An expired certificate asks first: "No" keeps the editor open and "Yes" accepts.
    ui.AnswerQuestions(false);
    editor->btnOKClick();
    EXPECT_NE(editor->result(), QDialog::Accepted);
    ui.AnswerQuestions(true);
    editor->btnOKClick();
    EXPECT_EQ(editor->result(), QDialog::Accepted);

    // No private key: refused.
    test::ScratchFolder other("nokey");
    // Only the certificate is copied, without its key, so the new store has nothing to sign with.
    std::filesystem::copy_file(kit.Folder() + "signer.pem", other / "signer.pem");
    // A PKCS#12 file locked by a password it has no ".pass" file for is named in the list's hint.
    test::RunCommand("cd '" + kit.Folder() +
                     "' && openssl pkcs12 -export -inkey signer.key -in signer.pem -passout "
                     "pass:tajne -out '" +
                     other.Path() + "zamceny.p12' && chmod 600 '" + other.Path() + "zamceny.p12'");
    TCertificateStore keyless(other.Path());
    TfrmSigningSettingEdit without(nullptr, keyless);
    without.LoadFromDataSet(&table);
    // The store in that folder lists one certificate.
    ASSERT_EQ(without.Certificates().size(), 1u);
    EXPECT_NE(without.cbCertificates->toolTip().indexOf(QStringLiteral("zamceny: ")), -1)
        << without.cbCertificates->toolTip().toStdString();
    without.cbCertificates->SetItemIndex(0);
    ui.Forget();
    without.btnOKClick();
    EXPECT_NE(without.result(), QDialog::Accepted);
    EXPECT_TRUE(ui.WasShown(U("Certifikát nelze použít k podpisu:\r\nK certifikátu chybí soukromý klíč.")));
}

TEST_F(SigningEditTest, TheSignatureBackgroundIsShown) {
    test::ScratchFolder dir("background");
    auto editor = NewEditor();
    // The 300 dpi bitmap is previewed, and the caption text contains "JPEG2000".
    editor->SetSignatureBackground(dir.Write("razitko.bmp", test::Bmp300Dpi()));
    EXPECT_FALSE(editor->imgSignBackground->pixmap().isNull());
    EXPECT_NE(editor->lblSignBackground->Caption().find("JPEG2000"), std::string::npos);
    // A missing file empties the preview, and the caption starts with the message that the picture
    // does not exist.
    editor->SetSignatureBackground(dir / "chybi.jp2");
    EXPECT_TRUE(editor->imgSignBackground->pixmap().isNull());
    EXPECT_EQ(editor->lblSignBackground->Caption().rfind(U("Obrázek pro pozadí podpisu neexistuje"), 0), 0u);
}

}  // namespace
}  // namespace sg
