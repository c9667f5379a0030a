/*
 * Starts the Python SMTP server with switches built from TOptions and waits until it prints its
 * port. It also offers helpers that read what the server stored: a count of the .eml files, a
 * description of one mail from a Python script, and a file's SHA-256 from sha256sum.
 */
#include "testsupport/LoopbackSmtp.h"

#include <filesystem>
#include <stdexcept>

namespace sg::test {

namespace {

bool MadeCertificate(const std::string& folder) {
    const std::string command = "cd '" + folder +
                                "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2"
                                " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >openssl.log 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace

LoopbackSmtp::LoopbackSmtp(const TOptions& options) {
    std::filesystem::create_directories(Folder());
    std::vector<std::string> arguments{SG_TESTSUPPORT_DIR "/loopback_smtp.py", Folder()};
    // Both STARTTLS and implicit TLS need the certificate; ImplicitTls only adds its own switch
    // after the certificate switches.
    if (options.Tls || options.ImplicitTls) {
        if (!MadeCertificate(scratch_.Path())) throw std::runtime_error("openssl could not make the certificate");
        arguments.insert(arguments.end(),
                         {"--cert", scratch_.Path() + "cert.pem", "--key", scratch_.Path() + "key.pem"});
        if (options.ImplicitTls) arguments.push_back("--implicit-tls");
    }
    // An empty User leaves out the password too, so the server offers no AUTH.
    if (!options.User.empty())
        arguments.insert(arguments.end(), {"--user", options.User, "--password", options.Password});
    // Each refused address gets its own switch pair: Refuse {"a@x", "b@x"} adds four arguments.
    for (const std::string& address : options.Refuse) arguments.insert(arguments.end(), {"--refuse", address});
    if (options.RefuseSender) arguments.push_back("--refuse-sender");
    server_ = std::make_unique<ChildProcess>(
        "/usr/bin/python3", arguments, std::vector<std::pair<std::string, std::string>>{}, scratch_.Path() + "server");
    WaitUntil(
        [&] {
            port_ = std::atoi(server_->Stdout().c_str());
            // A server that exits before printing a port ends the wait at once instead of after 15
            // seconds.
            return port_ > 0 || !server_->Running();
        },
        std::chrono::seconds(15));
    if (port_ <= 0) throw std::runtime_error("the loopback SMTP server did not start: " + server_->Stderr());
}

int LoopbackSmtp::MessageCount() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        if (entry.path().extension() == ".eml") ++count;
    return count;
}

std::string DescribeMail(const std::string& emlFile) {
    std::string out, err;
    // Each call uses a fresh scratch folder for the child's output files.
    const int code = ChildProcess::Run("/usr/bin/python3", {SG_TESTSUPPORT_DIR "/describe_mail.py", emlFile}, {},
                                       ScratchFolder("describe").Path() + "run", &out, &err);
    return code == 0 ? out : out + "\n!\n" + err;
}

std::string Sha256Of(const std::string& file) {
    std::string out, err;
    ChildProcess::Run("/usr/bin/sha256sum", {file}, {}, ScratchFolder("sha").Path() + "run", &out, &err);
    return out.substr(0, out.find(' '));
}

}  // namespace sg::test
