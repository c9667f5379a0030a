/*
 * Runs a modal mail-composition dialog whose recipient, copy and subject fields offer recent
 * entries read from an ini store, and whose accept step validates the fields, moves each current
 * value to the front of its recent list and writes the lists back. The constructor reads the store
 * to fill the combo lists and the recent-bodies menu, so mruFile_ must be set before any read. On
 * accept, each key passes through Validate, then ReadMru, UpdateMRU and WriteMru. Bodies always
 * cross the store in one form, line breaks as markers, through StoredBody and BodyOf. Attachments
 * live only in the list widget, which the accessors, AddFiles and DeleteSelectedFile read and
 * change.
 */
#include "gui/mail/TSMTPSendMail.h"

#include "base/Format.h"
#include "base/files/UserFolders.h"
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "base/text/EmailAddress.h"
#include "base/text/GStrUtils.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/dialogs/TGFormPlacement.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGListbox.h"
#include "gui/fields/TGMemo.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace sg {

namespace {

// The captions below are written as UTF-8 literals, while every text the dialog's widgets and
// message boxes take is in the program's ANSI encoding, so each caption passes through this
// conversion first.
std::string U(const char* utf8) { return Utf8ToAnsi(utf8); }

// Section names in the store, one per recent list; inside a section the entries sit under the keys
// "0", "1", and so on, newest first.
constexpr const char* kRecipient = "SpoolgateMail\\Recipient";
constexpr const char* kRecipientCopy = "SpoolgateMail\\RecipientCopy";
constexpr const char* kSubject = "SpoolgateMail\\Subject";
constexpr const char* kBody = "SpoolgateMail\\Body";

// An editable field whose drop-down holds the recent entries; the text is cleared at the end so
// the field opens empty and a recent entry is only offered, never preset.
TGComboBox* Combo(QWidget* parent, const char* name, const std::vector<std::string>& items) {
    auto* combo = new TGComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->SetStyle(csDropDown);
    for (const std::string& item : items) combo->AddItem(item);
    combo->SetText("");
    return combo;
}

TGButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new TGButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(ToQString(U(caption)));
    return button;
}

// A body in the store: its line breaks written as "#CRLF#", as the settings file keeps the default
// body, so that the store stays a text file whose lines a reader can tell apart.
std::string StoredBody(const std::string& body) { return SStrTran(body, "\r\n", "#CRLF#"); }
// A stored body with its line breaks back; stores of earlier versions marked them with the byte 7.
std::string BodyOf(const std::string& stored) { return SStrTran(SStrTran(stored, "#CRLF#", "\r\n"), "\x07", "\r\n"); }

}  // namespace

// Used by the constructor when it gets an empty store name.
std::string TSMTPSendMail::DefaultMruFile() { return UserDataFolder() + "Halden Software/Spoolgate/Registry.ini"; }

TSMTPSendMail::TSMTPSendMail(const std::string& placementFile, const std::string& mruFile, QWidget* parent)
    : TBaseDialog(parent), mruFile_(mruFile.empty() ? DefaultMruFile() : mruFile) {
    setObjectName(QStringLiteral("SMTPSendMail"));
    setWindowTitle(ToQString(U("Odeslání mailu")));
    setModal(true);
    placement_ = new TGFormPlacement(this);
    placement_->IniFileName = placementFile;
    placement_->IniSection = "SMTPSendMail";
    // Only the window's position is restored from the placement file.
    placement_->Options = fpPosition;

    edtRecipient_ = Combo(this, "edtRecipient", ReadMru(kRecipient));
    edtRecipientCopy_ = Combo(this, "edtRecipientCopy", ReadMru(kRecipientCopy));
    edtSubject_ = Combo(this, "edtSubject", ReadMru(kSubject));
    edtBody_ = new TGMemo(this);
    edtBody_->setObjectName(QStringLiteral("edtBody"));
    edtBody_->EnterIsTab = false;  // Enter starts a new line of the body
    listAttachment_ = new TGListbox(this);
    listAttachment_->setObjectName(QStringLiteral("listAttachment"));
    listAttachment_->setMaximumHeight(90);
    btnAddFiles_ = Button(this, "btnAddFiles", "Přidat...");
    btnDeleteFile_ = Button(this, "btnDeleteFile", "Odebrat");
    btnMRUBody_ = Button(this, "btnMRUBody", "Předchozí těla...");
    chkSubjectUseAsDefault_ = new TGCheckBox(this);
    chkSubjectUseAsDefault_->setObjectName(QStringLiteral("chkSubjectUseAsDefault"));
    chkSubjectUseAsDefault_->setText(ToQString(U("Tento předmět nastav i do příštího mailu")));
    chkBodyUseAsDefault_ = new TGCheckBox(this);
    chkBodyUseAsDefault_->setObjectName(QStringLiteral("chkBodyUseAsDefault"));
    chkBodyUseAsDefault_->setText(ToQString(U("Toto tělo nastav i do příštího mailu")));

    bodyMenu_ = new QMenu(this);
    bodyMenu_->setObjectName(QStringLiteral("PopupMenuMruBody"));
    // Stored bodies come back with real line breaks, and the lambda captures that text by value,
    // so each menu action puts its own body into the memo.
    for (const std::string& stored : ReadMru(kBody)) {
        const std::string body = BodyOf(stored);
        // Shown on one line, "&" as itself rather than a hot-key mark.
        QString caption = ToQString(SStrTran(body, "\r\n", " ")).replace(QLatin1Char('&'), QStringLiteral("&&"));
        // A caption longer than 60 characters keeps its first 57 and gains "...", so a
        // 75-character body shows as 60 characters.
        if (caption.size() > 60) caption = caption.left(57) + QStringLiteral("...");
        QAction* action = bodyMenu_->addAction(caption);
        connect(action, &QAction::triggered, this, [this, body] { edtBody_->SetText(body); });
    }
    // With no stored bodies the menu would be empty, so the button is disabled.
    btnMRUBody_->setEnabled(!bodyMenu_->isEmpty());
    connect(btnMRUBody_, &QPushButton::clicked, this,
            [this] { bodyMenu_->popup(edtBody_->mapToGlobal(QPoint(1, 10))); });
    connect(btnAddFiles_, &QPushButton::clicked, this, [this] {
        TFileDialogRequest request;
        request.Kind = TFileDialogRequest::TKind::OpenMany;
        request.Title = U("Přílohy");
        request.Filter = U("PDF (*.PDF *.pdf);;Všechny soubory (*)");
        request.Owner = this;
        // Nothing happens when the dialog is cancelled; the chosen names come as QStrings, are
        // taken as UTF-8 and converted to the ANSI form used by the list.
        if (const auto chosen = UiServices().RunFileDialog(request)) {
            std::vector<std::string> files;
            for (const QString& file : *chosen) files.push_back(Utf8ToAnsi(file.toStdString()));
            AddFiles(files);
        }
    });
    connect(btnDeleteFile_, &QPushButton::clicked, this, &TSMTPSendMail::DeleteSelectedFile);

    auto* grid = new QGridLayout;
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(ToQString(U(text)), this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label("&Adresát:", edtRecipient_), 0, 0);
    grid->addWidget(edtRecipient_, 0, 1, 1, 2);
    grid->addWidget(label("&Kopie:", edtRecipientCopy_), 1, 0);
    grid->addWidget(edtRecipientCopy_, 1, 1, 1, 2);
    grid->addWidget(label("&Předmět:", edtSubject_), 2, 0);
    grid->addWidget(edtSubject_, 2, 1, 1, 2);
    grid->addWidget(chkSubjectUseAsDefault_, 3, 1, 1, 2);
    grid->addWidget(label("&Tělo:", edtBody_), 4, 0, Qt::AlignTop);
    grid->addWidget(edtBody_, 4, 1);
    auto* bodyButtons = new QVBoxLayout;
    bodyButtons->addWidget(btnMRUBody_);
    bodyButtons->addStretch();
    grid->addLayout(bodyButtons, 4, 2);
    grid->addWidget(chkBodyUseAsDefault_, 5, 1, 1, 2);
    grid->addWidget(label("P&řílohy", listAttachment_), 6, 0, Qt::AlignTop);
    grid->addWidget(listAttachment_, 6, 1);
    auto* fileButtons = new QVBoxLayout;
    fileButtons->addWidget(btnAddFiles_);
    fileButtons->addWidget(btnDeleteFile_);
    fileButtons->addStretch();
    grid->addLayout(fileButtons, 6, 2);
    // Column 1 holds the fields and row 4 the body, so extra width goes to the fields and extra
    // height to the body.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(ToQString(U("&OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    // The default button makes Enter in a one-line field accept the dialog, while the memo keeps
    // Enter for new lines.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(ToQString(U("&Storno")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // QDialog::accept is virtual, so this connection reaches the override below and validation
    // runs before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    resize(QSize(560, 440));
}

// Every widget was created with the dialog as its Qt parent and is deleted with it.
TSMTPSendMail::~TSMTPSendMail() = default;

// These accessors read and write the widgets directly; the dialog keeps no copy of the values.
std::string TSMTPSendMail::Recipient() const { return edtRecipient_->Text(); }
void TSMTPSendMail::SetRecipient(const std::string& text) { edtRecipient_->SetText(text); }
std::string TSMTPSendMail::CopyTo() const { return edtRecipientCopy_->Text(); }
void TSMTPSendMail::SetCopyTo(const std::string& text) { edtRecipientCopy_->SetText(text); }
std::string TSMTPSendMail::Subject() const { return edtSubject_->Text(); }
void TSMTPSendMail::SetSubject(const std::string& text) { edtSubject_->SetText(text); }
std::string TSMTPSendMail::Body() const { return edtBody_->Text(); }
void TSMTPSendMail::SetBody(const std::string& text) { edtBody_->SetText(text); }
bool TSMTPSendMail::SubjectAsDefault() const { return chkSubjectUseAsDefault_->isChecked(); }
void TSMTPSendMail::SetSubjectAsDefault(bool on) { chkSubjectUseAsDefault_->setChecked(on); }
bool TSMTPSendMail::BodyAsDefault() const { return chkBodyUseAsDefault_->isChecked(); }
void TSMTPSendMail::SetBodyAsDefault(bool on) { chkBodyUseAsDefault_->setChecked(on); }

// The files in the list's order, as shown.
std::vector<std::string> TSMTPSendMail::AttachmentList() const {
    std::vector<std::string> files;
    for (int i = 0; i < listAttachment_->count(); ++i) files.push_back(listAttachment_->Item(i));
    return files;
}

// Names that are empty or only whitespace are dropped, and the first file is selected so Odebrat
// has a target at once.
void TSMTPSendMail::SetAttachmentList(const std::vector<std::string>& files) {
    listAttachment_->clear();
    for (const std::string& file : files)
        if (!STrim(file).empty()) listAttachment_->AddItem(file);
    if (listAttachment_->count() > 0) listAttachment_->SetItemIndex(0);
}

// Each file is followed by CRLF, so {"a.pdf", "b.pdf"} gives "a.pdf\r\nb.pdf\r\n", which
// SetAttachments reads back to the same list.
std::string TSMTPSendMail::GetAttachments() const {
    std::string text;
    for (const std::string& file : AttachmentList()) text += file + "\r\n";
    return text;
}

void TSMTPSendMail::SetAttachments(const std::string& text) {
    std::vector<std::string> files;
    std::string line;
    // The appended "\n" flushes a last line that has no break; any CR or LF ends a line and empty
    // lines are skipped, so "a\r\nb" yields "a" and "b".
    for (const char c : text + "\n") {
        if (c == '\r' || c == '\n') {
            if (!line.empty()) files.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    SetAttachmentList(files);
}

void TSMTPSendMail::AddFiles(const std::vector<std::string>& files) {
    // Files already listed before the call are skipped; each file that is added becomes the
    // selection, so the last one added ends up selected.
    const std::vector<std::string> listed = AttachmentList();
    for (const std::string& file : files) {
        if (std::find(listed.begin(), listed.end(), file) != listed.end()) continue;
        listAttachment_->AddItem(file);
        listAttachment_->SetItemIndex(listAttachment_->count() - 1);
    }
    // When every file was a duplicate and nothing was selected, the first entry gets selected.
    if (listAttachment_->ItemIndex() < 0 && listAttachment_->count() > 0) listAttachment_->SetItemIndex(0);
}

void TSMTPSendMail::DeleteSelectedFile() {
    const int index = listAttachment_->ItemIndex();
    if (index < 0) return;
    // The user must confirm with Yes before anything is removed.
    if (!YesNoMsgDlg(Format(U("Opravdu odstranit soubor %s ?").c_str(), listAttachment_->Item(index)))) return;
    listAttachment_->DeleteItem(index);
    // The selection stays at the same index or moves to the new last entry: deleting index 2 of
    // three leaves two entries and selects index 1.
    if (listAttachment_->count() > 0) listAttachment_->SetItemIndex(std::min(index, listAttachment_->count() - 1));
}

// The checks run in order and the first failure stops them: an empty recipient, then an empty
// subject, each a hard stop; a badly formed address stops only when the user answers Yes to
// mending it, and No keeps it as it is.
bool TSMTPSendMail::Validate() {
    if (STrim(Recipient()).empty()) {
        edtRecipient_->setFocus();
        ExclMsgDlg(U("Zadejte příjemce!"));
        return false;
    }
    if (STrim(Subject()).empty()) {
        edtSubject_->setFocus();
        ExclMsgDlg(U("Zadejte předmět!"));
        return false;
    }
    if (!ValidateEmail(Recipient()) && YesNoMsgDlg(U("Mail adresáta je zřejmě chybně zadaný. Opravit?"))) {
        edtRecipient_->setFocus();
        return false;
    }
    // The copy address is optional, so it is checked only when it holds more than whitespace.
    if (!STrim(CopyTo()).empty() && !ValidateEmail(CopyTo()) &&
        YesNoMsgDlg(U("Mail adresáta kopie je zřejmě chybně zadaný. Opravit?"))) {
        edtRecipientCopy_->setFocus();
        return false;
    }
    return true;
}

// A repeat is moved rather than added: {a, b, c} with b gives {b, a, c}; a sixteenth entry cuts
// the oldest, so the list never exceeds kMruMax.
void TSMTPSendMail::UpdateMRU(std::vector<std::string>& list, const std::string& text) {
    if (text.empty()) return;
    list.erase(std::remove(list.begin(), list.end(), text), list.end());
    list.insert(list.begin(), text);
    if (list.size() > static_cast<std::size_t>(kMruMax)) list.resize(kMruMax);
}

void TSMTPSendMail::accept() {
    if (!Validate()) return;
    try {
        // The body is stored in marker form, which is also the form ReadMru returns, so the remove
        // in UpdateMRU finds an earlier copy of the same body.
        const std::pair<const char*, std::string> entries[] = {
            {kRecipient, Recipient()}, {kRecipientCopy, CopyTo()}, {kSubject, Subject()}, {kBody, StoredBody(Body())}};
        for (const auto& [key, text] : entries) {
            // Each list is read fresh from the store rather than taken from the combos, so entries
            // written since the dialog opened are kept; if a write throws, the keys after it are
            // not updated.
            std::vector<std::string> list = ReadMru(key);
            UpdateMRU(list, text);
            WriteMru(key, list);
        }
    } catch (const std::exception& error) {
        // The recent entries are a convenience: the mail still goes.
        StopMsgDlg(error.what());
    }
    // Reached after a failed write as well, so the dialog closes as accepted either way.
    QDialog::accept();
}

std::vector<std::string> TSMTPSendMail::ReadMru(const char* key) const {
    std::vector<std::string> list;
    std::error_code error;
    // The error_code form keeps exists from throwing; a store that is missing or cannot be checked
    // gives an empty list.
    if (!std::filesystem::exists(mruFile_, error)) return list;
    try {
        const TGIniFile ini(mruFile_);
        // Keys "0" to "14" are read, and empty values are skipped, so gaps in the numbering close
        // up.
        for (int i = 0; i < kMruMax; ++i) {
            std::string text = ini.ReadString(key, std::to_string(i), "");
            // One form for every body, whichever version stored it, so that a repeat is found.
            if (key == std::string_view(kBody)) text = StoredBody(BodyOf(text));
            if (!text.empty()) list.push_back(std::move(text));
        }
    } catch (const std::exception&) {
        // A damaged store gives no recent entries.
    }
    return list;
}

void TSMTPSendMail::WriteMru(const char* key, const std::vector<std::string>& list) const {
    // Creates the store's folder on first use; a failure here throws to the caller, which accept
    // catches.
    std::filesystem::create_directories(std::filesystem::path(mruFile_).parent_path());
    TGIniFile::UpdateLocked(mruFile_, [&](TGIniFile& ini) {
        // The section is cleared before the rewrite so that keys beyond the new list's end do not
        // linger from a longer earlier list.
        ini.EraseSection(key);
        for (std::size_t i = 0; i < list.size(); ++i) ini.WriteString(key, std::to_string(i), list[i]);
    });
}

}  // namespace sg
