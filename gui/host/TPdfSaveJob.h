#pragma once

#include "gui/pdf/TPDFSave.h"

#include <vector>

namespace sg {

class IPdfDelivery;
class TPrintObject;

// The save dialog's way to the print job: signing with the job's settings and certificates, mail
// through the delivery chain, the job's password re-creation, and the settings the dialog writes
// back (single keys and the one signing record, into the settings file as it is on the disk).
class TPdfSaveJob final : public IPdfSaveJob {
public:
    TPdfSaveJob(TPrintObject& job, IPdfDelivery& mail) : job_(job), mail_(mail) {}

    bool SignPdf(const TPdfSignRequest& request) override;
    std::string TimestampError() override { return timestampError_; }
    bool SendMail(const std::string& file, const std::string& recipient, const std::string& subject,
                  const std::string& body) override;
    void RecreateWithPassword(const std::string& password) override;
    void StoreSignPosition(const std::string& settingName, int type, int x, int y) override;
    void StorePasswordHidden(bool hidden) override;
    void ReportError(const std::string& message, const std::exception* error) override;

    // The job's signing settings as the dialog offers them.
    static std::vector<TPdfSignChoice> SignChoices(const TPrintObject& job);

    // The certificate store to sign with; "" the user's own.
    std::string StoreFolder;

private:
    TPrintObject& job_;
    IPdfDelivery& mail_;
    std::string timestampError_;
};

}  // namespace sg
