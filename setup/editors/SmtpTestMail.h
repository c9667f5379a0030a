#pragma once

#include <string>

namespace sg {

class IEngineHost;
class TfrmSMTPSettingsForm;

// Wires the SMTP dialog's test mail to the mail composition dialog (with its two "use as default"
// boxes hidden, its place kept in the user's own settings file) and to the SMTP sender, which
// shows its own failures through the host. caFile: the certificates the server's must chain to
// (empty: the system's).
void ConnectTestMail(TfrmSMTPSettingsForm& form, IEngineHost& host, const std::string& caFile = {});

}  // namespace sg
