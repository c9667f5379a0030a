#pragma once

#include "engine/IPdfDelivery.h"

#include <string>

namespace sg {

class TPDFSave;

// The delivery of a finished PDF with the desktop's windows: the PDF save dialog (save, save as,
// password, signing with the preview, mail, viewer), the viewer (the desktop's own or the
// program's), and the save dialog in sign-only mode for the signing of existing PDFs. Signing and
// mail go to the delivery it wraps; the dialog's mail button goes to the head of the chain
// (which may be a decorator around this one).
class TDialogPdfDelivery final : public IPdfDelivery {
public:
    explicit TDialogPdfDelivery(IPdfDelivery& others) : others_(others), head_(this) {}

    // The delivery the dialog's mail button sends through; this one unless set.
    void SetChainHead(IPdfDelivery& head) { head_ = &head; }
    // Makes the job's signing open this delivery's sign dialog (Jobfeed's -Z, auto-sign folders
    // that ask for confirmation).
    void InstallSignDialog(TPrintObject& job);

    bool SaveDialog(TPrintObject& job, const TDialogRequest& request, bool& showAfterSave, bool& reactivate) override;
    void SendMail(TPrintObject& job, const TMail& mail) override { others_.SendMail(job, mail); }
    bool Sign(TPrintObject& job, const std::string& file, const std::string& setting, int posX, int posY,
              bool showDialogIfMissing) override {
        return others_.Sign(job, file, setting, posX, posY, showDialogIfMissing);
    }
    void Show(TPrintObject& job, const std::string& file, const std::string& password) override;

    // The save dialog in sign-only mode for an existing PDF (Windows-1250 names): signed in place
    // when folder is empty, else into that folder (the file then moves there).
    void ShowSignSaveDialog(TPrintObject& job, const std::string& fileName, const std::string& folder, bool hideMail,
                            const std::string& settingName);

    // Where the dialogs keep their per-user settings and preview copies (file-system names);
    // the user's own folders unless set.
    std::string ConfigFile;
    std::string TempFolder;
    // The certificate store the dialog signs with; "" the user's own.
    std::string StoreFolder;

private:
    // ConfigFile, else the user's own.
    std::string UserConfigFile() const;
    // The dialog's settings from the job, as both modes start.
    void Prepare(TPDFSave& dialog, TPrintObject& job);

    IPdfDelivery& others_;
    IPdfDelivery* head_;
};

}  // namespace sg
