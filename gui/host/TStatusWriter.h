#pragma once

#include "platform/mail/TSmtpClient.h"

#include <cstdint>
#include <memory>

namespace sg {

class TGJvProgressDlg;

// The progress window of one SMTP sending: "Odesílání mailu" above everything, a bar from 0 to
// 100 and a stop button that asks "Opravdu přerušit odesílání mailu?". Fed by the sender's
// progress calls; lets the program's events run meanwhile (a few times a second), so that the
// stop button works while the server keeps us waiting.
class TStatusWriter {
public:
    TStatusWriter();
    ~TStatusWriter();
    TStatusWriter(const TStatusWriter&) = delete;
    TStatusWriter& operator=(const TStatusWriter&) = delete;

    // The sender's progress call: true when the user stopped the sending.
    bool Progress(const TSmtpProgress& progress);
    bool Cancelled() const { return cancelled_; }
    // Closes the window (before a message about the sending is shown).
    void Close();

    TGJvProgressDlg* Dialog() const { return dialog_.get(); }

private:
    std::unique_ptr<TGJvProgressDlg> dialog_;
    bool cancelled_ = false;
    int step_ = -1;
    std::int64_t lastPumpMs_ = 0;
};

}  // namespace sg
