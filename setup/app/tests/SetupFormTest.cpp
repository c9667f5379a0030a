// The settings window end to end: load the fixture, change, save, and what the file and the
// monitor get.
#include "setup/app/tests/SetupFormFixture.h"

#include "base/SpoolgateError.h"
#include "base/ini/TGIniFile.h"
#include "gui/ScreenFit.h"
#include "gui/controls/TGLabel.h"
#include "gui/fields/TGSpinEdit.h"
#include "setup/Autostart.h"
#include "setup/TemporaryPdfs.h"
#include "setup/app/TRecordGrid.h"
#include "setup/editors/TfrmSMTPSettingsForm.h"
#include "testsupport/ChildProcess.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>

namespace sg {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class SetupForm : public SetupFormFixture {
protected:
    // The file as the test expects it; on a difference the diff says where.
    void ExpectFile(const std::string& expected) {
        const std::string actual = test::ReadBytes(ini_);
        if (actual == expected) return;
        const std::string want = dir_.Write("expected.ini", expected);
        ADD_FAILURE() << test::RunCommand("diff -u --text '" + want + "' '" + ini_ + "'");
    }
    std::vector<std::uint32_t> Received(TMessageWindow& monitor) {
        std::vector<std::uint32_t> messages;
        for (const TWindowMessage& m : monitor.ReadMessages()) messages.push_back(m.Msg);
        return messages;
    }
};

TEST_F(SetupForm, OneChangeOfEachKindIsAllTheFileGetsAndTheMonitorReloads) {
    TMessageWindow monitor(TMonitorLink::kMonitorClass, TMonitorLink::kMonitorTitle, MessageFolder());
    auto form = Open();
    EXPECT_EQ(form->hWind(), monitor.Handle());  // found by its class
    EXPECT_FALSE(form->SettingsModified());

    // One value of each kind of control.
    Child<TGCheckBox>(*form, "chkRenameFiles")->setChecked(true);        // check box
    Choose(*form, "cbDuplexMode", "Jednostranný tisk");                  // numbered list
    Choose(*form, "cbAppPriority", "Normální");                          // list by position
    Choose(*form, "cbPrinter", "Kasa");                                  // printer (papers and bins follow)
    SetSpinValue(Child<QWidget>(*form, "edtLinesPerInch"), 8.5);         // decimal number
    SetSpinValue(Child<QWidget>(*form, "edtLineWidth"), 3);              // whole number
    Child<TGEdit>(*form, "edtPDFConstFileName")->SetText("Doklad_");     // text
    Child<QRadioButton>(*form, "rbDefaultFont12CPI")->setChecked(true);  // radio button
    Choose(*form, "cbDefaultSignSetting", "Smlouvy");                    // list of records
    Choose(*form, "edtSignFont", "Times Roman");                         // list of fixed names
    // One record of each table.
    TSetupTables& t = form->Tables();
    const auto edit = [](auto& table, int row, auto change) {
        table.SetCurrentRow(row);
        auto rec = table.Record(row);
        change(rec);
        table.PostCurrent(rec);
    };
    edit(t.Paths, 1, [](TPathRec& r) { r.Status = 1; });
    edit(t.Codes, 2, [](TCodeRec& r) { r.Comment = Utf8ToAnsi("Nový komentář"); });
    edit(t.Pictures, 1, [](TPictureRec& r) { r.FileName = Utf8ToAnsi("razítko2.png"); });
    edit(t.Texts, 0, [](TTextRec& r) { r.Name = Utf8ToAnsi("Podpis ředitele"); });
    edit(t.Signing, 1, [](TSigningRec& r) { r.Reason = Utf8ToAnsi("Souhlasím"); });
    edit(t.AutoSignPaths, 0, [](TAutoSignPathRec& r) { r.State = 0; });
    form->MarkRecordsChanged();
    EXPECT_TRUE(form->SettingsModified());

    Click(*form, "btnOK");
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(ui_.Messages.empty()) << ui_.Messages.front();
    Close(form);
    EXPECT_EQ(Received(monitor), (std::vector<std::uint32_t>{WM_RELOADSETTINGS, WM_SETUPCLOSED}));
    ExpectFile(Fixture("jobtuner-changed.ini"));
    // The machine-wide autostart of the file (type 1), valid for the desktop, starting the
    // monitor on the settings file of -I.
    EXPECT_TRUE(fs::exists(SystemAutostartFile()));
    EXPECT_FALSE(fs::exists(UserAutostartFile()));
    EXPECT_THAT(test::ReadBytes(SystemAutostartFile()), HasSubstr("spoolgate -I=" + ini_ + "\n"));
    EXPECT_TRUE(elevatedFor_.empty());
}

TEST_F(SetupForm, ASaveWithoutChangesLeavesTheFileAsItWas) {
    auto form = Open();
    EXPECT_FALSE(form->SettingsModified());
    EXPECT_FALSE(form->findChild<TGButton*>(QStringLiteral("btnTestPrint"))->isVisible());  // no monitor
    Click(*form, "btnOK");
    EXPECT_FALSE(form->isVisible());
    Close(form);
    ExpectFile(Fixture("jobtuner.ini"));
    EXPECT_TRUE(ui_.Questions.empty());
}

TEST_F(SetupForm, AFailedSaveKeepsTheWindowAndTheEdits) {
    auto form = Open();
    Child<TGEdit>(*form, "edtPDFConstFileName")->SetText("Doklad_");
    // The settings folder cannot be written any more.
    fs::rename(dir_ / "cfg", dir_ / "cfg.away");
    dir_.Write("cfg", "not a folder");
    Click(*form, "btnOK");
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_THAT(ui_.Messages[0], HasSubstr(Utf8ToAnsi("Nastala chyba při ukládání nastavení!")));
    EXPECT_EQ(Child<TGEdit>(*form, "edtPDFConstFileName")->Text(), "Doklad_");
    EXPECT_TRUE(form->SettingsModified());

    // Once the folder is back, the same window saves.
    fs::remove(dir_ / "cfg");
    fs::rename(dir_ / "cfg.away", dir_ / "cfg");
    Click(*form, "btnOK");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(TGIniFile(ini_).ReadString("System", "PDFConstFileName", ""), "Doklad_");
}

TEST_F(SetupForm, AQuestionAnsweredCancelKeepsTheWindowAndClosingAsksAgain) {
    std::string text = Fixture("jobtuner.ini");
    text.replace(text.find("AutoStart=1"), 11, "AutoStart=0");
    dir_.Write("cfg/SPOOLGATE.INI", text);
    auto form = Open();
    SetSpinValue(Child<QWidget>(*form, "edtLineWidth"), 4);
    // Auto-sign folders without autostart: Cancel stops the save.
    ui_.Answers = {"Cancel"};
    Click(*form, "btnOK");
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(ui_.Questions.size(), 1u);
    EXPECT_THAT(ui_.Questions[0], HasSubstr(Utf8ToAnsi("složky pro automatické podepisování")));
    EXPECT_EQ(test::ReadBytes(ini_), text);
    // The close box asks to save; No closes without a word to the file.
    ui_.Answers = {"No"};
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ui_.Questions.size(), 2u);
    EXPECT_EQ(test::ReadBytes(ini_), text);
}

// The window is no dialog, yet OK and Storno answer Enter and Esc as a dialog's buttons do.
TEST_F(SetupForm, EnterSavesFromAnEditEscIsStornoAndAGridKeepsItsEnter) {
    const struct {
        const char* name;
        bool inGrid;  // else in the edit of the PDF file name
        Qt::Key key;
        bool closed, saved;
    } cases[] = {
        {"Enter in an edit", false, Qt::Key_Return, true, true},
        {"Enter on the keypad", false, Qt::Key_Enter, true, true},
        {"Esc, then No to saving", false, Qt::Key_Escape, true, false},
        {"Enter in a grid", true, Qt::Key_Return, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.Write("cfg/SPOOLGATE.INI", Fixture("jobtuner.ini"));
        auto form = Open();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        auto* edit = Child<TGEdit>(*form, "edtPDFConstFileName");
        edit->SetText("Doklad_");
        QWidget* target = nullptr;
        if (!c.inGrid) {
            auto* tabs = form->findChild<QTabWidget*>();
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(edit)) tabs->setCurrentIndex(i);
            target = edit;
        } else {
            // The grid the window opens with, on its first page.
            for (TRecordGrid* grid : form->findChildren<TRecordGrid*>())
                if (grid->isVisible()) target = grid;
        }
        ASSERT_NE(target, nullptr) << "no grid shows when the window opens";
        target->setFocus();
        ui_.Answers = {"No"};
        QTest::keyClick(target, c.key);
        EXPECT_EQ(form->isVisible(), !c.closed);
        EXPECT_EQ(TGIniFile(ini_).ReadString("System", "PDFConstFileName", "") == "Doklad_", c.saved);
        Close(form);
    }
}

// Tab leaves a record table for the window's next control, and Shift+Tab comes back, as with every
// other control: a table is one stop of the tab order, not a walk through its cells.
TEST_F(SetupForm, TabLeavesARecordTable) {
    auto form = Open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QList<TRecordGrid*> grids = form->findChildren<TRecordGrid*>();
    ASSERT_FALSE(grids.empty());
    for (TRecordGrid* grid : grids) {
        SCOPED_TRACE(grid->objectName().toStdString());
        // The tab pages that hold it opened, the outer one first.
        for (QWidget* page = grid; page != form.get(); page = page->parentWidget())
            if (auto* tabs =
                    qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
                if (tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
        QCoreApplication::processEvents();
        ASSERT_TRUE(grid->isVisible());
        grid->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        EXPECT_NE(next, grid);
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(form->isAncestorOf(next));
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }
}

TEST_F(SetupForm, AnElevationThatFailsIsTriedAgainAtTheNextSave) {
    // The machine-wide folder cannot be written: the save needs the elevated instance.
    dir_.Write("xdg", "not a folder");
    elevationResult_ = 127;
    auto form = Open();
    Click(*form, "btnOK");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(elevatedFor_, (std::vector<std::string>{ini_}));  // the name on the disk
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_THAT(ui_.Messages[0], HasSubstr(Utf8ToAnsi("Některé změny nastavení se nepodařilo uložit do systému")));
    EXPECT_TRUE(TGIniFile(ini_).ReadBool("System", "LastSettingCanceled", false));
    Close(form);

    // Now nothing needs rights, but the last attempt failed: the elevated instance runs again.
    fs::remove(dir_ / "xdg");
    elevationResult_ = 0;
    form = Open();
    Click(*form, "btnOK");
    EXPECT_EQ(elevatedFor_.size(), 2u);
    EXPECT_FALSE(TGIniFile(ini_).ReadBool("System", "LastSettingCanceled", true));
}

TEST_F(SetupForm, UnsavedChangesFollowTheFieldsThatAreInUse) {
    auto form = Open();
    struct Case {
        const char* nameType;  // the automatic PDF name
        std::function<void(QWidget&)> change;
        bool modified;
    };
    const auto dateFormat = [](QWidget& f) { Child<TGEdit>(f, "txtPDFFileDateFormat")->SetText("yyyy"); };
    const Case cases[] = {
        {"Datem a časem tisku", dateFormat, true},
        {"Pořadovým číslem", dateFormat, false},  // the date format is not in use
        {"Pořadovým číslem", [](QWidget& f) { SetSpinValue(Child<QWidget>(f, "edtPDFFileOrder"), 500); }, true},
        {"Pořadovým číslem", [](QWidget& f) { Child<TGEdit>(f, "edtPassword")->SetText("jine"); }, true},
        {"Pořadovým číslem", [](QWidget& f) { SetSpinValue(Child<QWidget>(f, "edtPDFLeftSpace"), 9); }, true},
        {"Pořadovým číslem", [](QWidget& f) { Choose(f, "cbPrinter", "Kancelář_HP"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameType);
        form = Open();
        Choose(*form, "cbPDFAutosaveNameType", c.nameType);
        form->ControlsToSettings();  // the name type itself is no change now
        c.change(*form);
        EXPECT_EQ(form->SettingsModified(), c.modified);
    }
}

// A format chosen from the picker comes into its field alone, the picker showing no entry cut to its
// width, and the field's format is stored without blanks around it: they would end up in the PDF
// names.
TEST_F(SetupForm, TheDateFormatIsStoredWithoutBlanks) {
    const struct {
        int entry;  // of the picker; -1: typed
        const char* typed;
        const char* stored;
    } cases[] = {{0, "", "yyyymmdd-hh_nn_ss_zzz"}, {1, "", "yyyymmdd-hh_nn_ss"}, {-1, "  yyyy-mm-dd ", "yyyy-mm-dd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto form = Open();
        Choose(*form, "cbPDFAutosaveNameType", "Datem a časem tisku");
        auto* field = Child<TGEdit>(*form, "txtPDFFileDateFormat");
        if (c.entry >= 0) {
            auto* picker = Child<TGComboBox>(*form, "cbPDFFileDateFormat");
            picker->setCurrentIndex(c.entry);
            emit picker->activated(c.entry);
            EXPECT_EQ(field->Text(), c.stored);
            EXPECT_EQ(picker->currentText(), QString());
        } else {
            field->SetText(c.typed);
        }
        Click(*form, "btnOK");
        EXPECT_FALSE(form->isVisible());
        Close(form);
        EXPECT_EQ(TGIniFile(ini_).ReadString("System", "PDFFileDateFormat", "?"), c.stored);
    }
}

TEST_F(SetupForm, WithoutAHandleTheMonitorIsRestartedOnTheSameFile) {
    const std::string started = dir_ / "started";
    dir_.Write("program/spoolgate", "#!/bin/sh\necho \"$@\" > '" + started + "'\n");
    fs::permissions(dir_ / "program/spoolgate", fs::perms::owner_all);
    for (const bool quits : {true, false}) {
        SCOPED_TRACE(quits);
        auto monitor =
            std::make_unique<TMessageWindow>(TMonitorLink::kMonitorClass, TMonitorLink::kMonitorTitle, MessageFolder());
        std::vector<std::uint32_t> received;
        QSocketNotifier notifier(monitor->Fd(), QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            if (!monitor) return;
            for (const TWindowMessage& m : monitor->ReadMessages()) received.push_back(m.Msg);
            if (quits && !received.empty() && received.back() == WM_QUIT) {
                notifier.setEnabled(false);
                monitor.reset();  // the monitor ends
            }
        });
        auto form = Open();
        form->SethWind(0);  // started with -I alone: no handle
        ui_.Messages.clear();
        Click(*form, "btnOK");
        EXPECT_EQ(received, std::vector<std::uint32_t>{WM_QUIT});
        if (quits) {
            // The shell makes the file before it writes the line.
            ASSERT_TRUE(test::WaitUntil([&] { return !test::ReadBytes(started).empty(); }, std::chrono::seconds(10)));
            EXPECT_EQ(test::ReadBytes(started), "-I=" + ini_ + "\n");
            EXPECT_TRUE(ui_.Messages.empty());
        } else {
            ASSERT_EQ(ui_.Messages.size(), 1u);
            EXPECT_THAT(ui_.Messages[0], HasSubstr(Utf8ToAnsi("(Automaticky nelze Spoolgate restartovat)")));
        }
        notifier.setEnabled(false);
        Close(form);
    }
}

TEST_F(SetupForm, AFirstRunAsksForTheAccountingFoldersAndAnUnreadableFileStops) {
    fs::remove(ini_);
    auto form = Open();
    EXPECT_TRUE(ui_.Questions.empty());
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return !ui_.Questions.empty();
        },
        std::chrono::seconds(5)));
    EXPECT_THAT(ui_.Questions[0], HasSubstr(Utf8ToAnsi("V následující obrazovce zadejte adresáře účetnictví Abacor.")));
    Close(form);

    // A settings file that cannot be read is no empty file: the window does not open on it.
    fs::create_directory(ini_);
    EXPECT_THROW(Open(), IoError);
}

// A settings file that others may write is the programs' for nothing; its owner's window opens on
// it, says why and what mends it, and its save leaves the file writable by him alone.
TEST_F(SetupForm, AFileOthersMayChangeOpensForItsOwnerWhoseSaveClosesIt) {
    ASSERT_EQ(::chmod(ini_.c_str(), 0622), 0);
    auto form = Open();
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return !ui_.Questions.empty();
        },
        std::chrono::seconds(5)));
    EXPECT_THAT(AnsiToUtf8(ui_.Questions[0]), HasSubstr("se nepoužívá, protože ho mohou měnit i jiní uživatelé"));
    EXPECT_THAT(AnsiToUtf8(ui_.Questions[0]), HasSubstr("chmod o-w " + ini_));
    EXPECT_THAT(AnsiToUtf8(ui_.Questions[0]), HasSubstr("Po uložení zde bude mít soubor práva"));
    Click(*form, "btnOK");
    EXPECT_FALSE(form->isVisible());
    Close(form);
    struct stat st {};
    ASSERT_EQ(::stat(ini_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(SetupForm, TheRecordButtonsOpenTheirEditors) {
    auto form = Open();
    int shown = 0;
    ui_.OnModal = [&](QDialog& d) {
        ++shown;
        d.reject();
    };
    for (const char* button : {"btnEditPicture", "btnNewText", "btnCopySigning", "btnEditAutoSignPath", "btnNewPath",
                               "btnEditPrintCode", "btnMailsBySMTP"})
        Click(*form, button);
    EXPECT_EQ(shown, 7);
    EXPECT_FALSE(form->SettingsModified());  // Storno changes nothing

    // Auto-sign folders need a signing setting first.
    while (!form->Tables().Signing.Empty()) form->Tables().Signing.DeleteCurrent();
    Click(*form, "btnNewAutoSignPath");
    EXPECT_EQ(shown, 7);
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_THAT(ui_.Messages[0], HasSubstr(Utf8ToAnsi("Nejprve zadejte \"nastavení\" pro podepisování PDF!")));
}

// Edit, copy and delete work on the current row: on an empty table they are off, "new" stays on.
TEST_F(SetupForm, RowButtonsAreOffWhileTheirTableIsEmpty) {
    auto form = Open();
    TSetupTables& t = form->Tables();
    const auto empty = [](auto& table) {
        return [&table] {
            while (!table.Empty()) table.DeleteCurrent();
        };
    };
    const std::pair<const char*, std::function<void()>> tables[] = {
        {"Path", empty(t.Paths)},
        {"PrintCode", empty(t.Codes)},
        {"Picture", empty(t.Pictures)},
        {"Text", empty(t.Texts)},
        {"AutoSignPath", empty(t.AutoSignPaths)},
        {"Signing", empty(t.Signing)},
    };
    const auto button = [&](const char* what, const char* prefix) {
        return Child<TGButton>(*form, (std::string("btn") + what + prefix).c_str());
    };
    for (const auto& [prefix, clear] : tables) {
        SCOPED_TRACE(prefix);
        for (const char* what : {"New", "Edit", "Copy", "Delete"})
            EXPECT_TRUE(button(what, prefix)->isEnabled()) << what;
        clear();
        EXPECT_TRUE(button("New", prefix)->isEnabled());
        for (const char* what : {"Edit", "Copy", "Delete"}) EXPECT_FALSE(button(what, prefix)->isEnabled()) << what;
    }
}

// Ticking direct SMTP sending without a server opens the SMTP dialog at once (the button it
// enables goes there too); with a server it only enables the button. Storno in that dialog leaves
// no server, so the box goes off again; OK with a server keeps it.
TEST_F(SetupForm, TickingSmtpWithoutAServerOpensItsDialog) {
    struct Case {
        const char* how;
        const char* ini;
        bool fillIn;  // the dialog is given a server and closed with OK, else with Storno
        int dialogs;
        bool ticked;
    } cases[] = {{"no server, Storno", "[System]\r\nMailsBySMTP=0\r\n", false, 1, false},
                 {"no server, OK", "[System]\r\nMailsBySMTP=0\r\n", true, 1, true},
                 {"a server", "[System]\r\nMailsBySMTP=0\r\nSMTPServer=smtp.example.cz\r\n", false, 0, true}};
    for (const Case& c : cases) {
        dir_.Write("cfg/SPOOLGATE.INI", c.ini);
        auto form = Open();
        std::vector<std::string> shown;
        ui_.OnModal = [&](QDialog& d) {
            shown.push_back(d.objectName().toStdString());
            auto* smtp = qobject_cast<TfrmSMTPSettingsForm*>(&d);
            if (!c.fillIn || smtp == nullptr) return d.reject();
            smtp->edtSMTPMail->SetText("uctarna@example.cz");
            smtp->edtSMTPServer->SetText("smtp.example.cz");
            smtp->edtSMTPUser->SetText("uctarna");
            smtp->edtSMTPPassword->SetText("heslo");
            smtp->OkButton()->click();
        };
        auto* smtp = Child<TGCheckBox>(*form, "chkMailsBySMTP");
        smtp->click();
        EXPECT_EQ(smtp->isChecked(), c.ticked) << c.how;
        EXPECT_EQ(Child<TGButton>(*form, "btnMailsBySMTP")->isEnabled(), c.ticked) << c.how;
        EXPECT_EQ(shown, std::vector<std::string>(c.dialogs, "frmSMTPSettingsForm")) << c.how;
        if (c.ticked) {
            smtp->click();  // unticking asks nothing
            EXPECT_FALSE(smtp->isChecked()) << c.how;
        }
        EXPECT_EQ(shown.size(), static_cast<std::size_t>(c.dialogs)) << c.how;
        ui_.OnModal = nullptr;
        Close(form);
    }
}

// Mail straight over SMTP needs a sender and a server, and a login whole or not at all: a server
// without a login (user and password both empty) is no reason to ask; half a login is.
TEST_F(SetupForm, SavingSmtpWithoutALoginAsksNothingHalfALoginAsks) {
    const struct {
        const char* how;
        std::vector<std::string> removed;  // keys taken out of the fixture's [System]
        bool asked;
    } cases[] = {{"no login", {"SMTPUser", "SMTPPassword"}, false}, {"no password", {"SMTPPassword"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::string text = Fixture("jobtuner.ini");
        for (const std::string& key : c.removed) {
            const std::size_t at = text.find("\n" + key + "=");
            ASSERT_NE(at, std::string::npos) << key;
            text.erase(at + 1, text.find('\n', at + 1) - at);
        }
        dir_.Write("cfg/SPOOLGATE.INI", text);
        auto form = Open();
        SetSpinValue(Child<QWidget>(*form, "edtLineWidth"), 4);
        ui_.Questions.clear();
        ui_.Answers = {"No"};  // to "Má být odesílání pomocí SMTP vypnuto?": the window stays
        Click(*form, "btnOK");
        EXPECT_EQ(ui_.Questions.size(), c.asked ? 1u : 0u) << ::testing::PrintToString(ui_.Questions);
        if (c.asked) EXPECT_THAT(ui_.Questions[0], HasSubstr(Utf8ToAnsi("nejsou zadány všechny potřebné údaje")));
        EXPECT_EQ(form->isVisible(), c.asked);
        EXPECT_EQ(TGIniFile(ini_).ReadString("System", "MailsBySMTP", ""), "1");
        Close(form);
    }
}

// Dropping the alternative escape list down selects the entry of the number in the field.
TEST_F(SetupForm, TheEscapeListShowsTheCurrentValueWhenItDropsDown) {
    auto form = Open();
    auto* list = Child<TGComboBox>(*form, "cbAltEscape");
    for (const auto& [value, entry] : {std::pair{124, "124     |"}, {254, "254     ¦"}}) {
        SetSpinValue(Child<QWidget>(*form, "txtAltEscape"), value);
        list->showPopup();
        EXPECT_EQ(list->currentText().toStdString(), entry);
        list->hidePopup();
    }
}

// A default signing setting stored in other letters than the setting's name is the same setting:
// closing the window unchanged asks nothing.
TEST_F(SetupForm, TheDefaultSigningSettingInOtherLettersIsNoChange) {
    std::string text = test::ReadBytes(ini_);
    text.replace(text.find("DefaultSignSetting=Faktury"), 26, "DefaultSignSetting=FAKTURY");
    dir_.Write("cfg/SPOOLGATE.INI", text);
    auto form = Open();
    EXPECT_EQ(Child<TGComboBox>(*form, "cbDefaultSignSetting")->currentText().toStdString(), "Faktury");
    EXPECT_FALSE(form->SettingsModified());
    form->close();
    EXPECT_TRUE(ui_.Questions.empty());
}

// Without a paper or bin of their own (a file without them, or after "Výchozí nastavení") the
// lists show their first entry, the printer's own default, never nothing.
TEST_F(SetupForm, PaperAndBinListsAlwaysShowAnEntry) {
    for (const bool defaults : {false, true}) {
        SCOPED_TRACE(defaults);
        if (!defaults) dir_.Write("cfg/SPOOLGATE.INI", "[System]\r\nAutoStart=0\r\n");
        auto form = Open();
        if (defaults) {
            ui_.Answers = {"Yes"};
            Click(*form, "btnDefaultValues");
        }
        for (const char* name : {"cbPrinterPageFormat", "cbPrinterBin"}) {
            auto* list = Child<TGComboBox>(*form, name);
            EXPECT_EQ(list->currentIndex(), 0) << name << " of " << list->count();
        }
        if (!defaults) {
            EXPECT_FALSE(form->SettingsModified());  // the first entry means no key
        }
        Close(form);
    }
}

// At its start the window clears the PDFs that killed jobs left in the temporary folder, and only
// those (the rules are TemporaryPdfs' own).
TEST_F(SetupForm, OpeningClearsStalePdfsOfTheTemporaryFolder) {
    const std::string stale = dir_.Write("temp/PDF1A2B.PDF", "%PDF"), fresh = dir_.Write("temp/PDF3C4D.PDF", "%PDF");
    const std::time_t old = std::time(nullptr) - kStaleTemporaryPdfSeconds - 60;
    const timespec times[2] = {{old, 0}, {old, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);
    auto form = Open();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
}

TEST_F(SetupForm, TestPrintsAreAskedOfTheMonitor) {
    TMessageWindow monitor(TMonitorLink::kMonitorClass, TMonitorLink::kMonitorTitle, MessageFolder());
    dir_.Write("program/Test.TXT", "x");
    dir_.Write("program/TestQRCode.TXT", "x");
    auto form = Open();
    EXPECT_TRUE(form->findChild<TGButton*>(QStringLiteral("btnTestPrint"))->isVisible());
    auto* menu = form->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);  // only the files that exist
    EXPECT_EQ(menu->actions()[1]->text().toStdString(), "Tisk QR kódů    [TestQRCode.TXT]");
    menu->actions()[1]->trigger();
    const std::vector<TWindowMessage> messages = monitor.ReadMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Msg, WM_TESTPRINT);
    EXPECT_EQ(messages[0].WParam, 4);
}

// The window describes what the program does here: no caption, list entry or hint names Windows
// for a facility of this system (the code page's own name, "Windows Latin 2", excepted), nor a
// program by a Windows file name.
TEST_F(SetupForm, NoTextNamesWindowsForWhatThisSystemDoes) {
    auto form = Open();
    std::vector<QString> texts;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        texts.push_back(w->toolTip());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texts.push_back(b->text());
        if (auto* l = qobject_cast<QLabel*>(w)) texts.push_back(l->text());
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) texts.push_back(c->itemText(i));
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) texts.push_back(t->tabText(i));
    }
    for (const QString& text : texts) {
        const QString rest = QString(text).remove(QStringLiteral("Windows Latin"));
        EXPECT_FALSE(rest.contains(QStringLiteral("Windows")) || rest.contains(QStringLiteral("registr")) ||
                     rest.contains(QStringLiteral(".EXE"), Qt::CaseInsensitive))
            << text.toStdString();
    }
    EXPECT_EQ(Child<TGCheckBox>(*form, "chkExternalPrint")->text().toStdString(), "Externí tisk přes jobfeed");
    EXPECT_EQ(Child<TGCheckBox>(*form, "chAutostart")->text().toStdString(),
              "Automatické spuštění programu po přihlášení:");
}

// Whether every control of the page shows all of itself: texts, check boxes and buttons as wide as
// their text, lists as wide as their entries (the two pickers excepted), the date format as wide
// as the longest format, each inside the page; and the page itself without scrolling as far as it
// fits: in both directions (Qt::Horizontal | Qt::Vertical), from top to bottom only, or not at all.
void ExpectNothingCut(QWidget& form, QWidget& page, const std::string& where, Qt::Orientations fits) {
    if (auto* scroll = qobject_cast<QScrollArea*>(&page)) {
        if (fits & Qt::Horizontal)
            EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width()) << where;
        if (fits & Qt::Vertical)
            EXPECT_LE(scroll->widget()->minimumSizeHint().height(), scroll->viewport()->height()) << where;
    }
    for (QWidget* w : page.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&form) || qobject_cast<QScrollBar*>(w)) continue;
        const std::string name = where + " " + w->objectName().toStdString();
        int needed = 0;
        if (auto* picture = qobject_cast<QLabel*>(w); picture && !picture->pixmap().isNull()) continue;
        if (qobject_cast<QAbstractButton*>(w) && !qobject_cast<QToolButton*>(w)) needed = w->sizeHint().width();
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap()) needed = l->sizeHint().width();
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->objectName() != QLatin1String("cbAltEscape") &&
                                                   c->objectName() != QLatin1String("cbPDFFileDateFormat"))
            needed = c->sizeHint().width();
        if (w->objectName() == QLatin1String("txtPDFFileDateFormat"))
            needed = w->fontMetrics().horizontalAdvance(QStringLiteral("yyyymmdd-hh_nn_ss_zzz")) + 8;
        EXPECT_GE(w->width(), needed) << name;
        const QRect inPage(w->mapTo(&page, QPoint(0, 0)), w->size());
        if (fits & Qt::Horizontal) {
            EXPECT_GE(inPage.left(), 0) << name;
            EXPECT_LE(inPage.right(), page.rect().right()) << name;
        }
        if (fits & Qt::Vertical) {
            EXPECT_GE(inPage.top(), 0) << name;
            EXPECT_LE(inPage.bottom(), page.rect().bottom()) << name;
        }
    }
}

// The window opens large enough for every tab: the tab bar without scroll buttons, each page and
// each control whole, the grid titles whole. At its minimum size, small enough for a screen of 640
// x 512, the pages scroll, the tab of lines and options from side to side only, and no tab
// squeezes a control.
TEST_F(SetupForm, EveryTabFitsTheWindowAndScrollsAtItsMinimum) {
    auto form = Open();
    auto* tabs = Child<QTabWidget>(*form, "pcSettings");
    const QSize minimum(TSetupForm::kMinimumWidth, TSetupForm::kMinimumHeight);
    struct Case {
        const char* how;
        QSize size;
    } cases[] = {{"opening", form->OpeningSize(QRect(0, 0, 1280, 1024))}, {"minimum", minimum}};
    EXPECT_EQ(form->minimumSize(), minimum);
    for (const Case& c : cases) {
        form->resize(c.size);
        const bool opening = c.how == std::string("opening");
        if (opening) { EXPECT_LE(tabs->tabBar()->sizeHint().width(), tabs->width()) << "the tab bar is cut"; }
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const std::string where = std::string(c.how) + " " + tabs->tabText(i).toStdString();
            const Qt::Orientations fits = opening ? Qt::Horizontal | Qt::Vertical
                                          : tabs->tabText(i).startsWith(QString::fromUtf8("Řá&dkování"))
                                              ? Qt::Orientations(Qt::Vertical)
                                              : Qt::Orientations();
            ExpectNothingCut(*form, *tabs->widget(i), where, fits);
        }
    }
    // Every grid title is whole, whatever the width the table asks for.
    form->resize(cases[0].size);
    for (TRecordGrid* grid : form->findChildren<TRecordGrid*>())
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            EXPECT_GE(grid->columnWidth(column), grid->horizontalHeader()->sectionSizeHint(column))
                << grid->objectName().toStdString() << " "
                << grid->model()->headerData(column, Qt::Horizontal).toString().toStdString();
}

// The window opens in the middle of the screen with a strip of the screen free on each side, as
// large as its contents ask within that.
TEST_F(SetupForm, OpensInTheMiddleWithAStripOfTheScreenOnEachSide) {
    auto form = Open();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((form->geometry().center() - available.center()).manhattanLength(), 2);
    for (const QRect screen : {QRect(0, 0, 1024, 768), QRect(0, 0, 800, 600)}) {
        const QSize size = form->OpeningSize(screen);
        SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
        EXPECT_LE(size.width() + 2 * kEdgeMargin, screen.width());
        EXPECT_LE(size.height() + 2 * kEdgeMargin, screen.height());
        EXPECT_GE(size.width(), form->minimumWidth());
    }
}

// On the signing tab the three fields stand one under another, all as wide, each on the line of
// its label.
TEST_F(SetupForm, TheSigningFieldsLineUpWithTheirLabels) {
    auto form = Open();
    form->resize(form->OpeningSize(QRect(0, 0, 1280, 1024)));
    auto* tabs = Child<QTabWidget>(*form, "pcSettings");
    QWidget* signing = Child<QWidget>(*form, "pcSigning");
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(signing)) tabs->setCurrentIndex(i);
    const std::pair<const char*, const char*> rows[] = {{"Výchozí nastavení pro podpis PDF:", "cbDefaultSignSetting"},
                                                        {"Obrázek podpisu:", "edtSignIco"},
                                                        {"Font textů podpisu:", "edtSignFont"}};
    // The lists fit themselves to their entries over a few turns of the event loop: the page is
    // measured once it stands still.
    QList<QRect> last;
    for (int turn = 0, still = 0; turn < 200 && still < 5; ++turn) {
        QTest::qWait(10);
        QList<QRect> now;
        for (const auto& row : rows) now.append(Child<QWidget>(*form, row.second)->geometry());
        still = now == last ? still + 1 : 0;
        last = now;
    }
    const auto place = [&](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
    const int width = Child<QWidget>(*form, "cbDefaultSignSetting")->width();
    for (const auto& [caption, name] : rows) {
        SCOPED_TRACE(name);
        QWidget* field = Child<QWidget>(*form, name);
        EXPECT_EQ(field->width(), width);
        TGLabel* label = nullptr;
        for (TGLabel* l : form->findChildren<TGLabel*>())
            if (l->Caption() == Utf8ToAnsi(caption)) label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_LE(std::abs(place(label).center().y() - place(field).center().y()), 2)
            << place(label).y() << " / " << place(field).y();
    }
}

// Every grid at the window's opening size: a column is cut only where no other column has more
// room than its titles and texts need, and the columns fit the grid without a scroll bar. The
// codes' characters show control bytes as ^A, ^L ..., never as empty boxes.
TEST_F(SetupForm, GridColumnsShareTheirRoomByWhatTheyShow) {
    auto form = Open();
    form->resize(form->OpeningSize(QRect(0, 0, 1280, 1024)));
    auto* tabs = Child<QTabWidget>(*form, "pcSettings");
    const auto needed = [](TRecordGrid& grid, int column) {
        int width = grid.horizontalHeader()->sectionSizeHint(column);
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            const QString text = grid.model()->index(row, column).data().toString();
            width = std::max(width, grid.fontMetrics().horizontalAdvance(text) + 8);
        }
        return width;
    };
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        for (TRecordGrid* grid : tabs->widget(i)->findChildren<TRecordGrid*>()) {
            if (!grid->isVisibleTo(form.get())) continue;
            const std::string name = grid->objectName().toStdString();
            const int columns = grid->model()->columnCount();
            bool cut = false;
            int total = 0;
            for (int c = 0; c < columns; ++c) {
                cut = cut || grid->columnWidth(c) < needed(*grid, c);
                total += grid->columnWidth(c);
            }
            EXPECT_LE(total, grid->viewport()->width()) << name;
            if (!cut) continue;
            for (int c = 0; c < columns; ++c)
                EXPECT_LE(grid->columnWidth(c), needed(*grid, c) + 16)
                    << name << ": a column is cut while "
                    << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString() << " has room to spare";
        }
    }
    auto* codes = Child<TRecordGrid>(*form, "grdPrintCodes");
    int withControlByte = 0;
    for (int row = 0; row < codes->model()->rowCount(); ++row) {
        const QString visual = codes->model()->index(row, 0).data().toString();
        const QString chars = codes->model()->index(row, 1).data().toString();
        for (const QChar ch : chars) EXPECT_GE(ch.unicode(), 0x20) << visual.toStdString();
        if ((QStringLiteral(" ") + visual).contains(QStringLiteral(" 001"))) {
            ++withControlByte;
            EXPECT_TRUE(chars.contains(QStringLiteral("^A"))) << chars.toStdString();
        }
    }
    EXPECT_GT(withControlByte, 0);
}

// A number typed outside the field's range is refused when the field is left, and says the range;
// one inside it is read with its decimals.
TEST_F(SetupForm, NumberFieldsRefuseAValueOutsideTheirRange) {
    auto form = Open();
    auto* left = Child<TGSpinEdit>(*form, "edtPDFLeftSpace");
    left->SetTextValue("5000", false);
    EXPECT_FALSE(left->TryLeave());
    ASSERT_EQ(ui_.Questions.size(), 1u);  // an error box
    EXPECT_THAT(ui_.Questions[0], HasSubstr(Utf8ToAnsi("Hodnota mimo povolené rozmezí!")));
    EXPECT_THAT(ui_.Questions[0], HasSubstr("-1000,00 do 1000,00"));
    left->SetTextValue("12,5", false);
    EXPECT_TRUE(left->TryLeave());
    EXPECT_DOUBLE_EQ(SpinValue(left), 12.5);
    EXPECT_EQ(ui_.Questions.size(), 1u);
}

}  // namespace
}  // namespace sg
