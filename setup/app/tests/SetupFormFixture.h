/*
 * Test fixture that opens the settings window on a scratch copy of the fixture settings file, with
 * fake printers, private XDG folders and a recorded elevation hook. Tests call Open to get a shown
 * window, find controls by object name through Child, Choose and Click, and call Close before
 * reading what the window left behind.
 */
#pragma once

#include "base/text/Ansi.h"
#include "gui/UiBasics.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "platform/messages/TMessageWindow.h"
#include "setup/app/SetupControls.h"
#include "setup/app/TSetupForm.h"
#include "setup/app/tests/SetupUiScript.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SettingsFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <string>

namespace sg {

// The settings window on a copy of the fixture settings file (every section), with printers of a
// fake scheduler, a message folder, XDG folders and a certificate store of its own.
class SetupFormFixture : public ::testing::Test {
protected:
    // The ScopedEnv members read dir_.Path() here, so dir_ must stay declared above them; the XDG
    // variables then point into the scratch folder for the test's whole life.
    SetupFormFixture()
        : configHome_("XDG_CONFIG_HOME", dir_.Path() + "user"),
          configDirs_("XDG_CONFIG_DIRS", dir_.Path() + "xdg"),
          dataHome_("XDG_DATA_HOME", dir_.Path() + "data") {
        test::EnsureOffscreenApplication();
        dir_.MakeDir("run");
        // The message folder gets exactly owner rwx (0700), because replace drops whatever mode it
        // was created with.
        std::filesystem::permissions(dir_ / "run", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        dir_.MakeDir("PDF");
        dir_.MakeDir("program");
        dir_.MakeDir("cfg");
        ini_ = dir_.Write("cfg/SPOOLGATE.INI", Fixture("jobtuner.ini"));
        // It holds stored passwords: a file that only its owner may read.
        std::filesystem::permissions(ini_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);

        // Two queues are set up: one with A4/Letter media, two bins and duplex, and one plain
        // queue, Kasa, set as the default.
        TPrinterQueue office{"Kancelář_HP", "Kancelář HP", "HP LaserJet", ""};
        TQueueAttributes attributes;
        attributes.media = {{"iso_a4_210x297mm", "A4", 21000, 29700}, {"na_letter_8.5x11in", "Letter", 21590, 27940}};
        attributes.sources = {{"top", "Horní zásobník"}, {"auto", "Automaticky"}};
        attributes.duplex = true;
        printers_.AddQueue(office, attributes);
        printers_.AddQueue({"Kasa", "", "Local Raw Printer", ""});
        printers_.SetDefault("Kasa");
    }
    void TearDown() override {
        // A failed test keeps its scratch folder so its files can be inspected.
        if (HasFailure()) dir_.Keep();
    }

    // A data file with the scratch PDF folder in place of "@PDF@".
    std::string Fixture(const std::string& name) const {
        std::string text = test::DataFile(name);
        // Replaces every "@PDF@" (five characters) with the scratch PDF folder, for example
        // "Folder=@PDF@" becomes "Folder=<scratch>/PDF/".
        for (std::size_t at; (at = text.find("@PDF@")) != std::string::npos;) text.replace(at, 5, dir_ / "PDF/");
        return text;
    }

    std::unique_ptr<TSetupForm> Open() {
        TSetupForm::TOptions options;
        options.ProgramFolder = dir_ / "program/";
        options.IniOverride = ini_;
        options.MessageFolder = MessageFolder();
        options.Printers = &printers_;
        options.CertificateFolder = dir_ / "certs/";
        options.TempFolder = dir_ / "temp/";
        // Records each settings file name elevation is asked for and returns elevationResult_, so
        // a test can make it fail (for example 127) without starting a process.
        options.RunElevated = [this](const std::string& iniFile) {
            elevatedFor_.push_back(iniFile);
            return elevationResult_;
        };
        auto form = std::make_unique<TSetupForm>(options);
        SetMainForm(form.get());
        form->show();
        // Lets the shown window handle its pending events before the test touches it.
        QCoreApplication::processEvents();
        return form;
    }
    void Close(std::unique_ptr<TSetupForm>& form) {
        // The main form is cleared before the window is destroyed, so it never names a deleted
        // window.
        SetMainForm(nullptr);
        form.reset();
    }

    std::string MessageFolder() const { return dir_ / "run/"; }
    template <class T>
    static T* Child(QWidget& form, const char* name) {
        T* widget = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void Choose(QWidget& form, const char* combo, const char* utf8Text) {
        auto* box = Child<TGComboBox>(form, combo);
        const int i = box->findText(QString::fromUtf8(utf8Text));
        // ASSERT here leaves only Choose; the calling test carries on after the failure.
        ASSERT_GE(i, 0) << combo << " " << utf8Text;
        box->setCurrentIndex(i);
    }
    static void Click(QWidget& form, const char* button) { Child<TGButton>(form, button)->click(); }

    test::ScratchFolder dir_{"jobtuner"};
    test::ScopedEnv configHome_, configDirs_, dataHome_;
    test::FakePrinterSystem printers_;
    SetupUiScript ui_;
    std::string ini_;
    int elevationResult_ = 0;
    std::vector<std::string> elevatedFor_;
};

}  // namespace sg
