// The PDF save dialog driven as a user would: names, folders, the password, signing, mail and
// the viewer end in the right file and the right requests to the job.
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/dialogs/PlacementScreen.h"
#include "gui/dialogs/TMessageForm.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "gui/pdf/PdfShow.h"
#include "gui/pdf/TControlPDFViewer.h"
#include "gui/pdf/TPDFSave.h"
#include "gui/pdf/TPDFViewer.h"
#include "gui/pdf/TPdfPageView.h"
#include "gui/tests/FakeUiServices.h"
#include "gui/tests/PdfFixtures.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScopedEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace sg {
namespace {

using ::testing::ElementsAre;

using test::U;

// Reads the whole file as bytes. A missing file gives an empty string: the stream fails to open
// and nothing is copied into data.
std::string Read(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

// The job behind the dialog: signing appends a mark to the file, everything is recorded.
struct FakeSaveJob : IPdfSaveJob {
    // Every request is recorded, failing ones too. On success "%signed" is appended to the file
    // named in the request, so a test can see from the content which file was signed and how many
    // times. AnsiToUtf8 turns the request's path into the form std::ofstream opens.
    bool SignPdf(const TPdfSignRequest& request) override {
        signs.push_back(request);
        if (!signWorks) return false;
        std::ofstream(AnsiToUtf8(request.File), std::ios::binary | std::ios::app) << "%signed";
        return true;
    }
    std::string TimestampError() override { return timestampError; }
    bool SendMail(const std::string& file, const std::string& recipient, const std::string& subject,
                  const std::string& body) override {
        // The four parts are joined with "|", so one string comparison checks them all.
        mails.push_back(file + "|" + recipient + "|" + subject + "|" + body);
        return mailWorks;
    }
    // Only the passwords are recorded here: the file is not made again.
    void RecreateWithPassword(const std::string& password) override { recreated.push_back(password); }
    void StoreSignPosition(const std::string& name, int type, int x, int y) override {
        stored.push_back(name + ":" + std::to_string(type) + ":" + std::to_string(x) + ":" + std::to_string(y));
    }
    void StorePasswordHidden(bool hidden) override { hiddenStored.push_back(hidden); }
    void ReportError(const std::string& message, const std::exception*) override { errors.push_back(message); }

    // Tests flip these to make signing or mailing fail. timestampError is what TimestampError
    // hands back to the dialog.
    bool signWorks = true, mailWorks = true;
    std::string timestampError;
    std::vector<TPdfSignRequest> signs;
    std::vector<std::string> mails, recreated, stored, errors;
    std::vector<bool> hiddenStored;
};

class PdfSaveDialogTest : public ::testing::Test {
protected:
    // The application is made once for the whole suite, before any fixture builds a widget.
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The source is a two-page PDF in a tmp folder inside the temporary folder, named with the
        // upper-case ".PDF" extension.
        source_ = dir_.filePath(QStringLiteral("tmp/job.PDF"));
        QDir().mkpath(dir_.filePath(QStringLiteral("tmp")));
        test::WritePdf(source_, 2);
        // Message boxes: their text is kept, and they are answered as the test says.
        ui_.OnModal = [this](QDialog& dialog) {
            auto* form = qobject_cast<TMessageForm*>(&dialog);
            if (form == nullptr) return;
            boxes_.push_back(FromQString(form->findChild<QLabel*>(QStringLiteral("Message"))->text()));
            QPushButton* yes = form->findChild<QPushButton*>(QStringLiteral("Yes"));
            QPushButton* no = form->findChild<QPushButton*>(QStringLiteral("No"));
            if (yes != nullptr && no != nullptr) {
                (answerYes_ ? yes : no)->click();
            } else {
                form->DefaultButton()->click();
            }
        };
        // The dialog is made after OnModal is in place. It gets the job, the temporary folder and
        // the source before any test body sets a folder or a name.
        dialog_ = std::make_unique<TPDFSave>();
        dialog_->SetJob(&job_, false);
        dialog_->SetTempFolder(dir_.filePath(QStringLiteral("tmp")).toStdString());
        dialog_->SetSourceFile(FromQString(source_));
    }
    // A path under the temporary folder, in the ANSI form that the dialog's methods take and
    // return.
    std::string Ansi(const QString& relative) const { return FromQString(dir_.filePath(relative)); }
    template <class T>
    T* Child(const char* name) const {
        return dialog_->findChild<T*>(QString::fromLatin1(name));
    }
    // Two settings: "Firma" is visible with position type 1, and the second one is invisible with
    // DoSignType 0. Tests select the first by name and the second by combo index 1.
    std::vector<TPdfSignChoice> Settings() const {
        TPdfSignChoice visible;
        visible.Name = "Firma";
        visible.Reason = U("Schvaluji tento dokument");
        visible.ContactInfo = "ucetni@firma.cz";
        visible.Location = "Brno";
        visible.SignPosition = 1;
        TPdfSignChoice hidden;
        hidden.Name = U("Neviditelný");
        hidden.DoSignType = 0;
        return {visible, hidden};
    }

    FakeUiServices ui_;
    QTemporaryDir dir_;
    QString source_;
    FakeSaveJob job_;
    std::unique_ptr<TPDFSave> dialog_;
    std::vector<std::string> boxes_;
    bool answerYes_ = true;
};

TEST_F(PdfSaveDialogTest, TheNameMakesTheTargetInTheFolderAndSaveCopiesThePdf) {
    dialog_->SetFolder(Ansi("PDF"));
    // The spaces around the name and the ".pdf" ending are dropped from the name field, and the
    // target gets ".PDF": "  Faktura.pdf " gives the field "Faktura" and the target
    // PDF/Faktura.PDF.
    dialog_->SetFileName("  Faktura.pdf ");
    EXPECT_EQ(Child<TGEdit>("edtName")->Text(), "Faktura");
    EXPECT_EQ(dialog_->CurrentTarget(), Ansi("PDF") + "/Faktura.PDF");
    Child<TGEdit>("edtName")->setText(QStringLiteral("Faktura.txt"));  // typed: keeps its extension
    EXPECT_EQ(dialog_->CurrentTarget(), Ansi("PDF") + "/Faktura.txt");
    // A dot inside a report's name starts no extension: the PDF is still named ".PDF".
    for (const char* name : {"Faktura č. 7 – kopie", "Výpis 2024.01"}) {
        Child<TGEdit>("edtName")->setText(QString::fromUtf8(name));
        // Utf8ToAnsi turns the test's UTF-8 literal into the ANSI form of the target: "Výpis
        // 2024.01" gives "Výpis 2024.01.PDF".
        EXPECT_EQ(dialog_->CurrentTarget(), Ansi("PDF") + "/" + Utf8ToAnsi(name) + ".PDF");
    }
    Child<TGEdit>("edtName")->setText(QStringLiteral("Dodaci list"));
    EXPECT_EQ(dialog_->CurrentTarget(), Ansi("PDF") + "/Dodaci list.PDF");

    // The dialog is shown first, so the click on Save ends it with a result.
    dialog_->show();
    Child<QPushButton>("btnSave")->click();
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    // The PDF folder did not exist before: saving made it and copied the source byte for byte.
    EXPECT_EQ(Read(dir_.filePath(QStringLiteral("PDF/Dodaci list.PDF"))), Read(source_));
    // No message box was needed, since the folder and the name were both usable.
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(QFile::exists(source_));  // the job's own file is the caller's to remove
}

// Enter in the name (or the file, or a signing field) saves, as the default button does.
TEST_F(PdfSaveDialogTest, EnterInAnEditSaves) {
    dialog_->SetFolder(Ansi("PDF"));
    dialog_->SetFileName("Faktura");
    // The dialog must be the active window for the key press below to reach the focused edit.
    ASSERT_TRUE(test::ShowActive(*dialog_));
    for (const char* name : {"edtFileName", "edtContactInfo", "edtLocation"})
        EXPECT_FALSE(Child<TGCustomEdit>(name)->EnterIsTab) << name;
    auto* name = Child<TGEdit>("edtName");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(Read(dir_.filePath(QStringLiteral("PDF/Faktura.PDF"))), Read(source_));
}

TEST_F(PdfSaveDialogTest, WithoutAFolderTheNameGoesIntoTheDocumentsFolder) {
    // For this test only, HOME points at the temporary folder and XDG_CONFIG_HOME is unset, so a
    // name without a folder goes to HOME/Documents.
    const test::ScopedEnv home("HOME", dir_.path().toStdString());
    const test::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    dialog_->SetFileName("Faktura");
    EXPECT_EQ(dialog_->CurrentTarget(), Ansi("Documents") + "/Faktura.PDF");
}

TEST_F(PdfSaveDialogTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    QDir().mkpath(dir_.filePath(QStringLiteral("PDF")));
    const QString target = dir_.filePath(QStringLiteral("PDF/A.PDF"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    dialog_->SetFolder(Ansi("PDF"));
    dialog_->SetFileName("A");
    // The warning that the file exists shows as soon as the name points at an existing file,
    // before any save.
    EXPECT_TRUE(Child<QLabel>("lblFileExists")->isVisibleTo(dialog_.get()));
    // No is answered first: DoSave fails after one question and the old content stays. Then Yes
    // lets the second DoSave replace it.
    answerYes_ = false;
    EXPECT_FALSE(dialog_->DoSave());
    EXPECT_THAT(boxes_, ElementsAre(U("Přepsat existující soubor [") + FromQString(target) + "]?"));
    EXPECT_EQ(Read(target), "old");
    answerYes_ = true;
    EXPECT_TRUE(dialog_->DoSave());
    EXPECT_EQ(Read(target), Read(source_));
}

TEST_F(PdfSaveDialogTest, AFolderThatCannotBeMadeOrWrittenIsSaidAndNothingIsLost) {
    // A file where the folder should be, and a folder nobody may write to (not even root).
    QFile blocker(dir_.filePath(QStringLiteral("soubor")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "soubor" is a plain file, so "soubor/sub" cannot be made as a folder.
    dialog_->SetFolder(Ansi("soubor/sub"));
    dialog_->SetFileName("A");
    EXPECT_FALSE(dialog_->DoSave());
    Child<TGFilenameEdit>("edtFileName")->SetFileName("/proc/B.PDF");
    EXPECT_FALSE(dialog_->DoSave());
    // The folder's message ends with "/" after the path. Each failure gives exactly one box.
    EXPECT_THAT(boxes_, ElementsAre(U("Nelze založit adresář [") + Ansi("soubor/sub") + "/]!",
                                    U("Soubor [/proc/B.PDF] nelze vytvořit!")));
    // Neither failure removes the job's source.
    EXPECT_TRUE(QFile::exists(source_));
}

TEST_F(PdfSaveDialogTest, EmptyTargetAsksForANameAndSaveAsRemembersItsFolder) {
    // An empty file name makes DoSave refuse and ask for a name, without a file dialog.
    Child<TGFilenameEdit>("edtFileName")->SetFileName("");
    EXPECT_FALSE(dialog_->DoSave());
    EXPECT_THAT(boxes_, ElementsAre(U("Zadejte název a umístění PDF souboru!")));

    // The cfg folder is not made here. The last check reads the file that the dialog wrote there
    // after Save As.
    const std::string config = dir_.filePath(QStringLiteral("cfg/Config.ini")).toStdString();
    dialog_->SetConfigFile(config);
    const QString chosen = dir_.filePath(QStringLiteral("jinam/Objednavka.pdf"));
    QDir().mkpath(dir_.filePath(QStringLiteral("jinam")));
    // This returns the chosen path in place of a real file dialog, and FileDialogs records each
    // request.
    ui_.OnFileDialog = [&](const TFileDialogRequest&) { return QStringList{chosen}; };
    dialog_->show();
    Child<QPushButton>("btnSaveAs")->click();
    ASSERT_EQ(ui_.FileDialogs.size(), 1u);
    EXPECT_EQ(ui_.FileDialogs[0].Title, U("Uložit PDF dokument jako ..."));
    EXPECT_EQ(Read(chosen), Read(source_));
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    // The remembered folder is the chosen file's folder, ending with a slash.
    EXPECT_THAT(Read(QString::fromStdString(config)), ::testing::HasSubstr("SaveAsPath=" + Ansi("jinam") + "/"));
}

TEST_F(PdfSaveDialogTest, APasswordDisablesSigningAndANewOneRemakesThePdf) {
    dialog_->SetSigningList(Settings());
    // With a password, the password button reads "Heslo", signing is disabled and the label shows
    // the password in brackets.
    dialog_->SetPassword("tajne");
    EXPECT_EQ(Child<QPushButton>("btnProtectByPassword")->text(), QStringLiteral("Heslo"));
    EXPECT_FALSE(Child<TGCheckBox>("chkSign")->isEnabled());
    EXPECT_EQ(Child<QLabel>("lblProtectedByPassword")->text(), QStringLiteral("PDF chráněno heslem [tajne]"));
    // The edit's button hides it, and the choice is stored when the dialog goes.
    Child<TGCustomComboEdit>("edtProtectedByPassword")->ClickButton();
    EXPECT_EQ(Child<QLabel>("lblProtectedByPassword")->text(), QStringLiteral("PDF chráněno heslem"));
    EXPECT_EQ(Child<TGCustomComboEdit>("edtProtectedByPassword")->text(), QStringLiteral("*****"));

    // This test's modal dialog is the password entry, not a message form, so the fixture's handler
    // is replaced. The new password is typed with spaces around it.
    ui_.OnModal = [](QDialog& password) {
        EXPECT_EQ(password.windowTitle(), QStringLiteral("Zadání hesla PDF souboru"));
        password.findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral(" nove "));
        password.accept();
    };
    dialog_->show();
    Child<QPushButton>("btnProtectByPassword")->click();
    // The spaces are trimmed: " nove " reaches the job as "nove".
    EXPECT_THAT(job_.recreated, ElementsAre("nove"));
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);  // closed without saving
    // Resetting destroys the dialog, which is when hiddenStored gets its one entry: true, since
    // the edit's button hid the password.
    dialog_.reset();
    EXPECT_THAT(job_.hiddenStored, ElementsAre(true));
}

TEST_F(PdfSaveDialogTest, SigningSignsACopyAndAFailureLeavesTheTargetAsItWas) {
    dialog_->SetFolder(Ansi("PDF"));
    dialog_->SetFileName("Podepsana");
    dialog_->SetSigningList(Settings());
    // The lower-case "firma" still selects "Firma", as the name recorded in the sign request below
    // shows.
    dialog_->SetSignSetting("firma");
    EXPECT_TRUE(Child<TGCheckBox>("chkSign")->isChecked());
    EXPECT_EQ(Child<TGEdit>("edtLocation")->Text(), "Brno");
    EXPECT_EQ(dialog_->PositionType(), 1);
    // Position type 1 of the visible setting puts the signature at (95, 95).
    EXPECT_EQ(dialog_->Position(), QPoint(95, 95));
    // The password button is hidden while signing is on.
    EXPECT_FALSE(Child<QPushButton>("btnProtectByPassword")->isVisibleTo(dialog_.get()));

    ASSERT_TRUE(dialog_->DoSave());
    ASSERT_EQ(job_.signs.size(), 1u);
    EXPECT_EQ(job_.signs[0].Setting.Name, "Firma");
    EXPECT_EQ(job_.signs[0].X, 95);
    EXPECT_EQ(job_.signs[0].PageChoice, 0);
    EXPECT_NE(job_.signs[0].File, Ansi("PDF/Podepsana.PDF"));  // a copy was signed, then stored
    // The target is the source plus exactly one "%signed" mark.
    EXPECT_EQ(Read(dir_.filePath(QStringLiteral("PDF/Podepsana.PDF"))), Read(source_) + "%signed");
    // The signed copy is removed once it has been stored in the target.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(AnsiToUtf8(job_.signs[0].File))));

    // The second save fails. Its box names the target, then gives the job's timestamp error after
    // a \n, and the target keeps the content of the first save.
    job_.signWorks = false;
    job_.timestampError = U("Časovou značku nelze načíst.");
    answerYes_ = true;
    EXPECT_FALSE(dialog_->DoSave());
    EXPECT_EQ(boxes_.back(),
              U("Soubor [") + Ansi("PDF/Podepsana.PDF") + U("] nelze podepsat!\nČasovou značku nelze načíst."));
    EXPECT_EQ(Read(dir_.filePath(QStringLiteral("PDF/Podepsana.PDF"))), Read(source_) + "%signed");

    // An invisible setting has no position picture.
    Child<TGComboBox>("cbSignSetting")->setCurrentIndex(1);
    // Index 1 is the invisible setting of Settings().
    EXPECT_FALSE(Child<QWidget>("imgPage")->isVisibleTo(dialog_.get()));
}

TEST_F(PdfSaveDialogTest, PickingThePlaceInThePreviewChoosesThatPage) {
    // The size and the preview are set before show, the order in which the preview is first drawn.
    dialog_->resize(700, 500);
    dialog_->SetSigningList(Settings());
    dialog_->SetSignSetting("Firma");
    Child<TGCheckBox>("chkPreview")->click();
    // With the preview on, the show-after-save box is hidden.
    EXPECT_FALSE(Child<TGCheckBox>("chkShowPDFAfterSave")->isVisibleTo(dialog_.get()));
    dialog_->show();
    // The preview shows a signed copy, never the source.
    ASSERT_FALSE(job_.signs.empty());
    // The preview asked the job for a signed copy, marked as a preview.
    EXPECT_TRUE(job_.signs.back().Preview);
    EXPECT_NE(dialog_->PreviewFile(), FromQString(source_));
    // Both pages of the source are in the preview.
    EXPECT_EQ(dialog_->Viewer().View().PageCount(), 2);

    TPdfPageView& view = dialog_->Viewer().View();
    view.GoToPage(1);
    const QPoint inPage = view.viewport()->rect().center();
    // A point at the centre of the viewport lies on the page, so SignHere succeeds. It sets
    // position type 4 and picks entry 3 of the page combo.
    ASSERT_TRUE(dialog_->SignHere(inPage));
    EXPECT_EQ(dialog_->PositionType(), 4);
    EXPECT_EQ(Child<TGComboBox>("cbSignOnPage")->ItemIndex(), 3);  // "Na aktuální straně"
    EXPECT_EQ(job_.signs.back().PageChoice, 3);
    // The next preview request follows the pick: page choice 3, the dialog's page index and its X.
    EXPECT_EQ(job_.signs.back().PageIndex, dialog_->PageIndex());
    EXPECT_EQ(job_.signs.back().X, dialog_->Position().x());

    // The stored entry is name, type, x and y joined with colons.
    dialog_->StorePositionPermanently();
    EXPECT_THAT(job_.stored, ElementsAre("Firma:4:" + std::to_string(dialog_->Position().x()) + ":" +
                                         std::to_string(dialog_->Position().y())));
    // Position type 0 makes the preview's request carry X = -1.
    dialog_->SetPositionType(0);
    EXPECT_EQ(job_.signs.back().X, -1);
    // A double click in the preview does the same as the menu.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, inPage);
    // The double click after type 0 brings the type back to 4.
    EXPECT_EQ(dialog_->PositionType(), 4);
}

TEST_F(PdfSaveDialogTest, MailSavesFirstAndSendsWithTheNameAsSubject) {
    dialog_->SetFolder(Ansi("PDF"));
    dialog_->SetFileName("Faktura 117");
    // The body is the third argument and the second is empty. The recorded subject below is the
    // name field, "Faktura 117".
    dialog_->SetMail("ucetni@firma.cz", "", U("Dobrý den"));
    dialog_->show();
    Child<QPushButton>("btnSendMail")->click();
    EXPECT_THAT(job_.mails,
                ElementsAre(Ansi("PDF/Faktura 117.PDF") + "|ucetni@firma.cz|Faktura 117|" + U("Dobrý den")));
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    // Sending the mail counts as having opened another window.
    EXPECT_TRUE(dialog_->OpenedOtherWindow());

    // A mail that did not go keeps the dialog open.
    job_.mailWorks = false;
    // The result is reset to 0, so the second attempt's outcome is its own. A failed mail leaves
    // the dialog visible.
    dialog_->setResult(0);
    dialog_->show();
    Child<QPushButton>("btnSendMail")->click();
    EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(PdfSaveDialogTest, ShowAfterSaveOpensTheSavedFileWithItsPassword) {
    std::vector<std::string> opened;
    // SetPdfShellOpener hands back the opener it replaces, which is put back at the end of the
    // test. This one only records the path and reports success.
    const TPdfShellOpener previous = SetPdfShellOpener([&opened](const std::string& name) {
        opened.push_back(name);
        return true;
    });
    dialog_->SetFolder(Ansi("PDF"));
    dialog_->SetFileName("Ukaz");
    dialog_->SetShowAfterSave(true);
    EXPECT_TRUE(dialog_->GetShowAfterSave());
    dialog_->show();
    Child<QPushButton>("btnSave")->click();
    // The opened path is the target in UTF-8, as QString::toStdString gives it.
    EXPECT_THAT(opened, ElementsAre(dir_.filePath(QStringLiteral("PDF/Ukaz.PDF")).toStdString()));
    EXPECT_TRUE(dialog_->OpenedOtherWindow());
    // The preview hides the box, and a hidden box means no viewer.
    Child<TGCheckBox>("chkPreview")->click();
    // Turning the preview on clears the show-after-save choice.
    EXPECT_FALSE(dialog_->GetShowAfterSave());
    SetPdfShellOpener(previous);
}

// "Zobrazit" shows the job's temporary PDF: the program's own viewer calls it by the report's name,
// not by its temporary path.
TEST_F(PdfSaveDialogTest, ShowCallsTheTemporaryPdfByTheReportsName) {
    dialog_->SetFolder(Ansi("PDF"));
    dialog_->SetFileName(U("Faktura č. 117"));
    dialog_->SetViewer(true, false);
    dialog_->show();
    // btnShow opens the program's own viewer, which the test reaches through CurrentPDFViewer.
    Child<QPushButton>("btnShow")->click();
    TPDFViewer* viewer = CurrentPDFViewer();
    ASSERT_NE(viewer, nullptr);
    // The title has two spaces before the bracket, and the name in it comes from the name field.
    EXPECT_EQ(viewer->windowTitle(), QString::fromUtf8("PDF soubor  [Faktura č. 117]"));
    EXPECT_FALSE(viewer->windowTitle().contains(source_));
    // The viewer is freed, so it does not outlive the fixture.
    FreePDFViewer();
}

TEST_F(PdfSaveDialogTest, SignOnlyModeSignsInPlaceOrIntoTheFolder) {
    dialog_->SetSigningList(Settings());
    dialog_->SetSignSetting("Firma");
    dialog_->SetFileName("job");
    // The second argument true signs in place: the title and Save's text change, Save As and the
    // name field are disabled, and the sign box is hidden.
    dialog_->SetSaveMode(false, true);
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Podepsání PDF souboru"));
    EXPECT_EQ(Child<QPushButton>("btnSave")->text(), QStringLiteral("Podepiš"));
    EXPECT_FALSE(Child<QPushButton>("btnSaveAs")->isEnabled());
    EXPECT_FALSE(Child<TGEdit>("edtName")->isEnabled());
    EXPECT_FALSE(Child<TGCheckBox>("chkSign")->isVisibleTo(dialog_.get()));
    const std::string before = Read(source_);
    ASSERT_TRUE(dialog_->DoSave());
    // The source itself is signed, and it is also the target.
    EXPECT_EQ(Read(source_), before + "%signed");
    EXPECT_EQ(dialog_->TargetFile(), FromQString(source_));

    // The source now carries one mark, so the copy signed into the folder carries two.
    TPDFSave folder;
    folder.SetJob(&job_, false);
    folder.SetSigningList(Settings());
    folder.SetSignSetting("Firma");
    folder.SetFolder(Ansi("podepsane"));
    folder.SetFileName("job.PDF");
    folder.SetSourceFile(FromQString(source_));
    folder.SetSaveMode(false, false);
    EXPECT_EQ(folder.findChild<QPushButton*>(QStringLiteral("btnSave"))->text(), QStringLiteral("Podepiš a ulož"));
    ASSERT_TRUE(folder.DoSave());
    EXPECT_EQ(folder.TargetFile(), Ansi("podepsane") + "/job.PDF");
    EXPECT_EQ(Read(dir_.filePath(QStringLiteral("podepsane/job.PDF"))), before + "%signed%signed");
}

// Every accelerator of the dialog leads to one control, whatever the dialog shows: saving with or
// without signing, with a password, with the preview, and signing only, in place or into a
// folder. Storno has none: Esc is its key, and does what the button does.
TEST_F(PdfSaveDialogTest, EachAcceleratorLeadsToOneControlInEveryMode) {
    // For each visible button, and each label that has a buddy, the mnemonic key of its text is
    // taken and the texts are grouped by key. QKeySequence::mnemonic gives an empty sequence for a
    // text without an &, and such widgets are left out.
    const auto mnemonics = [](const TPDFSave& dialog) {
        std::map<int, QStringList> owners;
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            // A hidden widget is skipped, since only shown controls can clash.
            if (!widget->isVisibleTo(&dialog)) continue;
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
            if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->buddy() != nullptr)
                text = label->text();
            const QKeySequence key = QKeySequence::mnemonic(text);
            // toCombined gives the key and its modifiers as one int, which is used as the map key.
            if (!key.isEmpty()) owners[key[0].toCombined()].push_back(text);
        }
        return owners;
    };
    // Modes are matched by substring: "sign only" also contains "sign", so sign-only modes select
    // "Firma" too. "in place" decides the second argument of SetSaveMode.
    const auto setUp = [this](TPDFSave& dialog, const std::string& mode) {
        dialog.SetJob(&job_, false);
        dialog.SetTempFolder(dir_.filePath(QStringLiteral("tmp")).toStdString());
        dialog.SetSourceFile(FromQString(source_));
        dialog.SetFolder(Ansi("PDF"));
        dialog.SetFileName("Faktura");
        dialog.SetSigningList(Settings());
        if (mode.find("sign") != std::string::npos) dialog.SetSignSetting("Firma");
        if (mode.find("password") != std::string::npos) dialog.SetPassword("tajne");
        if (mode.find("only") != std::string::npos)
            dialog.SetSaveMode(false, mode.find("in place") != std::string::npos);
        if (mode.find("preview") != std::string::npos)
            dialog.findChild<TGCheckBox*>(QStringLiteral("chkPreview"))->click();
    };
    int labels = 0;
    for (const std::string mode : {"save", "save, sign", "save, password", "save, sign, preview", "sign only, in place",
                                   "sign only, into a folder", "sign only, in place, preview"}) {
        SCOPED_TRACE(mode);
        TPDFSave dialog;
        setUp(dialog, mode);
        const std::map<int, QStringList> owners = mnemonics(dialog);
        for (const auto& [key, texts] : owners) {
            // Each key must have exactly one owner. The message names the key and all the texts
            // that share it.
            EXPECT_EQ(texts.size(), 1) << QKeySequence(key).toString().toStdString() << ": "
                                       << texts.join(QStringLiteral(", ")).toStdString();
        }
        // The largest number of keys found in any one mode.
        labels = std::max(labels, static_cast<int>(owners.size()));
    }
    EXPECT_GE(labels, 10);  // the accelerators were found at all

    // Esc ends the dialog as Storno does, also after it opened a viewer of another program.
    const TPdfShellOpener previous = SetPdfShellOpener([](const std::string&) { return true; });
    // show() makes the dialog visible. Show() opens the PDF through the stubbed opener, which
    // makes OpenedOtherWindow true.
    dialog_->show();
    dialog_->Show();
    ASSERT_TRUE(dialog_->OpenedOtherWindow());
    // Esc is sent to the Save button, yet it still ends the dialog.
    QTest::keyClick(Child<QPushButton>("btnSave"), Qt::Key_Escape);
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog_->isVisible());
    // Esc also clears OpenedOtherWindow.
    EXPECT_FALSE(dialog_->OpenedOtherWindow());
    SetPdfShellOpener(previous);
}

// Signing a PDF into a folder keeps its name as it was, the extension's letters included; a name
// without an extension gets ".PDF".
TEST_F(PdfSaveDialogTest, SignOnlyIntoAFolderKeepsTheNameOfTheFile) {
    for (const auto& [name, target] : std::vector<std::pair<std::string, std::string>>{
             {"smlouva.pdf", "smlouva.pdf"}, {"Smlouva.Pdf", "Smlouva.Pdf"}, {"F 7.PDF", "F 7.PDF"}, {"x", "x.PDF"}}) {
        // The trace names the failing file name when a case fails.
        SCOPED_TRACE(name);
        TPDFSave folder;
        folder.SetJob(&job_, false);
        folder.SetSigningList(Settings());
        folder.SetSignSetting("Firma");
        folder.SetFolder(Ansi("podepsane"));
        folder.SetFileName(name);
        folder.SetSourceFile(FromQString(source_));
        folder.SetSaveMode(false, false);
        // Every pass signs the same source into a new target, so only the names are compared here.
        ASSERT_TRUE(folder.DoSave());
        EXPECT_EQ(folder.TargetFile(), Ansi("podepsane") + "/" + target);
        EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("podepsane/") + QString::fromStdString(target))));
    }
}

// The preview makes the window 600 pixels high inside, panels and buttons included, and the
// window stays wholly on the screen: its buttons never fall off the bottom. A remembered place
// that no longer fits the screen (another monitor, another resolution) is brought back onto it.
TEST_F(PdfSaveDialogTest, ThePreviewKeepsTheWindowOnTheScreen) {
    // The available area of the dialog's own screen, without panels and docks.
    const QRect area = dialog_->screen()->availableGeometry();
    const auto onScreen = [&area](const QWidget& window) { return area.contains(window.frameGeometry()); };
    dialog_->SetSigningList(Settings());
    dialog_->SetSignSetting("Firma");
    // The dialog is placed near the top left, so it has room to grow to 600 pixels when the screen
    // allows it.
    dialog_->move(area.left() + 40, area.top() + 30);
    dialog_->show();
    Child<TGCheckBox>("chkPreview")->click();
    QApplication::processEvents();
    // The height is 600, or the screen's height when the screen is smaller.
    EXPECT_EQ(dialog_->height(), std::min(600, area.height()));
    EXPECT_TRUE(onScreen(*dialog_)) << dialog_->frameGeometry().y() << "+" << dialog_->frameGeometry().height();
    EXPECT_TRUE(Child<QPushButton>("btnSave")->isVisible());

    const QString config = dir_.filePath(QStringLiteral("cfg/Config.ini"));
    QDir().mkpath(dir_.filePath(QStringLiteral("cfg")));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // ScreenKey builds the per-screen key from "WinSizePos" and the screen. The value is
    // width#height#x#y#: 300 wider and 200 taller than the area, starting 100 and 50 pixels before
    // its right and bottom edges, so the place cannot fit as stored.
    const QString key = QString::fromStdString(ScreenKey("WinSizePos", PlacementScreenOf(*dialog_)));
    file.write(QStringLiteral("[PDFSave]\r\nShowPreview=1\r\n%5=%1#%2#%3#%4#\r\n")
                   .arg(area.width() + 300)
                   .arg(area.height() + 200)
                   .arg(area.right() - 100)
                   .arg(area.bottom() - 50)
                   .arg(key)
                   .toUtf8());
    file.close();
    TPDFSave remembered;
    remembered.SetConfigFile(config.toStdString());
    // The settings are read before show, which has to bring the window back inside the area.
    remembered.LoadPDFIniSettings();
    remembered.show();
    QApplication::processEvents();
    EXPECT_TRUE(onScreen(remembered)) << remembered.frameGeometry().x() << "," << remembered.frameGeometry().y() << " "
                                      << remembered.frameGeometry().width() << "x"
                                      << remembered.frameGeometry().height();
}

// The preview's place is kept per user and per screen: it is taken again only on the screen it was
// stored for, of the same size at the same scale; elsewhere (a place of this screen at twice the
// scale, or the plain key an older version wrote alone) the previewing window opens in the middle
// of the screen.
TEST_F(PdfSaveDialogTest, ThePreviewsPlaceIsKeptPerUserAndScreen) {
    const QString config = dir_.filePath(QStringLiteral("cfg/Config.ini"));
    QDir().mkpath(dir_.filePath(QStringLiteral("cfg")));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The screen the place is kept for. Its Pixels and PixelsPerInch are part of the key, so
    // doubling PixelsPerInch gives another key.
    const TPlacementScreen screen = PlacementScreenOf(*dialog_);
    // Each case has the key the place is written under, and whether the dialog should take that
    // place.
    struct Case {
        const char* name;
        std::string key;
        bool taken;
    } cases[] = {
        {"this screen's place", ScreenKey("WinSizePos", screen), true},
        {"the plain key alone", "WinSizePos", false},
        {"this screen at twice the scale", ScreenKey("WinSizePos", {screen.Pixels, screen.PixelsPerInch * 2}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(config);
        // Truncate leaves only this case's key in the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A place that fits the tests' screen (800 x 800).
        file.write(("[PDFSave]\r\nShowPreview=1\r\n" + c.key + "=790#600#5#20#\r\n").c_str());
        file.close();
        {
            TPDFSave dialog;
            dialog.SetConfigFile(config.toStdString());
            dialog.LoadPDFIniSettings();
            EXPECT_TRUE(dialog.findChild<TGCheckBox*>(QStringLiteral("chkPreview"))->isChecked());
            if (c.taken) {
                // A place that is taken is used exactly as written: "790#600#5#20#" gives the size
                // 790 by 600 at (5, 20).
                EXPECT_EQ(dialog.size(), QSize(790, 600));
                EXPECT_EQ(dialog.pos(), QPoint(5, 20));
            } else {
                // A place that is not taken leaves the frame centred on the primary screen's area,
                // within 2 pixels of Manhattan distance.
                EXPECT_LE((dialog.frameGeometry().center() - area.center()).manhattanLength(), 2)
                    << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
            }
            // The dialog is moved before its block ends: its destruction writes the new place.
            dialog.move(30, 40);
        }
        // Stored for this screen, and under the plain key for older versions.
        const TGIniFile stored(config.toStdString());
        const std::string place = stored.ReadString("PDFSave", ScreenKey("WinSizePos", screen), "");
        // The place is written under the screen's key and under the plain key, with the same value
        // in both.
        EXPECT_THAT(place, ::testing::EndsWith("#30#40#"));
        EXPECT_EQ(stored.ReadString("PDFSave", "WinSizePos", ""), place);
    }
}

}  // namespace
}  // namespace sg
