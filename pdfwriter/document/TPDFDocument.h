#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdfwriter/PDFTypes.h"
#include "pdfwriter/document/IPDFPageCanvas.h"
#include "pdfwriter/document/TPDFActions.h"
#include "pdfwriter/document/TPDFDocInfo.h"
#include "pdfwriter/document/TPDFEMFParseOptions.h"
#include "pdfwriter/document/TPDFEnvironment.h"
#include "pdfwriter/document/TPDFFonts.h"
#include "pdfwriter/document/TPDFImages.h"
#include "pdfwriter/document/TPDFPage.h"
#include "pdfwriter/images/TPDFBitmap.h"
#include "pdfwriter/streams/Md5.h"

namespace sg {

class TPDFOutputFile;
class TPDFSecurity;

// Writes one PDF file at a time, page by page.
//
// Set the properties, BeginDoc, draw each page (through its canvas, or the page's own drawing
// operations), NewPage between pages, EndDoc; or Abort. The file is written to a temporary name
// beside FileName and renamed into place only when it is complete: a failure at any step raises
// (TPDFException for misuse, IoError for the file system), removes the partial file and never
// leaves a file that looks finished. With OnePass each page is written as soon as it is
// finished, so memory stays flat however many pages there are.
class TPDFDocument {
public:
    explicit TPDFDocument(TPDFEnvironment environment = TPDFEnvironment::System());
    ~TPDFDocument();
    TPDFDocument(const TPDFDocument&) = delete;
    TPDFDocument& operator=(const TPDFDocument&) = delete;

    // --- properties. The guarded ones raise "Generation PDF file in progress" while open.
    bool AutoLaunch() const { return autoLaunch_; }
    void SetAutoLaunch(bool value) { autoLaunch_ = value; }
    // Opens a finished file when AutoLaunch is set; failures are the handler's own business.
    void SetLaunchHandler(std::function<void(const std::string& fileName)> handler) { launch_ = std::move(handler); }
    // Windows-1250, like all text in the system (converted to UTF-8 for the file system).
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& value);  // guarded
    TCompressionType Compression() const { return compression_; }
    void SetCompression(TCompressionType value) { compression_ = value; }
    TPDFDocInfo& DocumentInfo() { return info_; }
    void SetDocumentInfo(const TPDFDocInfo& value) { info_ = value; }
    TPageLayout PageLayout() const { return pageLayout_; }
    void SetPageLayout(TPageLayout value) { pageLayout_ = value; }
    TPageMode PageMode() const { return pageMode_; }
    void SetPageMode(TPageMode value) { pageMode_ = value; }
    bool ProtectionEnabled() const { return protectionEnabled_; }
    void SetProtectionEnabled(bool value);  // guarded
    TPDFCtiptoOptions ProtectionOptions() const { return protectionOptions_; }
    void SetProtectionOptions(TPDFCtiptoOptions value);  // guarded
    const std::string& OwnerPassword() const { return ownerPassword_; }
    void SetOwnerPassword(const std::string& value);  // guarded
    const std::string& UserPassword() const { return userPassword_; }
    void SetUserPassword(const std::string& value);  // guarded
    const std::vector<std::string>& NonEmbeddedFont() const { return nonEmbeddedFont_; }
    void SetNonEmbeddedFont(const std::vector<std::string>& value) { nonEmbeddedFont_ = value; }
    int JPEGQuality() const { return jpegQuality_; }
    void SetJPEGQuality(int value) { jpegQuality_ = value; }
    // Units per inch of the page drawing operations; read when a page is created, which raises
    // "Resolution must be positive" for 0 or less.
    int Resolution() const { return resolution_; }
    void SetResolution(int value) { resolution_ = value; }
    TViewerPreferences ViewerPreferences() const { return viewerPreferences_; }
    void SetViewerPreferences(TViewerPreferences value) { viewerPreferences_ = value; }
    bool AutoCreateURL() const { return autoCreateURL_; }
    void SetAutoCreateURL(bool value) { autoCreateURL_ = value; }
    bool OnePass() const { return onePass_; }
    void SetOnePass(bool value);  // guarded
    // Whether EndDoc syncs the file to the disk before it takes the file's name (the default);
    // off for a file that is only copied on or printed (see TPDFOutputFile).
    bool Durable() const { return durable_; }
    void SetDurable(bool value);  // guarded
    TPDFVersion Version() const { return version_; }
    // v13 brings the key length down to 40 bits; while open that raises "Cannot change this value"
    // when the key length would change.
    void SetVersion(TPDFVersion value);
    TPDFKeyLength ProtectionKeyLength() const { return keyLength_; }
    // 128 bits lift v13 to v14. "Cannot change this value" on a change while open.
    void SetProtectionKeyLength(TPDFKeyLength value);
    bool EmulateStandardFont() const { return emulateStandardFont_; }
    void SetEmulateStandardFont(bool value);  // "Cannot change this value" on a change while open
    TPDFEMFParseOptions& EMFOptions() { return emfOptions_; }
    const TPDFEMFParseOptions& EMFOptions() const { return emfOptions_; }
    // Makes each page's recording canvas; without one, pages have no canvas and are drawn
    // through their own operations only.
    void SetCanvasFactory(TPDFCanvasFactory factory) { canvasFactory_ = std::move(factory); }
    const TPDFCanvasFactory& CanvasFactory() const { return canvasFactory_; }

    // --- the document's life
    void BeginDoc();
    // The current page's canvas (marked as handed out), or null.
    IPDFPageCanvas* GetCanvas();
    void NewPage();
    // The current page's size in pixels of the reference device (both with the horizontal ppi).
    int GetPageWidth() const;
    int GetPageHeight() const;
    void EndDoc();
    void Abort();
    bool Printing() const { return open_; }
    bool Aborted() const { return aborted_; }
    TPDFPage* CurrentPage() const { return currentPage_; }
    int PageCount() const { return static_cast<int>(pageNumbers_.size()); }

    // --- for the parts of the writer
    int AddImage(const TPDFBitmap& bitmap, int code);
    int AddImage(const TPDFJpegPicture& picture, int code);
    // Appends the action to the document's list and numbers it; "Generation PDF file not
    // activated" when closed.
    TPDFAction& RegisterAction(std::unique_ptr<TPDFAction> action);
    TPDFFonts& Fonts() { return fonts_; }
    TPDFImages& Images() { return images_; }
    TPDFActions& Actions() { return actions_; }
    int PagesRootNumber() const { return pagesRoot_; }
    // 32 lower-case hexadecimal digits.
    const std::string& FileID() const { return fileIdText_; }
    const TPDFSecurity* Security() const { return security_.get(); }

    int NextObjectNumber();
    // Takes a number first when `number` is below 1; "Out of range" above the counter. Records
    // the offset, writes "N 0 obj" and "<<" (the first key shares its line).
    void StartObj(int& number);
    void WriteLine(std::string_view text, bool lineEnd = true);
    void CloseDict();
    void EndObj();
    // "stream", the bytes (encrypted with the object's key when protected), CR LF, "endstream":
    // through a TPDFStreamWriter, the one way stream data reaches the file. Compressed data
    // comes already deflated (FlateCompress, TFlateStage), its length in the dictionary.
    void WriteStreamData(int objectNumber, const void* data, std::size_t length);
    // The literal string form of the bytes, encrypted first with the object's key when protected.
    std::string EncryptedLiteral(int objectNumber, std::string_view bytes) const;

private:
    void CheckClosed() const;
    void CheckOpen() const;
    void CheckResolution() const;
    void ClearDocument() noexcept;
    void CalcFileID();
    void StartPage();
    void FinishPage();
    void SaveDocument();
    void WriteInfo();
    void WritePagesRoot();
    void WriteCatalog();
    void WriteEncryption();
    void WriteXrefAndTrailer();

    TPDFEnvironment environment_;
    std::function<void(const std::string&)> launch_;
    TPDFCanvasFactory canvasFactory_;

    bool autoLaunch_ = false;
    std::string fileName_;
    TCompressionType compression_ = TCompressionType::ctNone;
    TPDFDocInfo info_;
    TPageLayout pageLayout_ = TPageLayout::plSinglePage;
    TPageMode pageMode_ = TPageMode::pmUseNone;
    bool protectionEnabled_ = false;
    TPDFCtiptoOptions protectionOptions_ = 0;
    std::string ownerPassword_;
    std::string userPassword_;
    std::vector<std::string> nonEmbeddedFont_;
    int jpegQuality_ = 80;
    int resolution_ = 72;
    TViewerPreferences viewerPreferences_ = 0;
    bool autoCreateURL_ = true;
    bool onePass_ = false;
    bool durable_ = true;
    TPDFVersion version_ = TPDFVersion::v13;
    TPDFKeyLength keyLength_ = TPDFKeyLength::kl40;
    bool emulateStandardFont_ = false;
    TPDFEMFParseOptions emfOptions_;

    bool open_ = false;
    bool aborted_ = false;
    std::vector<std::uint64_t> offsets_;  // by object number - 1; 0 until written
    int pagesRoot_ = 0;
    int catalog_ = 0;
    int infoNumber_ = 0;
    int encryptNumber_ = 0;
    std::uint64_t xrefOffset_ = 0;
    std::string fileIdText_;
    TMD5Digest fileId_{};
    std::int32_t permissions_ = 0;
    std::unique_ptr<TPDFSecurity> security_;
    std::unique_ptr<TPDFOutputFile> out_;
    // The object numbers of all pages, and the pages not written yet: with OnePass only the
    // current one, so a long document holds one number per page and nothing more.
    std::vector<int> pageNumbers_;
    std::vector<std::unique_ptr<TPDFPage>> pages_;
    TPDFFonts fonts_;
    TPDFImages images_;
    TPDFActions actions_;
    TPDFPage* currentPage_ = nullptr;
};

}  // namespace sg
