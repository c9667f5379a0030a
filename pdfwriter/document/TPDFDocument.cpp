/*
 * Writes one PDF file, controlled by BeginDoc, NewPage, EndDoc and Abort. BeginDoc opens the
 * output, numbers the page tree root and starts the first page. NewPage finishes the current page
 * and starts the next one. EndDoc writes info, page tree, pages, actions, catalog, encryption,
 * used fonts, images, xref and trailer, then commits. Each object number owns a slot in offsets_
 * that StartObj fills with the object's file position, and the xref refuses any slot left empty.
 * Any failure clears all per-file state, so the uncommitted output goes away.
 */
#include "pdfwriter/document/TPDFDocument.h"

#include <cstdio>

#include "base/Format.h"
#include "base/MulDiv.h"
#include "pdfwriter/PDFLiteral.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/streams/TPDFOutputFile.h"
#include "pdfwriter/streams/TPDFSecurity.h"
#include "pdfwriter/streams/TPDFStreamWriter.h"

namespace sg {

namespace {

constexpr const char* kInProgress = "Generation PDF file in progress";
constexpr const char* kNotActivated = "Generation PDF file not activated";
constexpr const char* kCannotChange = "Cannot change this value";

// Ref(5) gives "5 0 R", the indirect reference text used in dictionaries.
std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

}  // namespace

// Missing clock and random sources are filled from the system environment. CreationDate is read
// only here, so a later BeginDoc on the same object keeps this date.
TPDFDocument::TPDFDocument(TPDFEnvironment environment) : environment_(std::move(environment)) {
    const TPDFEnvironment system = TPDFEnvironment::System();
    if (!environment_.Clock) environment_.Clock = system.Clock;
    if (!environment_.Random) environment_.Random = system.Random;
    info_.CreationDate = environment_.Clock();
}

TPDFDocument::~TPDFDocument() { ClearDocument(); }

// ---------------------------------------------------------------- properties

void TPDFDocument::CheckClosed() const {
    if (open_) throw TPDFException(kInProgress);
}

void TPDFDocument::CheckOpen() const {
    if (!open_) throw TPDFException(kNotActivated);
}

void TPDFDocument::SetFileName(const std::string& value) {
    // Guarded setters raise while a file is open, because these values are read when the file
    // begins or decide how pages are written.
    CheckClosed();
    fileName_ = value;
}

void TPDFDocument::SetProtectionEnabled(bool value) {
    CheckClosed();
    protectionEnabled_ = value;
}

void TPDFDocument::SetProtectionOptions(TPDFCtiptoOptions value) {
    CheckClosed();
    protectionOptions_ = value;
}

void TPDFDocument::SetOwnerPassword(const std::string& value) {
    CheckClosed();
    ownerPassword_ = value;
}

void TPDFDocument::SetUserPassword(const std::string& value) {
    CheckClosed();
    userPassword_ = value;
}

void TPDFDocument::SetOnePass(bool value) {
    CheckClosed();
    onePass_ = value;
}

void TPDFDocument::SetDurable(bool value) {
    CheckClosed();
    durable_ = value;
}

void TPDFDocument::SetVersion(TPDFVersion value) {
    // The check runs before version_ is assigned, so a raise leaves both values unchanged. While
    // closed, v13 quietly lowers the key length to 40 bits. While open, a document already at 40
    // bits passes.
    if (value == TPDFVersion::v13 && keyLength_ != TPDFKeyLength::kl40) {
        if (open_) throw TPDFException(kCannotChange);
        keyLength_ = TPDFKeyLength::kl40;
    }
    version_ = value;
}

void TPDFDocument::SetProtectionKeyLength(TPDFKeyLength value) {
    // An unchanged value returns before the open check, so it never raises.
    if (value == keyLength_) return;
    if (open_) throw TPDFException(kCannotChange);
    keyLength_ = value;
    if (value == TPDFKeyLength::kl128 && version_ == TPDFVersion::v13) version_ = TPDFVersion::v14;
}

void TPDFDocument::SetEmulateStandardFont(bool value) {
    if (value == emulateStandardFont_) return;
    if (open_) throw TPDFException(kCannotChange);
    emulateStandardFont_ = value;
}

// ---------------------------------------------------------------- life

void TPDFDocument::ClearDocument() noexcept {
    // Resets only per-file state and leaves properties, the file name and info_ as set.
    // currentPage_ is nulled before pages_ frees the page it points to. The method cannot throw,
    // because it runs in the destructor and in catch blocks.
    currentPage_ = nullptr;
    pages_.clear();
    pageNumbers_.clear();
    fonts_.Clear();
    images_.Clear();
    actions_.Clear();
    offsets_.clear();
    // Zeroed numbers make StartObj take fresh numbers for the next file.
    pagesRoot_ = catalog_ = infoNumber_ = encryptNumber_ = 0;
    xrefOffset_ = 0;
    security_.reset();
    out_.reset();  // removes the temporary file unless it was committed
}

void TPDFDocument::CalcFileID() {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const TPDFDateTime now = environment_.Clock();
    char stamp[64];
    // The day index is brought into 0..6 even when DayOfWeek is negative: -1 gives ((-1 % 7) + 7)
    // % 7 = 6, which is "Sat".
    std::snprintf(stamp, sizeof stamp, "%s %02d-%02d-%04d %02d:%02d:%02d.%03d", kDays[((now.DayOfWeek % 7) + 7) % 7],
                  now.Day, now.Month, now.Year, now.Hour, now.Minute, now.Second, now.Millisecond);
    const std::string text = fileName_ + stamp;
    // The ID is the MD5 of the file name followed by the time stamp, so it differs between runs
    // that write the same name.
    fileId_ = xCalcMD5(text.data(), text.size());
    fileIdText_ = DigestToStr(fileId_);
}

void TPDFDocument::CheckResolution() const {
    if (resolution_ <= 0) throw TPDFException("Resolution must be positive");
}

void TPDFDocument::BeginDoc() {
    CheckClosed();
    CheckResolution();
    // Clearing first empties offsets_, so the page tree root taken below is always object 1.
    ClearDocument();
    try {
        // The file ID must exist before TPDFSecurity is built, because fileId_ is passed into it.
        // Permissions are computed even when protection is off.
        CalcFileID();
        permissions_ = TPDFSecurity::Permissions(protectionOptions_, keyLength_);
        if (protectionEnabled_) {
            security_ =
                std::make_unique<TPDFSecurity>(keyLength_, userPassword_, ownerPassword_, permissions_, fileId_);
        }
        out_ = std::make_unique<TPDFOutputFile>(fileName_, durable_);
        static constexpr const char* kHeaders[] = {"%PDF-1.3", "%PDF-1.4", "%PDF-1.5", "%PDF-1.6"};
        // Indexed by the version's value, with v13 first.
        WriteLine(kHeaders[static_cast<int>(version_)]);
        WriteLine("%\xD2\xE5\xD1\xF2");
        // open_ is set only after the output exists and the header is written. The catch below
        // resets it for any earlier failure.
        open_ = true;
        aborted_ = false;
        pagesRoot_ = NextObjectNumber();
        StartPage();
    } catch (...) {
        ClearDocument();
        open_ = false;
        throw;
    }
}

void TPDFDocument::StartPage() {
    // The page's number also goes into pageNumbers_, which outlives pages_ being cleared under
    // OnePass.
    pages_.push_back(std::make_unique<TPDFPage>(*this, static_cast<double>(resolution_)));
    currentPage_ = pages_.back().get();
    pageNumbers_.push_back(currentPage_->ObjectNumber());
    currentPage_->CreateCanvas();
}

void TPDFDocument::FinishPage() {
    currentPage_->CloseCanvas();
    // Without OnePass the page stays in pages_ and is saved by SaveDocument after the page tree.
    if (onePass_) currentPage_->Save();
}

void TPDFDocument::NewPage() {
    CheckOpen();
    // The resolution is checked before the current page is finished, so a bad resolution raises
    // with that page still open.
    CheckResolution();
    FinishPage();
    if (onePass_) {
        currentPage_ = nullptr;
        pages_.clear();  // written: only its number is needed from now on
    }
    StartPage();
}

IPDFPageCanvas* TPDFDocument::GetCanvas() {
    // Null when no document is open, because ClearDocument nulls currentPage_.
    if (currentPage_ == nullptr) return nullptr;
    currentPage_->MarkCanvasHandedOut();
    return currentPage_->Canvas();
}

int TPDFDocument::GetPageWidth() const {
    CheckOpen();
    // Scales the page's width by ReferencePpiX over 72. For example, 612 at 96 ppi gives 816.
    return MulDiv(currentPage_->Width(), emfOptions_.ReferencePpiX, 72);
}

int TPDFDocument::GetPageHeight() const {
    CheckOpen();
    return MulDiv(currentPage_->Height(), emfOptions_.ReferencePpiX, 72);
}

void TPDFDocument::EndDoc() {
    CheckOpen();
    try {
        SaveDocument();
        // Commit runs only after the whole file is written. A failure in either step clears state
        // and sets aborted_.
        out_->Commit();
    } catch (...) {
        ClearDocument();
        open_ = false;
        aborted_ = true;
        throw;
    }
    ClearDocument();
    open_ = false;
    aborted_ = false;
    // The handler runs after the document is closed. It still gets the file name, because
    // ClearDocument leaves fileName_ alone.
    if (autoLaunch_ && launch_) {
        try {
            launch_(fileName_);
        } catch (...) {
            // Opening the finished file is a courtesy; the file is complete either way.
        }
    }
}

void TPDFDocument::Abort() {
    CheckOpen();
    // Nothing is written, and resetting out_ inside ClearDocument drops the uncommitted output.
    ClearDocument();
    aborted_ = true;
    open_ = false;
}

// ---------------------------------------------------------------- parts of the writer

int TPDFDocument::AddImage(const TPDFBitmap& bitmap, int code) {
    CheckOpen();
    return images_.Add(TPDFImage::FromBitmap(bitmap, code, jpegQuality_));
}

int TPDFDocument::AddImage(const TPDFJpegPicture& picture, int code) {
    CheckOpen();
    return images_.Add(TPDFImage::FromJpeg(picture, code, jpegQuality_));
}

TPDFAction& TPDFDocument::RegisterAction(std::unique_ptr<TPDFAction> action) {
    CheckOpen();
    TPDFAction& registered = actions_.Add(std::move(action));
    // An action that already has a number keeps it, so registering it never renumbers it.
    if (registered.ObjectNumber() < 1) registered.SetObjectNumber(NextObjectNumber());
    return registered;
}

int TPDFDocument::NextObjectNumber() {
    // Each number reserves a slot with offset 0, and the number is the slot count. With four slots
    // taken, the next call returns 5.
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
}

void TPDFDocument::StartObj(int& number) {
    if (number < 1) number = NextObjectNumber();
    if (number > static_cast<int>(offsets_.size())) throw TPDFException("Out of range");
    // The offset is recorded before "N 0 obj" is written, so the xref points at the start of that
    // line.
    offsets_[static_cast<std::size_t>(number - 1)] = out_->Position();
    WriteLine(std::to_string(number) + " 0 obj");
    WriteLine("<<", false);
}

void TPDFDocument::WriteLine(std::string_view text, bool lineEnd) {
    out_->Write(text);
    if (lineEnd) out_->Write("\r\n", 2);
}

void TPDFDocument::CloseDict() { WriteLine(">>"); }

void TPDFDocument::EndObj() { WriteLine("endobj"); }

void TPDFDocument::WriteStreamData(int objectNumber, const void* data, std::size_t length) {
    // A writer is made for each stream with the object's number, which selects the encryption key
    // for that object.
    TPDFStreamWriter stream(*out_, security_.get(), objectNumber);
    stream.Write(data, length);
    stream.Close();
}

std::string TPDFDocument::EncryptedLiteral(int objectNumber, std::string_view bytes) const {
    if (!security_) return PDFLiteral(bytes);
    // The bytes are copied because EncryptString works in place and the input is a view.
    std::string encrypted(bytes);
    security_->EncryptString(objectNumber, encrypted);
    return PDFLiteral(encrypted);
}

// ---------------------------------------------------------------- the rest of the file

void TPDFDocument::SaveDocument() {
    CheckOpen();
    // The last page is finished before anything else is written.
    FinishPage();
    WriteInfo();
    // Actions added straight through Actions() without a number get one here, before the pages are
    // saved with their annotations' references.
    for (int i = 0; i < actions_.Count(); ++i) {
        if (actions_.Item(i).ObjectNumber() < 1) actions_.Item(i).SetObjectNumber(NextObjectNumber());
    }
    WritePagesRoot();
    if (!onePass_) {
        for (const auto& page : pages_) page->Save();
    }
    for (int i = 0; i < actions_.Count(); ++i) actions_.Item(i).Save(*this);
    // catalog_ is 0 after ClearDocument, so StartObj numbers the catalog here.
    WriteCatalog();
    if (security_) WriteEncryption();
    for (int i = 0; i < fonts_.Count(); ++i) {
        if (fonts_.Item(i).Used()) fonts_.Item(i).Save(*this);
    }
    if (!onePass_) {
        for (int i = 0; i < images_.Count(); ++i) images_.Item(i).Save(*this);
    }
    WriteXrefAndTrailer();
}

void TPDFDocument::WriteInfo() {
    const TPDFDateTime& d = info_.CreationDate;
    char date[32];
    // The date is written in the form D:YYYYMMDDHHmmSS, for example D:20240131235959 for the last
    // second of 31 January 2024.
    std::snprintf(date, sizeof date, "D:%04d%02d%02d%02d%02d%02d", d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second);
    // StartObj must run before the lambda is used, because the lambda reads infoNumber_ by
    // reference as the encryption object number.
    StartObj(infoNumber_);
    const auto text = [&](const char* key, std::string_view value) {
        WriteLine(std::string(key) + " " + EncryptedLiteral(infoNumber_, PDFTextString(value)));
    };
    text("/Creator", info_.Creator);
    text("/CreationDate", date);
    text("/Producer", TPDFDocInfo::Producer());
    text("/Author", info_.Author);
    text("/Title", info_.Title);
    text("/Subject", info_.Subject);
    text("/Keywords", info_.Keywords);
    CloseDict();
    EndObj();
}

void TPDFDocument::WritePagesRoot() {
    StartObj(pagesRoot_);
    WriteLine("/Type /Pages");
    WriteLine("/Kids [");
    // Kids come from pageNumbers_ rather than pages_, so pages already written and dropped under
    // OnePass are still listed.
    for (int number : pageNumbers_) WriteLine(Ref(number));
    WriteLine("]");
    WriteLine("/Count " + std::to_string(pageNumbers_.size()));
    CloseDict();
    EndObj();
}

void TPDFDocument::WriteCatalog() {
    static constexpr const char* kLayouts[] = {"/PageLayout /SinglePage", "/PageLayout /OneColumn",
                                               "/PageLayout /TwoColumnLeft", "/PageLayout /TwoColumnRight"};
    static constexpr const char* kPreferences[] = {"/HideToolbar true", "/HideMenubar true", "/HideWindowUI true",
                                                   "/FitWindow true", "/CenterWindow true"};
    static constexpr const char* kModes[] = {"/PageMode /UseNone", "/PageMode /UseOutlines", "/PageMode /UseThumbs",
                                             "/PageMode /FullScreen"};
    StartObj(catalog_);
    WriteLine("/Type /Catalog");
    WriteLine(" /Pages " + Ref(pagesRoot_));
    WriteLine(kLayouts[static_cast<int>(pageLayout_)]);
    // The preferences are a bit set, and the loop writes only the set members, in order from
    // HideToolBar to CenterWindow.
    if (viewerPreferences_ != 0) {
        WriteLine("/ViewerPreferences <<");
        for (int member = vpHideToolBar; member <= vpCenterWindow; ++member) {
            if (InSet(viewerPreferences_, member)) WriteLine(kPreferences[member]);
        }
        WriteLine(">>");
    }
    WriteLine(kModes[static_cast<int>(pageMode_)]);
    CloseDict();
    EndObj();
}

void TPDFDocument::WriteEncryption() {
    StartObj(encryptNumber_);
    WriteLine("/Filter /Standard");
    // 128-bit keys get V 2, R 3 and an explicit Length. 40-bit keys get V 1 and R 2, with no
    // Length.
    if (security_->KeyLength() == TPDFKeyLength::kl128) {
        WriteLine("/V 2");
        WriteLine("/R 3");
        WriteLine("/Length 128");
    } else {
        WriteLine("/V 1");
        WriteLine("/R 2");
    }
    WriteLine("/P " + std::to_string(security_->P()));
    const TPDFSecurity::TValue& o = security_->OwnerValue();
    // O and U are binary values, written as literal strings. The encryption dictionary itself goes
    // out through WriteLine and is not encrypted.
    const TPDFSecurity::TValue u = security_->UserValue(environment_.Random);
    WriteLine("/O " + PDFLiteral(std::string_view(reinterpret_cast<const char*>(o.data()), o.size())));
    WriteLine("/U " + PDFLiteral(std::string_view(reinterpret_cast<const char*>(u.data()), u.size())));
    CloseDict();
    EndObj();
}

void TPDFDocument::WriteXrefAndTrailer() {
    for (std::size_t i = 0; i < offsets_.size(); ++i) {
        // A zero offset marks a reserved number that was never written. No real object can sit at
        // offset 0, because the header comes first.
        if (offsets_[i] == 0)
            throw TPDFException(Format("Object %d was numbered but never written", static_cast<int>(i + 1)));
    }
    xrefOffset_ = out_->Position();
    WriteLine("xref");
    // There is one subsection starting at 0, with one entry per object plus the free head entry
    // for object 0.
    WriteLine("0 " + std::to_string(offsets_.size() + 1));
    WriteLine("0000000000 65535 f");
    char entry[32];
    for (std::uint64_t offset : offsets_) {
        // Each entry is exactly 20 bytes: a 10-digit offset, a space, 5 generation digits, a
        // space, "n", then CR LF.
        const int n =
            std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n", static_cast<unsigned long long>(offset));
        out_->Write(entry, static_cast<std::size_t>(n));
    }
    WriteLine("trailer");
    WriteLine("<<");
    WriteLine("/Size " + std::to_string(offsets_.size() + 1));
    WriteLine("/Root " + Ref(catalog_));
    WriteLine("/Info " + Ref(infoNumber_));
    if (security_) WriteLine("/Encrypt " + Ref(encryptNumber_));
    // Both ID entries use the same hexadecimal file ID.
    WriteLine("/ID [<" + fileIdText_ + "><" + fileIdText_ + ">]");
    WriteLine(">>");
    WriteLine("startxref");
    // startxref gives the position recorded just before "xref" was written.
    WriteLine(std::to_string(xrefOffset_));
    WriteLine("%%EOF");
}

}  // namespace sg
