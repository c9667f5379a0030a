/*
 * Implements the record editor for one printer control sequence. It holds the name, action, code
 * group, the two counts after the code, a note, and the bytes in a TCodeByteGrid. LoadFromDataSet
 * fills the fields from the current record and keeps the table. ValidateEdit commits the grid,
 * checks the fields and refuses bytes already held by another record of the same group, and
 * SaveToDataSet then writes the fields over a copy of the current record. The bytes move between
 * record and grid as the visual code: three-digit groups separated by spaces, which LoadCodes
 * splits and BuildVisualCode rebuilds.
 */
#include "setup/editors/TPrnCodeEdit.h"

#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/controls/TGButton.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGDBMemo.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGSpinEdit.h"
#include "settings/CodeActions.h"
#include "settings/CodeTableLists.h"
#include "settings/VisualCode.h"
#include "setup/editors/TCodeByteGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// A label whose mnemonic moves focus to buddy.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

TPrnCodeEdit::TPrnCodeEdit(QWidget* owner) : TRecordEditorForm(owner, Q("Řídící sekvence"), 5) {
    setObjectName(QStringLiteral("PrnCodeEdit"));
    dbeName = new TGEdit(this);
    dbeName->setObjectName(QStringLiteral("dbeName"));
    grdCodes = new TCodeByteGrid(this);
    grdCodes->setObjectName(QStringLiteral("grdCodes"));
    grdCodes->setFixedWidth(74);
    btnNewPrintCode = new TGButton(Q("Nový"), this);
    btnNewPrintCode->setToolTip(Q("Nový řídící kód (Insert)"));
    btnDelPrintCode = new TGButton(Q("Vymazat"), this);
    btnDelPrintCode->setToolTip(Q("Vymazat řídící kód (Ctrl-Del)"));
    cboAction = new TGComboBox(this);
    cboAction->setObjectName(QStringLiteral("cboAction"));
    cboAction->SetStyle(csDropDownList);
    cboAction->SetDropDownCount(20);
    std::vector<std::string> actions;
    LoadActionsToList(actions);
    for (const std::string& action : actions) cboAction->AddItem(action);
    cbControlCodeType = new TGComboBox(this);
    cbControlCodeType->SetStyle(csDropDownList);
    for (const std::string& type : ControlCodeTypeNames()) cbControlCodeType->AddItem(type);
    edtCharsAfterCode = new TGSpinEdit(this);
    edtCharsAfterCode->SetMaxValue(255);
    edtEndChar = new TGSpinEdit(this);
    edtEndChar->SetMaxValue(255);
    dbePoznamka = new TGDBMemo(this);
    dbePoznamka->WantReturns = false;
    // The note is three text lines high plus a margin.
    dbePoznamka->setFixedHeight(dbePoznamka->fontMetrics().height() * 3 + 12);

    auto* grid = new QGridLayout;
    grid->addWidget(Caption(ToQString(Utf8ToAnsi("Jméno")) + QLatin1Char(':'), dbeName, this), 0, 0);
    grid->addWidget(dbeName, 0, 1, 1, 3);
    grid->addWidget(Caption(Q("Kódy:"), grdCodes, this), 1, 0, Qt::AlignTop);
    // The byte grid spans rows 1 to 4, beside its button column and the right-hand grid of action
    // fields. Column 3 takes the spare width.
    grid->addWidget(grdCodes, 1, 1, 4, 1);
    auto* codeButtons = new QVBoxLayout;
    codeButtons->addWidget(btnNewPrintCode);
    codeButtons->addWidget(btnDelPrintCode);
    codeButtons->addStretch(1);
    grid->addLayout(codeButtons, 1, 2, 4, 1);
    auto* right = new QGridLayout;
    right->addWidget(Caption(Q("Povel:"), cboAction, this), 0, 0);
    right->addWidget(cboAction, 0, 1);
    right->addWidget(Caption(Q("Skupina kódů:"), cbControlCodeType, this), 1, 0);
    right->addWidget(cbControlCodeType, 1, 1);
    right->addWidget(Caption(Q("Zpracuj znaků za kódem:"), edtCharsAfterCode, this), 2, 0);
    right->addWidget(edtCharsAfterCode, 2, 1, Qt::AlignLeft);
    right->addWidget(Caption(Q("Zpracuj až do výskytu znaku:"), edtEndChar, this), 3, 0);
    right->addWidget(edtEndChar, 3, 1, Qt::AlignLeft);
    right->setRowStretch(4, 1);
    grid->addLayout(right, 1, 3, 4, 1);
    grid->addWidget(Caption(Q("Poznámka:"), dbePoznamka, this), 5, 0, Qt::AlignTop);
    grid->addWidget(dbePoznamka, 5, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    Body()->addLayout(grid);
    edtCharsAfterCode->setFixedWidth(80);
    edtEndChar->setFixedWidth(80);
    grdCodes->setMinimumHeight(150);

    connect(btnNewPrintCode, &QPushButton::clicked, this, [this] { btnNewPrintCodeClick(); });
    connect(btnDelPrintCode, &QPushButton::clicked, this, [this] { btnDelPrintCodeClick(); });
    // Insert and Ctrl+Del in the grid run the same handlers as the buttons.
    grdCodes->OnInsertKey = [this] { btnNewPrintCodeClick(); };
    grdCodes->OnDeleteKey = [this] { btnDelPrintCodeClick(); };
    // Tab leaving the grid follows this order, so it lands on the action list.
    setTabOrder(dbeName, grdCodes);
    setTabOrder(grdCodes, cboAction);
}

void TPrnCodeEdit::SetDefaults() {
    dbeName->SetText({});
    cboAction->SetItemIndex(0);
    dbePoznamka->SetText({});
    cbControlCodeType->SetItemIndex(0);
    edtCharsAfterCode->SetValue(0);
    edtEndChar->SetValue(0);
}

void TPrnCodeEdit::LoadCodes(const std::string& visualCode) {
    grdCodes->ClearBytes();
    // Groups are read every four characters, and the last one needs no trailing space. In "027
    // 065", 27 is read at 0 and 65 at 4, since 4 + 3 ≤ 7.
    for (size_t p = 0; p + 3 <= visualCode.size(); p += 4) {
        std::optional<int> value;
        // A group that does not read, or is blank, becomes byte 0.
        if (!TCodeByteGrid::ReadCell(visualCode.substr(p, 3), value) || !value) value = 0;
        grdCodes->AppendByte(value);
    }
    // AppendByte leaves the last row current, so the first row is selected instead.
    if (grdCodes->Count() > 0) grdCodes->setCurrentCell(0, 0);
}

std::string TPrnCodeEdit::BuildVisualCode() const {
    std::string visual;
    for (int row = 0; row < grdCodes->Count(); ++row) {
        if (!visual.empty()) visual += ' ';
        // Rows 27 and 65 give "027 065". An empty cell would be written as "000", but ValidateEdit
        // refuses empty cells before this is used for saving.
        visual += TCodeByteGrid::CellText(grdCodes->Byte(row).value_or(0));
    }
    return visual;
}

void TPrnCodeEdit::LoadFromDataSet(IRecordDataSet<TCodeRec>* table) {
    // The table is kept for the duplicate check in ValidateEdit, for a new record as well.
    table_ = table;
    if (Mode == mdNew || !table || table->CurrentRow() < 0) {
        SetDefaults();
        return;
    }
    const TCodeRec& rec = table->Record(table->CurrentRow());
    dbeName->SetText(rec.Name);
    // findText gives -1 when the stored action's text is not in the list. ValidateEdit refuses an
    // item index below 0.
    cboAction->SetItemIndex(cboAction->findText(ToQString(ActionToStrAction(rec.Action))));
    dbePoznamka->SetText(rec.Comment);
    edtCharsAfterCode->SetValue(rec.CharsAfterCode);
    edtEndChar->SetValue(rec.EndChar);
    cbControlCodeType->SetItemIndex(NormalizeControlCodeType(rec.ControlCodeType));
    LoadCodes(rec.VisualCode);
}

bool TPrnCodeEdit::ValidateEdit() {
    // A value still being typed is checked and stored first, so the checks below see it. A refused
    // value stops here, and its message has already been shown.
    if (!grdCodes->Post()) return false;
    if (dbeName->Text().empty()) {
        dbeName->setFocus();
        ExclMsgDlg(Utf8ToAnsi("Zadejte název příkazu."));
        return false;
    }
    if (cboAction->ItemIndex() < 0) {
        cboAction->setFocus();
        ExclMsgDlg(Utf8ToAnsi("Zadejte akci příkazu."));
        return false;
    }
    // Every row needs its byte: an emptied cell is not silently taken as the byte 0.
    int empty = grdCodes->Count() == 0 ? 0 : -1;
    for (int row = 0; row < grdCodes->Count() && empty < 0; ++row)
        if (!grdCodes->Byte(row)) empty = row;
    if (empty >= 0) {
        grdCodes->setFocus();
        if (grdCodes->Count() > 0) grdCodes->setCurrentCell(empty, 0);
        ExclMsgDlg(Utf8ToAnsi("Zadejte povelové kódy."));
        return false;
    }
    if (table_) {
        const std::string visual = BuildVisualCode();
        const int edited = table_->CurrentRow();
        for (int row = 0; row < table_->RecordCount(); ++row) {
            const TCodeRec& other = table_->Record(row);
            // When editing, the record's own row is skipped so that keeping its code is no
            // duplicate. A new record is compared with every row.
            if (Mode == mdEdit && row == edited) continue;
            // A duplicate needs both the same visual code and the same code group. The same bytes
            // in another group are allowed.
            if (other.VisualCode == visual && other.ControlCodeType == cbControlCodeType->ItemIndex()) {
                ExclMsgDlg(Utf8ToAnsi("Kód je již zadán."));
                return false;
            }
        }
    }
    return true;
}

void TPrnCodeEdit::SaveToDataSet(IRecordDataSet<TCodeRec>* table) {
    if (!table) return;
    // Starting from a copy of the current record keeps any fields the form does not show.
    TCodeRec rec = table->Record(table->CurrentRow());
    rec.Name = dbeName->Text();
    rec.Action = TxtActionToAction(cboAction->Text());
    rec.Comment = dbePoznamka->Text();
    // Spin values are rounded to the nearest whole number.
    rec.CharsAfterCode = static_cast<int>(std::nearbyint(edtCharsAfterCode->Value()));
    rec.EndChar = static_cast<int>(std::nearbyint(edtEndChar->Value()));
    // No selection is stored as group 0.
    rec.ControlCodeType = std::max(0, cbControlCodeType->ItemIndex());
    rec.VisualCode = BuildVisualCode();
    // The byte string is derived from the visual code, so the two match.
    rec.Code = VisualCodeToCode(rec.VisualCode);
    table->PostCurrent(rec);
}

void TPrnCodeEdit::btnNewPrintCodeClick() {
    // If a typed value is refused, the grid stays as it is and no row is added.
    if (!grdCodes->Post()) return;
    // The new row holds 0 and becomes current.
    grdCodes->AppendByte(0);
    grdCodes->setFocus();
}

void TPrnCodeEdit::btnDelPrintCodeClick() {
    // DeleteCurrent removes the current row, or the last one when none is current.
    if (grdCodes->Count() > 0) grdCodes->DeleteCurrent();
    grdCodes->setFocus();
}

}  // namespace sg
