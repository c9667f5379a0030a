/*
 * Edits one text stamp record. The constructor builds the fields and connects the lists to
 * UpdateControls, which enables the coordinates and the search text only when the chosen entries
 * use them. LoadFromDataSet fills the fields from the table's current row, or from SetDefaults for
 * a new record, and keeps the table for the number check in Validate. SaveToDataSet writes the
 * fields into a copy of that row and posts it. Validate runs its checks in a fixed order and stops
 * at the first failure, focusing the field concerned.
 */
#include "setup/editors/TfrmTextEdit.h"

#include "gui/controls/TGLabel.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGMemo.h"
#include "settings/RecordEntries.h"
#include "setup/editors/EditorFields.h"
#include "setup/editors/RecordNumbers.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>

namespace sg {

TfrmTextEdit::TfrmTextEdit(QWidget* owner) : TRecordEditorForm(owner, QString::fromUtf8("Text k vytištění"), 8) {
    setObjectName(QStringLiteral("frmTextEdit"));
    auto* grid = new QGridLayout;
    Body()->addLayout(grid);

    edtName = new TGEdit(this);
    edtName->setMinimumWidth(330);
    AddRow(*grid, "Název textu:", edtName);
    // Numbers range from 0 to 1000; Validate also refuses a number that another text already uses.
    edtID = NewIntField(this, 0, 1000);
    AddRow(*grid, "Pořadové číslo:", edtID);
    edtText = new TGMemo(this);
    edtText->EnterIsTab = false;  // Enter starts a new line of the text
    // Together with EnterIsTab switched off, this makes Enter insert a line break ("\r\n" between
    // lines) instead of pressing OK.
    edtText->WantReturns = true;
    edtText->setMinimumHeight(90);
    AddRow(*grid, "Text k vytištění:", edtText);
    cboPositionType = NewChoiceList(
        this, {"Polohou řídícího kódu nebo hledaného textu v tiskové sestavě", "Napevno následujícími údaji",
               "Relativně k poloze řídícího kódu nebo hledaného textu v tiskové sestavě"});
    AddRow(*grid, "Pozice levého horního rohu textu:", cboPositionType);
    // Both coordinates accept negative values, from -1000 to 1000.
    edtPositionX = NewIntField(this, -1000, 1000);
    lblPositionX = AddRow(*grid, "Poloha od levého okraje (mm):", edtPositionX);
    edtPositionY = NewIntField(this, -1000, 1000);
    lblPositionY = AddRow(*grid, "Poloha od shora (mm):", edtPositionY);
    auto* limit = new TGLabel(this);
    limit->SetCaption(Ansi("Omezit rozměr textu na velikost:"));
    // The heading spans both columns and introduces the two size rows below it.
    grid->addWidget(limit, grid->rowCount(), 0, 1, 2);
    edtSizeWidth = NewIntField(this, 0, 1000);
    AddRow(*grid, "Šířka textu (mm):", edtSizeWidth);
    edtSizeHeight = NewIntField(this, 0, 1000);
    AddRow(*grid, "Výška textu (mm):", edtSizeHeight);
    cboFont = NewChoiceList(this, {"Výchozí", "10CPI", "12CPI", "15CPI", "17CPI", "20CPI"});
    AddRow(*grid, "Hustota písma:", cboFont);
    cboFontAttributes = NewChoiceList(this, {"Výchozí", "Normální", "Tučné", "Kurzíva", "Kurzíva tučně"});
    AddRow(*grid, "Vlastnosti písma:", cboFontAttributes);
    cboAutomatPrintText = NewChoiceList(this, {"Nikdy se automaticky netiskne", "Na první straně", "Na všech stranách",
                                               "Při výskytu níže zadaného textu <c:red>(rozlišuje se velikost písma)"});
    // HTML drawing lets the list render the <c:red> tag of its last entry rather than show it as
    // plain text.
    cboAutomatPrintText->SetHtmlTextDraw(true);
    AddRow(*grid, "Text automaticky tisknout:", cboAutomatPrintText);
    edtAutomatPrintTextAfterText = new TGEdit(this);
    // The search text has no label of its own: it sits in column 1 of its own row, under the list
    // whose entry 3 uses it.
    grid->addWidget(edtAutomatPrintTextAfterText, grid->rowCount(), 1);
    mmoComment = new TGMemo(this);
    mmoComment->WantReturns = false;
    mmoComment->setMaximumHeight(60);
    AddRow(*grid, "Poznámka:", mmoComment);

    for (TGComboBox* list : {cboPositionType, cboFont, cboFontAttributes, cboAutomatPrintText})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    UpdateControls();
}

void TfrmTextEdit::SetDefaults() {
    cboPositionType->SetItemIndex(0);
    cboFont->SetItemIndex(0);
    cboFontAttributes->SetItemIndex(0);
    edtName->SetText({});
    // A new text is numbered with NextFreeNumber, which the caller sets before loading.
    SetFieldInt(*edtID, NextFreeNumber);
    cboAutomatPrintText->SetItemIndex(0);
    edtAutomatPrintTextAfterText->SetText({});
}

void TfrmTextEdit::LoadFromDataSet(IRecordDataSet<TTextRec>* table) {
    // Kept so Validate can check the number against the other rows.
    table_ = table;
    if (Mode == mdNew || !table || table->CurrentRow() < 0) {
        SetDefaults();
    } else {
        const TTextRec& rec = table->Record(table->CurrentRow());
        SetFieldInt(*edtID, rec.ID);
        edtName->SetText(rec.Name);
        // The stored text is converted with IniStrToString; SaveToDataSet stores it back through
        // StrToIniString.
        edtText->SetText(IniStrToString(rec.Text));
        cboPositionType->SetItemIndex(rec.PositionType);
        SetFieldInt(*edtPositionX, rec.PositionX);
        SetFieldInt(*edtPositionY, rec.PositionY);
        SetFieldInt(*edtSizeWidth, rec.SizeWidth);
        SetFieldInt(*edtSizeHeight, rec.SizeHeight);
        mmoComment->SetText(rec.Comment);
        cboAutomatPrintText->SetItemIndex(rec.AutomatPrintText);
        // Font and attributes are chosen by SelectEntry from the stored values rather than by
        // setting the index directly.
        SelectEntry(*cboFont, rec.Font);
        SelectEntry(*cboFontAttributes, rec.FontAttributes);
        edtAutomatPrintTextAfterText->SetText(rec.AutomatPrintTextAfterText);
    }
    // Automatic printing has the four entries 0 to 3; any other value selects the first.
    if (cboPositionType->ItemIndex() < 0) cboPositionType->SetItemIndex(0);
    if (cboAutomatPrintText->ItemIndex() < 0) cboAutomatPrintText->SetItemIndex(0);
    UpdateControls();
}

void TfrmTextEdit::SaveToDataSet(IRecordDataSet<TTextRec>* table) {
    if (!table || table->CurrentRow() < 0) return;
    // Copying the stored record keeps any field the editor does not show.
    TTextRec rec = table->Record(table->CurrentRow());
    rec.ID = FieldInt(*edtID);
    rec.Name = edtName->Text();
    rec.Text = StrToIniString(edtText->Text());
    // LoadFromDataSet moved an unset selection of these two lists to 0 before the editor was
    // shown.
    rec.PositionType = cboPositionType->ItemIndex();
    rec.PositionX = FieldInt(*edtPositionX);
    rec.PositionY = FieldInt(*edtPositionY);
    rec.SizeWidth = FieldInt(*edtSizeWidth);
    rec.SizeHeight = FieldInt(*edtSizeHeight);
    // An unset font or attribute is stored as 0, the "Výchozí" entry.
    rec.Font = std::max(0, cboFont->ItemIndex());
    rec.FontAttributes = std::max(0, cboFontAttributes->ItemIndex());
    rec.Comment = mmoComment->Text();
    rec.AutomatPrintText = cboAutomatPrintText->ItemIndex();
    rec.AutomatPrintTextAfterText = edtAutomatPrintTextAfterText->Text();
    table->PostCurrent(rec);
}

bool TfrmTextEdit::Validate() {
    // Focuses the given field, if any, and shows the message. Returning false lets each check end
    // Validate in one statement.
    auto fail = [](QWidget* control, const char* utf8) {
        if (control) control->setFocus();
        ExclMsgDlg(Ansi(utf8));
        return false;
    };
    std::string name = edtName->Text();
    if (name.empty()) return fail(edtName, "Zadejte název textu k tisku.");
    // Double quotes are removed from the name, and the cleaned name is put back into the field
    // even if a later check fails. For example, Text "A" becomes Text A.
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    edtName->SetText(name);
    if (edtText->Text().empty()) return fail(edtText, "Zadejte text, který chcete tisknout.");
    const int automat = cboAutomatPrintText->ItemIndex();
    if (automat == 3 && edtAutomatPrintTextAfterText->Text().empty())
        return fail(edtAutomatPrintTextAfterText, "Zadejte text po jehož výskytu bude text vytištěn.");
    // At least one dimension must be 1 mm or more: width 0 with height 25 passes, but both 0
    // fails.
    if (FieldInt(*edtSizeWidth) < 1 && FieldInt(*edtSizeHeight) < 1)
        return fail(edtSizeWidth, "Zadejte výšku, šířku nebo oba rozměry textu na stránce.");
    // Printing on the first page or on all pages (entries 1 and 2) requires the fixed position,
    // entry 1.
    if ((automat == 1 || automat == 2) && cboPositionType->ItemIndex() != 1)
        return fail(cboPositionType,
                    "Zvolte pevnou polohu textu na stránce\r\na zadejte pozici levého horního rohu textu.");
    // Mode == mdEdit tells NumberUsedElsewhere whether the editor is on an existing row.
    if (table_ && NumberUsedElsewhere(*table_, FieldInt(*edtID), Mode == mdEdit))
        return fail(edtID, "Pořadové číslo textu je již použito u jiného textu.");
    return true;
}

void TfrmTextEdit::UpdateControls() {
    // Entries 1 and 2 (fixed and relative) use the coordinates. Entry 0 and an unset list (-1)
    // disable them.
    const bool positioned = cboPositionType->ItemIndex() > 0;
    edtPositionX->setEnabled(positioned);
    edtPositionY->setEnabled(positioned);
    edtAutomatPrintTextAfterText->setEnabled(cboAutomatPrintText->ItemIndex() == 3);
    // The position kind is passed along so LabelPositionFields can caption both labels for it.
    LabelPositionFields(*lblPositionX, *lblPositionY, cboPositionType->ItemIndex());
}

}  // namespace sg
