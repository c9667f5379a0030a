// The bindings between the controls and the settings, the test for unsaved changes and the
// enabling rules of the settings window.
#include "setup/app/TSetupForm.h"

#include "base/Format.h"
#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "gui/QtText.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/controls/TGLabel.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "platform/printing/PrinterNames.h"
#include "settings/CodeTableLists.h"
#include "settings/FactoryCodes.h"
#include "setup/Autostart.h"
#include "setup/app/SetupControls.h"
#include "setup/app/SetupTexts.h"

#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>

namespace sg {
namespace {

// The twelve standard PDF fonts; entry i of the signature-font list stands for name i.
const char* const kStandardPdfFonts[] = {"Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
                                         "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
                                         "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique"};

// Scans the entries in order and returns the first whose item data is set and equals the number,
// or -1 when there is none. Entries added with an empty variant, such as a marked printer name,
// never match.
int IndexOfNumber(const QComboBox* box, int number) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).isValid() && box->itemData(i).toInt() == number) return i;
    return -1;
}
// A fallback of -1 leaves nothing chosen. SelectedNumber then reports false, so ControlsToSettings
// keeps the stored value and SettingsModified sees no change.
void SelectNumber(QComboBox* box, int number, int fallback) {
    const int i = IndexOfNumber(box, number);
    box->setCurrentIndex(i >= 0 ? i : fallback);
}
// Reports false when nothing is chosen or the chosen entry carries no data. In that case number
// keeps whatever the caller put in it, so callers can preset a default such as 0.
bool SelectedNumber(const QComboBox* box, int& number) {
    if (box->currentIndex() < 0 || !box->currentData().isValid()) return false;
    number = box->currentData().toInt();
    return true;
}
// An entry the list does not offer but the settings hold: kept as it is, marked.
int AddMarked(QComboBox* box, const QString& text, const QVariant& number) {
    box->addItem(text, number);
    // The new entry is always the last one, so its index is count minus one.
    const int i = box->count() - 1;
    // Dark red text and a tooltip set this entry apart from those the printer offers.
    box->setItemData(i, QColor(Qt::darkRed), Qt::ForegroundRole);
    box->setItemData(i, QString::fromUtf8("Nastavení tuto položku obsahuje, ale tiskárna ji nyní nenabízí."),
                     Qt::ToolTipRole);
    return i;
}
// Rounds to the nearest whole number with halves away from zero, so a spin value of 2.5 gives 3.
int Int(const QWidget* spin) { return static_cast<int>(std::lround(SpinValue(spin))); }
float Float(const QWidget* spin) { return static_cast<float>(SpinValue(spin)); }
bool FloatDiffers(float stored, const QWidget* spin) {
    return std::lround(static_cast<double>(stored) * 10000) != std::lround(SpinValue(spin) * 10000);
}
bool Checked(const TGCheckBox* box) { return box->isChecked(); }
// The number of the chosen paper or bin, or none when it means what the stored one means: the
// first entry (0, the printer's own default) stands for a stored value below 1 as well.
bool ChosenPaperOrBin(const QComboBox* box, int stored, int& number) {
    // Example: with stored -1 and the first entry (0) chosen, the result is false, so -1 stays and
    // counts as no change. With stored 5 and the first entry chosen, the result is true with
    // number 0.
    if (!SelectedNumber(box, number)) return false;
    return !(number == 0 && stored < 0);
}
std::string Text(const QComboBox* box) { return FromQString(box->currentText()); }
// Chooses the stored printer in the list, adding it marked when the list lacks it; the first entry
// when none is stored.
void SelectPrinter(QComboBox* box, const std::string& stored) {
    // The first entry whose name matches wins, because the loop stops once index is set. A blank
    // stored name leaves index at -1 and selects entry 0. A non-blank name the list lacks becomes
    // a marked entry without data.
    int index = -1;
    for (int i = 0; i < box->count() && index < 0; ++i)
        if (SamePrinterName(FromQString(box->itemText(i)), stored)) index = i;
    if (index < 0 && !STrim(stored).empty()) index = AddMarked(box, ToQString(stored), {});
    box->setCurrentIndex(index < 0 ? 0 : index);
}
// Whether the chosen printer is another than the stored one: compared without regard to case, as
// the list was matched when it was loaded, and the first entry stands for none stored.
bool PrinterDiffers(const std::string& stored, const QComboBox* box) {
    // Example: a blank stored name with entry 0 shown is not a change, while a blank stored name
    // with entry 2 shown is a change.
    return !SamePrinterName(stored, Text(box)) && !(STrim(stored).empty() && box->currentIndex() == 0);
}

}  // namespace

// Fills every control from doc_.Ini. Values outside a control's range fall back to a fixed entry
// or number. controlsLoaded_ stays false for the whole fill and becomes true only at its end.
void TSetupForm::SettingsToControls() {
    controlsLoaded_ = false;
    const TIniPrint& s = doc_.Ini;

    // Printer
    SelectPrinter(cbPrinter_, s.PrinterName);
    // Any orientation outside 0 to 2 is shown as entry 0.
    cbPageOrient_->setCurrentIndex(s.PageOrientation >= 0 && s.PageOrientation <= 2 ? s.PageOrientation : 0);
    // Refills the paper and bin lists for the printer just chosen. This must come before the paper
    // and bin are chosen below, because the refill clears both lists.
    cbPrinterChange();
    for (auto [box, value] : {std::pair{cbPrinterPageFormat_, s.PrinterPageFormat}, {cbPrinterBin_, s.PrinterBin}}) {
        int i = IndexOfNumber(box, value);
        // A stored number above 0 that the new list lacks gets a marked entry carrying that
        // number. ControlsToSettings then writes it back unchanged instead of losing it.
        if (i < 0 && value > 0)
            i = AddMarked(box, ToQString(Format(U("Č. %d (tiskárna jej nenabízí)").c_str(), value)), value);
        // None chosen (no key, or the factory value -1): the first entry, the printer's own default.
        box->setCurrentIndex(i < 0 ? 0 : i);
    }
    SelectNumber(cbDuplexMode_, s.DuplexMode, 0);
    SelectPrinter(cbPDFPrinter_, s.PDFPrinterName);
    chkCapturePort_->setChecked(s.CapturePort);
    // The settings count ports from 1 and the list from 0, so port 1 is entry 0.
    cbCapturePortNumber_->setCurrentIndex(s.CapturePortNumber - 1);
    {
        // The code page is found by its text name; an unknown name shows the first entry.
        const int i = cbCaptureCodePage_->findText(ToQString(CodePageToStr(s.CaptureCodePage)));
        cbCaptureCodePage_->setCurrentIndex(i < 0 ? 0 : i);
    }
    // Only types 0 to 5 are accepted; any other value shows entry 0.
    cbControlCodeType_->setCurrentIndex(
        s.CaptureControlCodeType >= 0 && s.CaptureControlCodeType < 6 ? s.CaptureControlCodeType : 0);
    // Buffer outside 0 to 64 shows 4, copies outside 0 to 64 show 1, and a timeout outside 0 to 60
    // shows 1.
    SetSpinValue(cbCaptureBuffer_, s.CaptureBuffer < 0 || s.CaptureBuffer > 64 ? 4 : s.CaptureBuffer);
    SetSpinValue(edtCaptureCopies_, s.CaptureCopies < 0 || s.CaptureCopies > 64 ? 1 : s.CaptureCopies);
    SetSpinValue(edtCaptureTimeout_, s.CaptureTimeout < 0 || s.CaptureTimeout > 60 ? 1 : s.CaptureTimeout);
    chkCapturePortLoadHi_->setChecked(s.CapturePortLoadHi);

    // Lines and other options
    chAutostart_->setChecked(s.AutoStart);
    chkRenameFiles_->setChecked(s.RenameFiles);
    chkCheckWebUpdates_->setChecked(s.CheckWebUpdates);
    chkExternalPrint_->setChecked(s.ExternalPrint);
    chDocT602_->setChecked(s.DocT602);
    chkPcFand_->setChecked(s.PcFand);
    chkNotPrintFillChars_->setChecked(s.NotPrintFillChars);
    chkTruncateEmptyLinesAtDocumentEnd_->setChecked(s.TruncateEmptyLinesAtDocumentEnd);
    chkReactiveActiveWindows_->setChecked(s.ReactiveActiveWindows);
    SelectNumber(cbAutoStartType_, s.AutoStartType, 0);
    // When autostart is on and StartInRegistry() reports true, the entry with number 1 is chosen
    // whatever type is stored.
    if (s.AutoStart && StartInRegistry()) SelectNumber(cbAutoStartType_, 1, 0);
    SetSpinValue(edtDelay_, s.Delay);
    SetSpinValue(edtSpyTimeout_, s.SpyTimeout);
    SetSpinValue(edtLinesPerInch_, s.LinesPerInch);
    SetSpinValue(edtDeltaX_, s.DeltaX);
    SetSpinValue(edtDeltaY_, s.DeltaY);
    SetSpinValue(edtDeltaXLandscape_, s.DeltaXLandscape);
    SetSpinValue(edtDeltaYLandscape_, s.DeltaYLandscape);
    // Entry 0 is automatic and entry 1 is manual; UpdateControlStates enables the line width and
    // spacing fields only for entry 1.
    cbAutomatSettings_->setCurrentIndex(s.AutoLineSettings ? 0 : 1);
    SetSpinValue(edtLineWidth_, s.LineWidth);
    SetSpinValue(edtLineDistanc_, s.LineDistanc);
    // A priority outside 0 to 2 leaves nothing chosen. Saving and the change test then both skip
    // the priority, so the stored value survives.
    cbAppPriority_->setCurrentIndex(s.AppPriority >= 0 && s.AppPriority < 3 ? s.AppPriority : -1);
    SetSpinValue(txtAltEscape_, s.AltEscape);

    // Fonts
    pitchFonts_ = {s.Font10CPI, s.Font12CPI, s.Font15CPI, s.Font17CPI, s.Font20CPI};
    // The first row is checked first, so a DefaultFont of 1 or one out of range ends on the 10 CPI
    // row. A value from 2 to 5 then checks row DefaultFont - 1 instead.
    pitch_[0].Default->setChecked(true);
    if (s.DefaultFont >= 2 && s.DefaultFont <= 5) pitch_[s.DefaultFont - 1].Default->setChecked(true);
    const float pitches[] = {s.CharPerInch10CPI, s.CharPerInch12CPI, s.CharPerInch15CPI, s.CharPerInch17CPI,
                             s.CharPerInch20CPI};
    for (int i = 0; i < 5; ++i) SetSpinValue(pitch_[i].Pitch, pitches[i]);
    chkStaticHeight_->setChecked(s.StaticHeight);
    chkRowSizeByFont_->setChecked(s.RowSizeByFont);
    chkIniFontByDoc_->setChecked(s.IniFontByDoc);
    cbRespectFontAttribOnFontChange_->setChecked(s.RespectFontAttribOnFontChange);
    chkShowAllFonts_->setChecked(s.ShowAllFonts);

    // PDF
    edtPDFFilePath_->SetText(s.PDFFilePath);
    {
        // The mail client must match exactly, including case; otherwise the first entry is shown.
        const int i = cbMapiClients_->findText(ToQString(s.MapiClient), Qt::MatchExactly | Qt::MatchCaseSensitive);
        cbMapiClients_->setCurrentIndex(i < 0 ? 0 : i);
    }
    chkMailsBySMTP_->setChecked(s.MailsBySMTP);
    chkMapi32bite_->setChecked(s.Mapi32bite);
    chkUseInternalPDFViewer_->setChecked(s.UseInternalPDFViewer);
    chkPDFAutoSave_->setChecked(s.PDFAutoSave);
    chkPDFOpenAfterSave_->setChecked(s.OpenAfterSave);
    chkPDFSendMailAfterSave_->setChecked(s.PDFSendMailAfterSave);
    chkPDFSignAfterSave_->setChecked(s.PDFSignAfterSave);
    chkPDFFileOrderFillZero_->setChecked(s.PDFFileOrderFillZero);
    SetSpinValue(edtPDFLeftSpace_, s.PDFLeftSpace);
    SetSpinValue(edtPDFTopSpace_, s.PDFTopSpace);
    // An unknown protection type leaves nothing chosen. UpdateControlStates then reads protection
    // as 0 and disables the password fields.
    SelectNumber(cbPDFProtectionType_, s.PDFProtectionType, -1);
    edtPassword_->SetText(s.PDFPassword);
    SelectNumber(cbPDFAutosaveNameType_, s.PDFAutosaveNameType, 0);
    edtPDFConstFileName_->SetText(s.PDFConstFileName);
    SetSpinValue(edtPDFFileOrder_, s.PDFFileOrder);
    // Keeps the counter as the spin box shows it after rounding. ControlsToSettings and
    // SettingsModified compare against this, so only an edit by the user counts.
    loadedPdfFileOrder_ = Int(edtPDFFileOrder_);
    txtPDFFileDateFormat_->SetText(s.PDFFileDateFormat);
    cbPDFExistsFileAction_->setCurrentIndex(
        s.PDFExistsFileAction >= 0 && s.PDFExistsFileAction < 3 ? s.PDFExistsFileAction : -1);

    // Signing
    FillDefaultSignSettings();
    edtSignIco_->SetText(s.SignIco);
    // The preview follows the icon file just loaded.
    RefreshSignIcoPreview();
    {
        // The standard names compare without regard to case; a name without an entry of its own
        // (the Courier fonts) is kept as an entry of its own, so that a save does not lose it.
        while (edtSignFont_->count() > 8) edtSignFont_->removeItem(8);
        int index = 0;
        const std::string wanted = SUpperCase(s.SignFontPostCriptName);
        // Example: "courier-bold" upper-cases to match i = 9, which adds a marked entry with data
        // 9 at index 8. "Times-Roman" matches i = 4 and picks entry 4. An empty or unknown name
        // leaves entry 0.
        for (int i = 0; i < 12; ++i)
            if (!wanted.empty() && SUpperCase(kStandardPdfFonts[i]) == wanted)
                index = i < 8 ? i : AddMarked(edtSignFont_, QString::fromLatin1(kStandardPdfFonts[i]), i);
        edtSignFont_->setCurrentIndex(index);
    }
    controlsLoaded_ = true;
}

// Writes the controls back into doc_.Ini. A list with nothing chosen, or a paper or bin that still
// means the stored value, leaves that field as it was.
void TSetupForm::ControlsToSettings() {
    TIniPrint& s = doc_.Ini;
    int n = 0;
    // A name that means the shown printer stays as the file writes it.
    if (!SamePrinterName(s.PrinterName, Text(cbPrinter_))) s.PrinterName = Text(cbPrinter_);
    // The orientation index is stored as it is.
    s.PageOrientation = cbPageOrient_->currentIndex();
    // The same variable n serves every list. It is read only when the helper returned true and so
    // has just written it.
    if (ChosenPaperOrBin(cbPrinterPageFormat_, s.PrinterPageFormat, n)) s.PrinterPageFormat = n;
    if (ChosenPaperOrBin(cbPrinterBin_, s.PrinterBin, n)) s.PrinterBin = n;
    if (SelectedNumber(cbDuplexMode_, n)) s.DuplexMode = n;
    if (!SamePrinterName(s.PDFPrinterName, Text(cbPDFPrinter_))) s.PDFPrinterName = Text(cbPDFPrinter_);
    s.CapturePort = false;

    s.AutoStart = Checked(chAutostart_);
    s.RenameFiles = Checked(chkRenameFiles_);
    s.CheckWebUpdates = Checked(chkCheckWebUpdates_);
    s.ExternalPrint = Checked(chkExternalPrint_);
    s.DocT602 = Checked(chDocT602_);
    s.PcFand = Checked(chkPcFand_);
    s.NotPrintFillChars = Checked(chkNotPrintFillChars_);
    s.TruncateEmptyLinesAtDocumentEnd = Checked(chkTruncateEmptyLinesAtDocumentEnd_);
    s.ReactiveActiveWindows = Checked(chkReactiveActiveWindows_);
    // Type numbers are narrowed to the byte fields of the settings.
    if (SelectedNumber(cbAutoStartType_, n)) s.AutoStartType = static_cast<std::uint8_t>(n);
    s.Delay = Float(edtDelay_);
    s.SpyTimeout = Float(edtSpyTimeout_);
    s.LinesPerInch = Float(edtLinesPerInch_);
    s.DeltaX = Float(edtDeltaX_);
    s.DeltaY = Float(edtDeltaY_);
    s.DeltaXLandscape = Float(edtDeltaXLandscape_);
    s.DeltaYLandscape = Float(edtDeltaYLandscape_);
    s.AutoLineSettings = cbAutomatSettings_->currentIndex() == 0;
    s.LineWidth = Int(edtLineWidth_);
    s.LineDistanc = Int(edtLineDistanc_);
    if (cbAppPriority_->currentIndex() >= 0) s.AppPriority = cbAppPriority_->currentIndex();
    s.AltEscape = Int(txtAltEscape_);

    s.Font10CPI = pitchFonts_[0];
    s.Font12CPI = pitchFonts_[1];
    s.Font15CPI = pitchFonts_[2];
    s.Font17CPI = pitchFonts_[3];
    s.Font20CPI = pitchFonts_[4];
    // The result is 1 unless some row is checked. If more than one is checked, the last checked
    // row wins.
    s.DefaultFont = 1;
    for (int i = 0; i < 5; ++i)
        if (pitch_[i].Default->isChecked()) s.DefaultFont = i + 1;
    float* pitches[] = {&s.CharPerInch10CPI, &s.CharPerInch12CPI, &s.CharPerInch15CPI, &s.CharPerInch17CPI,
                        &s.CharPerInch20CPI};
    // The pointer table lets one loop write the five pitch fields in row order.
    for (int i = 0; i < 5; ++i) *pitches[i] = Float(pitch_[i].Pitch);
    s.StaticHeight = Checked(chkStaticHeight_);
    s.RowSizeByFont = Checked(chkRowSizeByFont_);
    s.IniFontByDoc = Checked(chkIniFontByDoc_);
    s.RespectFontAttribOnFontChange = Checked(cbRespectFontAttribOnFontChange_);
    s.ShowAllFonts = Checked(chkShowAllFonts_);

    s.PDFFilePath = edtPDFFilePath_->Text();
    s.MapiClient = Text(cbMapiClients_);
    s.MailsBySMTP = Checked(chkMailsBySMTP_);
    s.Mapi32bite = Checked(chkMapi32bite_);
    s.UseInternalPDFViewer = Checked(chkUseInternalPDFViewer_);
    s.PDFAutoSave = Checked(chkPDFAutoSave_);
    s.OpenAfterSave = Checked(chkPDFOpenAfterSave_);
    s.PDFSendMailAfterSave = Checked(chkPDFSendMailAfterSave_);
    s.PDFSignAfterSave = Checked(chkPDFSignAfterSave_);
    s.PDFFileOrderFillZero = Checked(chkPDFFileOrderFillZero_);
    s.PDFLeftSpace = Float(edtPDFLeftSpace_);
    s.PDFTopSpace = Float(edtPDFTopSpace_);
    if (SelectedNumber(cbPDFProtectionType_, n)) s.PDFProtectionType = static_cast<std::uint8_t>(n);
    s.PDFPassword = STrim(edtPassword_->Text());
    if (SelectedNumber(cbPDFAutosaveNameType_, n)) s.PDFAutosaveNameType = static_cast<std::uint8_t>(n);
    s.PDFConstFileName = edtPDFConstFileName_->Text();
    // The counter is the engine's: only a number the user typed replaces what it has reached.
    if (Int(edtPDFFileOrder_) != loadedPdfFileOrder_) s.PDFFileOrder = Int(edtPDFFileOrder_);
    // Blanks around the format would end up in the file names.
    s.PDFFileDateFormat = STrim(txtPDFFileDateFormat_->Text());
    if (cbPDFExistsFileAction_->currentIndex() >= 0) s.PDFExistsFileAction = cbPDFExistsFileAction_->currentIndex();

    // The first entry means no default signing setting and is stored as an empty name.
    s.DefaultSignSetting = cbDefaultSignSetting_->currentIndex() > 0 ? Text(cbDefaultSignSetting_) : std::string();
    s.SignIco = edtSignIco_->Text();
    // Entry 0, or an entry whose data is 0, gives font 0 and an empty name. Data from 1 to 11
    // gives the standard name; for example, a marked entry with data 9 stores "Courier-Bold".
    const int font = edtSignFont_->currentIndex() > 0 ? edtSignFont_->currentData().toInt() : 0;
    s.SignFontPostCriptName = font > 0 && font < 12 ? kStandardPdfFonts[font] : "";
    // SettingsModified returns true at once while this flag is set, so it is cleared only after
    // everything has been written.
    recordsChanged_ = false;
}

// Compares the controls with doc_.Ini and returns true at the first difference. It uses the same
// equivalences as ControlsToSettings: blank printer against entry 0, paper or bin default,
// out-of-range orientation, case-blind names, and floats to four decimals. As a result, a fill
// followed by this test with no edits yields false.
bool TSetupForm::SettingsModified() {
    if (recordsChanged_) return true;
    const TIniPrint& s = doc_.Ini;
    const TFont* stored[] = {&s.Font10CPI, &s.Font12CPI, &s.Font15CPI, &s.Font17CPI, &s.Font20CPI};
    for (int i = 0; i < 5; ++i) {
        const TFont& a = *stored[i];
        const TFont& b = pitchFonts_[i];
        // Fonts are compared field by field: name, charset, color, height, style and size.
        if (a.Name != b.Name || a.Charset != b.Charset || a.Color != b.Color || a.Height() != b.Height() ||
            !(a.Style == b.Style) || a.Size() != b.Size())
            return true;
    }
    // A stored DefaultFont outside 1 to 5 is not compared at all.
    if (s.DefaultFont >= 1 && s.DefaultFont <= 5 && !pitch_[s.DefaultFont - 1].Default->isChecked()) return true;
    const float pitches[] = {s.CharPerInch10CPI, s.CharPerInch12CPI, s.CharPerInch15CPI, s.CharPerInch17CPI,
                             s.CharPerInch20CPI};
    for (int i = 0; i < 5; ++i)
        if (FloatDiffers(pitches[i], pitch_[i].Pitch)) return true;
    if (FloatDiffers(s.Delay, edtDelay_) || FloatDiffers(s.SpyTimeout, edtSpyTimeout_) ||
        FloatDiffers(s.LinesPerInch, edtLinesPerInch_) || FloatDiffers(s.DeltaX, edtDeltaX_) ||
        FloatDiffers(s.DeltaY, edtDeltaY_) || FloatDiffers(s.DeltaXLandscape, edtDeltaXLandscape_) ||
        FloatDiffers(s.DeltaYLandscape, edtDeltaYLandscape_))
        return true;
    int n = 0;
    if (s.AutoStart != Checked(chAutostart_) || s.DocT602 != Checked(chDocT602_) || s.PcFand != Checked(chkPcFand_) ||
        s.CheckWebUpdates != Checked(chkCheckWebUpdates_))
        return true;
    if (SelectedNumber(cbAutoStartType_, n) && n != s.AutoStartType) return true;
    if (PrinterDiffers(s.PrinterName, cbPrinter_)) return true;
    if (s.StaticHeight != Checked(chkStaticHeight_) || s.RowSizeByFont != Checked(chkRowSizeByFont_) ||
        s.AutoLineSettings != (cbAutomatSettings_->currentIndex() == 0) || s.LineWidth != Int(edtLineWidth_) ||
        s.LineDistanc != Int(edtLineDistanc_) || s.RenameFiles != Checked(chkRenameFiles_) ||
        s.TruncateEmptyLinesAtDocumentEnd != Checked(chkTruncateEmptyLinesAtDocumentEnd_) ||
        (cbAppPriority_->currentIndex() >= 0 && s.AppPriority != cbAppPriority_->currentIndex()) ||
        s.AltEscape != Int(txtAltEscape_) || s.ExternalPrint != Checked(chkExternalPrint_) ||
        s.IniFontByDoc != Checked(chkIniFontByDoc_) || s.NotPrintFillChars != Checked(chkNotPrintFillChars_) ||
        s.RespectFontAttribOnFontChange != Checked(cbRespectFontAttribOnFontChange_))
        return true;
    if (SelectedNumber(cbDuplexMode_, n) && n != s.DuplexMode) return true;
    // A stored orientation out of range is shown as entry 0, so entry 0 is then no change.
    if (s.PageOrientation != cbPageOrient_->currentIndex() &&
        !(cbPageOrient_->currentIndex() == 0 && (s.PageOrientation < 0 || s.PageOrientation > 2)))
        return true;
    if (ChosenPaperOrBin(cbPrinterBin_, s.PrinterBin, n) && n != s.PrinterBin) return true;
    if (ChosenPaperOrBin(cbPrinterPageFormat_, s.PrinterPageFormat, n) && n != s.PrinterPageFormat) return true;
    if (s.PDFFilePath != edtPDFFilePath_->Text() || s.PDFAutoSave != Checked(chkPDFAutoSave_) ||
        s.OpenAfterSave != Checked(chkPDFOpenAfterSave_) ||
        s.UseInternalPDFViewer != Checked(chkUseInternalPDFViewer_) ||
        s.PDFSendMailAfterSave != Checked(chkPDFSendMailAfterSave_) || s.MailsBySMTP != Checked(chkMailsBySMTP_) ||
        s.PDFConstFileName != edtPDFConstFileName_->Text() || s.MapiClient != Text(cbMapiClients_))
        return true;
    // The counter and its zero fill matter only for name types 2 and 3, and the date format only
    // for types 1 and 3. Both count only while auto save is checked.
    if (Checked(chkPDFAutoSave_) && SelectedNumber(cbPDFAutosaveNameType_, n)) {
        if ((n == 2 || n == 3) && (Int(edtPDFFileOrder_) != loadedPdfFileOrder_ ||
                                   s.PDFFileOrderFillZero != Checked(chkPDFFileOrderFillZero_)))
            return true;
        if ((n == 1 || n == 3) && STrim(s.PDFFileDateFormat) != STrim(txtPDFFileDateFormat_->Text())) return true;
    }
    if (SelectedNumber(cbPDFProtectionType_, n) && n != s.PDFProtectionType) return true;
    if (cbPDFExistsFileAction_->currentIndex() >= 0 && s.PDFExistsFileAction != cbPDFExistsFileAction_->currentIndex())
        return true;
    if (SelectedNumber(cbPDFAutosaveNameType_, n) && n != s.PDFAutosaveNameType) return true;
    if (PrinterDiffers(s.PDFPrinterName, cbPDFPrinter_)) return true;
    if (s.ShowAllFonts != Checked(chkShowAllFonts_) || s.ReactiveActiveWindows != Checked(chkReactiveActiveWindows_) ||
        s.PDFSignAfterSave != Checked(chkPDFSignAfterSave_))
        return true;
    // The list found the stored name without regard to case; a name in other letters is no change.
    if (s.DefaultSignSetting.empty() ? cbDefaultSignSetting_->currentIndex() > 0
                                     : SUpperCase(s.DefaultSignSetting) != SUpperCase(Text(cbDefaultSignSetting_)))
        return true;
    if (s.SignIco != edtSignIco_->Text() || s.Mapi32bite != Checked(chkMapi32bite_)) return true;
    const int font = edtSignFont_->currentIndex() > 0 ? edtSignFont_->currentData().toInt() : 0;
    // An empty stored name against entry 0 is no change. "Helvetica" in any case against entry 0
    // is also no change, even though saving would store an empty name.
    if (SUpperCase(s.SignFontPostCriptName) != SUpperCase(font > 0 ? kStandardPdfFonts[font] : "") &&
        !(font == 0 && SUpperCase(s.SignFontPostCriptName) == "HELVETICA"))
        return true;
    // A new password or new PDF margins count too: closing the window would lose them.
    if (s.PDFPassword != STrim(edtPassword_->Text()) || FloatDiffers(s.PDFLeftSpace, edtPDFLeftSpace_) ||
        FloatDiffers(s.PDFTopSpace, edtPDFTopSpace_))
        return true;
    return false;
}

// Enables and disables controls according to the current choices. The first rules always apply;
// the rest wait until activated_ is set.
void TSetupForm::UpdateControlStates() {
    // The two check boxes lock each other: checking one disables the other.
    chkStaticHeight_->setEnabled(!Checked(chkRowSizeByFont_));
    chkRowSizeByFont_->setEnabled(!Checked(chkStaticHeight_));
    const bool manualLines = cbAutomatSettings_->currentIndex() == 1;
    edtLineWidth_->setEnabled(manualLines);
    edtLineDistanc_->setEnabled(manualLines);
    const bool autoSave = Checked(chkPDFAutoSave_);
    chkPDFOpenAfterSave_->setEnabled(autoSave);
    chkPDFSendMailAfterSave_->setEnabled(autoSave);
    chkPDFSignAfterSave_->setEnabled(autoSave);
    if (!activated_) return;

    chkCapturePort_->setEnabled(portCaptureAvailable_);
    // When port capture is not available, the box is unchecked as well as disabled, so the capture
    // controls below also go off.
    if (!portCaptureAvailable_) chkCapturePort_->setChecked(false);
    const bool capture = portCaptureAvailable_ && Checked(chkCapturePort_);
    for (QWidget* w : {static_cast<QWidget*>(cbCapturePortNumber_), static_cast<QWidget*>(cbCaptureCodePage_),
                       static_cast<QWidget*>(cbControlCodeType_), cbCaptureBuffer_, edtCaptureCopies_,
                       edtCaptureTimeout_, static_cast<QWidget*>(chkCapturePortLoadHi_)})
        w->setEnabled(capture);

    int nameType = 0;
    // nameType stays 0 when nothing is chosen, which disables the counter, the date format and the
    // name field.
    SelectedNumber(cbPDFAutosaveNameType_, nameType);
    cbPDFAutosaveNameType_->setEnabled(autoSave);
    cbPDFExistsFileAction_->setEnabled(autoSave);
    edtPDFFileOrder_->setEnabled(autoSave && (nameType == 2 || nameType == 3));
    chkPDFFileOrderFillZero_->setEnabled(edtPDFFileOrder_->isEnabled());
    cbPDFFileDateFormat_->setEnabled(autoSave && (nameType == 1 || nameType == 3));
    txtPDFFileDateFormat_->setEnabled(cbPDFFileDateFormat_->isEnabled());
    edtPDFConstFileName_->setEnabled(autoSave && nameType > 0);
    // Name type 4 labels the field as a fixed name; every other type labels it as a prefix.
    lblPDFConstFileName_->SetCaption(U(nameType == 4 ? "Pevné jméno:" : "Prefix:"));
    int protection = 0;
    SelectedNumber(cbPDFProtectionType_, protection);
    edtPassword_->setEnabled(protection > 0);
    chkShowPassword_->setEnabled(protection > 0);
    // The SMTP dialog comes with its own part of the program; until then its button stays off.
    btnMailsBySMTP_->setEnabled(Checked(chkMailsBySMTP_) && btnMailsBySMTP_->property("dialogReady").toBool());
    // Mail client choice and its 32-bit option are available only while SMTP is not checked.
    cbMapiClients_->setEnabled(!Checked(chkMailsBySMTP_));
    chkMapi32bite_->setEnabled(cbMapiClients_->isEnabled());

    cbAutoStartType_->setEnabled(Checked(chAutostart_));
}

// Refills the paper and bin lists for the printer shown. Numbers are remembered only from entries
// past the first, because entry 0 is the default. Example: switching printers with paper 9 chosen
// keeps 9 if the new list has it and shows entry 0 otherwise. Marked entries are dropped by the
// refill.
void TSetupForm::LoadPrinterFormatsAndBins() {
    int paper = -1, bin = -1;
    if (cbPrinterPageFormat_->currentIndex() > 0) SelectedNumber(cbPrinterPageFormat_, paper);
    if (cbPrinterBin_->currentIndex() > 0) SelectedNumber(cbPrinterBin_, bin);
    // Blocking the signals keeps clear and addItem from firing the lists' change handlers while
    // they are half built.
    const QSignalBlocker b1(cbPrinterPageFormat_), b2(cbPrinterBin_);
    cbPrinterPageFormat_->clear();
    cbPrinterBin_->clear();
    // The internal PDF printer gets its own paper list and a single default bin with number 0.
    if (Text(cbPrinter_) == U(kInternalPdfPrinter)) {
        std::vector<std::pair<std::string, int>> formats;
        LoadPdfInternaPageFormats(formats);
        for (const auto& [name, number] : formats) cbPrinterPageFormat_->addItem(ToQString(name), number);
        cbPrinterBin_->addItem(QString::fromUtf8("Výchozí nastavení"), 0);
    } else {
        for (const auto& [name, number] : printers_.Papers(Text(cbPrinter_)))
            cbPrinterPageFormat_->addItem(ToQString(name), number);
        for (const auto& [name, number] : printers_.Bins(Text(cbPrinter_)))
            cbPrinterBin_->addItem(ToQString(name), number);
    }
    // A paper of -1, or one the new list lacks, selects entry 0.
    cbPrinterPageFormat_->setCurrentIndex(
        paper > 0 && IndexOfNumber(cbPrinterPageFormat_, paper) >= 0 ? IndexOfNumber(cbPrinterPageFormat_, paper) : 0);
    cbPrinterBin_->setCurrentIndex(bin > 0 && IndexOfNumber(cbPrinterBin_, bin) >= 0 ? IndexOfNumber(cbPrinterBin_, bin)
                                                                                     : 0);
}

void TSetupForm::cbPrinterChange() { LoadPrinterFormatsAndBins(); }

void TSetupForm::ApplyPitchFonts() {
    // Each sample label shows its pitch's font, and the heights are then aligned again.
    for (int i = 0; i < 5; ++i) pitch_[i].Sample->setFont(ToQFont(pitchFonts_[i]));
    AlignPitchLabels();
}

void TSetupForm::AlignPitchLabels() {
    // Caps each sample at its button's hinted height, so a large font does not stretch the row.
    for (TPitchRow& row : pitch_) row.Sample->setMaximumHeight(row.Button->sizeHint().height());
}

void TSetupForm::ChoosePitchFont(int pitch) {
    // Only scalable fonts are offered, and only monospaced ones unless all fonts are to be shown.
    QFontDialog::FontDialogOptions options = QFontDialog::ScalableFonts;
    if (!Checked(chkShowAllFonts_)) options |= QFontDialog::MonospacedFonts;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(pitchFonts_[pitch]), this, {}, options);
    // A cancelled dialog keeps the font; the samples are refreshed either way.
    if (ok) AssignQFont(pitchFonts_[pitch], chosen);
    ApplyPitchFonts();
}

void TSetupForm::chkShowAllFontsClick() { UpdateControlStates(); }

void TSetupForm::cbAltEscapeChange() {
    int value = 0;
    // The number is read from the first four characters of the entry, trimmed. An entry that does
    // not start with a number leaves the spin box as it was.
    if (cbAltEscape_->currentIndex() >= 0 && TextToInt(STrim(SLeft(Text(cbAltEscape_), 4)), value))
        SetSpinValue(txtAltEscape_, value);
}

void TSetupForm::cbAltEscapeDropDown() {
    const int value = Int(txtAltEscape_);
    // A value of zero or less preselects nothing.
    if (value <= 0) return;
    for (int i = 0; i < cbAltEscape_->count(); ++i) {
        int n = 0;
        // Here only the first three characters are read. The loop does not stop, so the last
        // matching entry is the one selected.
        if (TextToInt(STrim(SLeft(FromQString(cbAltEscape_->itemText(i)), 3)), n) && n == value) {
            // Blocking signals keeps this choice from running cbAltEscapeChange and writing back
            // into the spin box.
            const QSignalBlocker block(cbAltEscape_);
            cbAltEscape_->setCurrentIndex(i);
        }
    }
}

void TSetupForm::cbPDFFileDateFormatChange() {
    if (cbPDFFileDateFormat_->currentIndex() < 0) return;
    // The entry's format, without the blanks that part it from its description.
    const std::string text = Text(cbPDFFileDateFormat_);
    // Example: "dd.mm.yyyy (day)" gives "dd.mm.yyyy". Text without '(' is taken whole, because
    // substr up to npos keeps the full string.
    txtPDFFileDateFormat_->SetText(STrim(text.substr(0, text.find('('))));
    // The picker has done its part: the format is in the field. Kept, the entry would show cut
    // in the picker's width.
    cbPDFFileDateFormat_->setCurrentIndex(-1);
}

void TSetupForm::RefreshSignIcoPreview() {
    // The file name is converted from ANSI to UTF-8. An empty name or a missing file leaves an
    // empty pixmap, which clears the preview.
    const QString file = QString::fromStdString(AnsiToUtf8(edtSignIco_->FileName()));
    QPixmap picture;
    if (!file.isEmpty() && QFileInfo(file).isFile()) picture.load(file);
    imgSignIco_->setPixmap(picture);
}

void TSetupForm::chDocT602Click() {
    // The notice appears only when the box is being checked with loadPhase_ at 2. A reset runs
    // with phase 1, so it shows nothing.
    if (loadPhase_ != 2 || !Checked(chDocT602_)) return;
    OKMsgDlg(U("Pro tisk dokumentů z textového editoru T602 jsou dvě možnosti:\r\n"
               "1. Volbu vypněte, zkopírujte ovladač tiskárny z podadresáře \"T602\" adresáře programu do adresáře "
               "programu T602 a v T602 jej zvolte jako tiskové zařízení.\r\n"
               "2. Volbu ponechte zapnutou a v nastavení adresáře omezte řídící kódy na uživatelskou sadu."),
             Caption());
}

// Resets settings and code table to defaults after the user confirms. loadPhase_ is 1 while the
// controls refill, and phase 2 returns before fonts, codes and states are refreshed.
void TSetupForm::btnDefaultValuesClick() {
    if (!YesNoMsgDlg(U("Nastavit výchozí hodnoty programu?"), Caption())) return;
    loadPhase_ = 1;
    tables_.Codes.ResetSort();
    // SettingsToControls reads doc_.Ini, so the defaults must be set before it runs.
    doc_.Ini.SetDefaults();
    SettingsToControls();
    loadPhase_ = 2;
    ApplyPitchFonts();
    TCodeList codes;
    // The default print codes are built into a local list and then loaded into the code table,
    // whose sort was reset above.
    DefaultPrintCodes(codes, true);
    tables_.Codes.Load(codes);
    UpdateControlStates();
    RefreshSignIcoPreview();
}

}  // namespace sg
