// The update check against a loopback HTTPS server: the version file, the offer, the signed
// archive and its refusals, the once-a-day rule.
#include "monitor/TUpdateCheck.h"

#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "monitor/TVersionInfo.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/LoopbackHttps.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

using test::U;

// The windows of the check, answered by the test.
class FakeUpdateHost : public IUpdateHost {
public:
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    void ReportError(const std::string& text) override { Errors.push_back(text); }
    // Records the offer and its version history and answers with Answer, so a test chooses whether
    // the download goes ahead.
    bool AskUpdate(const std::string& question, const std::string& history) override {
        Questions.push_back(question);
        History = history;
        return Answer;
    }
    // The open window is remembered so that CloseProgress can require a matching open.
    void ShowProgress(const std::string& text) override {
        ProgressTexts.push_back(text);
        progressOpen = true;
    }
    void SetProgressText(const std::string& text) override { ProgressTexts.push_back(text); }
    // Keeps each download position; the return value reports whether stop was pressed.
    bool UpdateDownloadProgress(int position) override {
        Positions.push_back(position);
        return StopPressed();
    }
    // After the download the window's text changes.
    bool StopPressed() override { return StopAtEnd && ProgressTexts.size() > 1; }
    // Fails the test on a close without an open, including a second close.
    void CloseProgress() override {
        EXPECT_TRUE(progressOpen);
        progressOpen = false;
    }
    // Counts event pumps so that a test can see that a long wait kept events running.
    void ProcessMessages() override { ++Pumps; }

    bool Answer = true;
    bool StopAtEnd = false;  // the user presses stop once everything arrived
    std::vector<std::string> Messages, Errors, Questions, ProgressTexts;
    std::string History;
    std::vector<int> Positions;
    int Pumps = 0;
    bool progressOpen = false;
};

// The maker's signing key of the tests, made once for the test program.
struct TestKeys {
    // One folder holds both key pairs; Private and Public join its path with the key name.
    test::ScratchFolder folder{"update-keys"};
    std::string Private(const char* name) const { return folder.Path() + name + ".pem"; }
    std::string Public(const char* name) const { return folder.Path() + name + ".pub"; }
    // Makes two P-256 EC key pairs with openssl. The options trust the public half of "release".
    // "stranger" gives a validly signed archive from the wrong key.
    TestKeys() {
        for (const char* name : {"release", "stranger"}) {
            Openssl({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", Private(name)});
            Openssl({"pkey", "-in", Private(name), "-pubout", "-out", Public(name)});
        }
    }
    // Any nonzero exit of openssl throws, so a test never goes on with a key or signature missing.
    void Openssl(const std::vector<std::string>& arguments) const {
        if (test::ChildProcess::Run("/usr/bin/openssl", arguments, {}, folder.Path() + "openssl") != 0)
            throw std::runtime_error("openssl failed");
    }
    // The function-local static makes the keys on the first call only; every later call returns
    // the same ones.
    static TestKeys& Shared() {
        static TestKeys keys;
        return keys;
    }
};

class UpdateCheck : public ::testing::Test {
protected:
    // The temporary folder's permissions are replaced by owner-only read, write and execute
    // (0700).
    void SetUp() override {
        programFolder_ = scratch_.MakeDir("opt/spoolgate");
        fs::permissions(scratch_.MakeDir("tmp"), fs::perms::owner_all, fs::perm_options::replace);
    }

    // What the maker publishes: the version file, the archive and its signature.
    struct Release {
        std::string version = "2.0.0";
        std::string carried;  // the archive's VERSION ("" the same)
        // Added to the real archive size in the version file, so 1 or -1 announces a wrong size.
        std::int64_t sizeOffset = 0;
        const char* signer = "release";  // nullptr: no signature
        // Overwrites one byte in the middle of the archive after signing, so the signature no
        // longer matches it.
        bool tamper = false;
        bool linkOut = false;  // a link that leads out of the program folder
    };
    // Packs a release folder into the server root and signs it unless signer is null. The folder
    // holds a script printing the version, a VERSION file and an inner symlink. Publish may then
    // damage the archive, and finally writes the version file with the version, the size plus
    // sizeOffset and a COMMENT...ENDCOMMENT history.
    void Publish(const Release& r) {
        // The counter gives each release its own folder, so files of an earlier release never
        // reach this archive.
        const std::string content = scratch_.MakeDir("release-" + std::to_string(++releases_));
        std::ofstream(content + "spoolgate") << "#!/bin/sh\necho " << r.version << "\n";
        std::ofstream(content + "VERSION") << (r.carried.empty() ? r.version : r.carried) << "\n";
        fs::create_symlink("spoolgate", content + "jobfeed");  // a link inside is fine
        if (r.linkOut) fs::create_symlink("../../.profile", content + "profile");
        const std::string archive = server_.Root() + TUpdateCheck::kArchiveName;
        ASSERT_EQ(
            test::ChildProcess::Run("/usr/bin/tar", {"-czf", archive, "-C", content, "."}, {}, scratch_.Path() + "tar"),
            0);
        // An earlier signature is removed first so that an unsigned release does not carry the
        // previous one's.
        fs::remove(archive + ".sig");
        if (r.signer) {
            TestKeys::Shared().Openssl(
                {"dgst", "-sha256", "-sign", TestKeys::Shared().Private(r.signer), "-out", archive + ".sig", archive});
        }
        if (r.tamper) {
            std::fstream f(archive, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(fs::file_size(archive) / 2));
            f.put('\x5a');
        }
        // The size is taken after any tampering; the tamper overwrites in place, so the size
        // itself stays right.
        const auto size = static_cast<std::int64_t>(fs::file_size(archive)) + r.sizeOffset;
        WriteVersionFile("Verze=" + r.version + "\r\nUpdFileSize=" + std::to_string(size) + "\r\nCOMMENT\r\n" +
                         U("2.0.0 - tisk do PDF s podpisem\r\n - opravy tisku čárových kódů") + "\r\nENDCOMMENT\r\n");
    }
    void WriteVersionFile(const std::string& text) {
        // Binary mode writes the "\r\n" endings exactly as given.
        std::ofstream(server_.Root() + TUpdateCheck::kVersionFileName, std::ios::binary) << text;
    }

    // Points the check at the loopback server over HTTPS with its own CA file, trusts the release
    // key and claims 1.0.0 installed.
    TUpdateCheck::TOptions Options() {
        TUpdateCheck::TOptions o;
        o.CheckWebUpdates = true;
        o.UpdateServer = server_.Url("/");
        o.UpdatePublicKey = TestKeys::Shared().Public("release");
        o.InstalledVersion = "1.0.0";
        o.ProgramFolder = programFolder_;
        o.StateFolder = scratch_.Path() + "state/";
        o.TempFolder = scratch_.Path() + "tmp/";
        o.CaFile = server_.CaFile();
        // Generous: the loopback server answers slowly on a loaded machine, and only the tests of
        // a dead or stalled server wait for a time-out.
        o.ConnectTimeoutMs = 20000;
        o.StallTimeoutMs = 20000;
        // The lambda captures this, so each call reads today_ as it is then and a test can move
        // the day between checks.
        o.Today = [this] { return today_; };
        return o;
    }
    // Runs one check with a fresh TUpdateCheck and keeps the folder it unpacked to. The return
    // tells whether anything was started; each test here expects false.
    bool Check(bool manual, TUpdateCheck::TOptions options) {
        TUpdateCheck check(host_, std::move(options));
        const bool started = check.CheckForUpdate(manual);
        unpacked_ = check.UnpackedFolder();
        return started;
    }
    bool Check(bool manual) { return Check(manual, Options()); }
    // The new version is expected beside the program folder, named after it with "-2.0.0"
    // appended.
    std::string NewFolder() const { return test::WithoutSlash(programFolder_) + "-2.0.0/"; }
    bool TempFolderEmpty() const { return fs::is_empty(scratch_.Path() + "tmp"); }

    test::LoopbackHttps server_;
    test::ScratchFolder scratch_{"update"};
    std::string programFolder_;
    // The day the fake clock reports until a test moves it.
    year_month_day today_{year{2026}, December, day{14}};
    FakeUpdateHost host_;
    std::string unpacked_;
    int releases_ = 0;
};

TEST_F(UpdateCheck, ANewerSignedArchiveIsOfferedDownloadedAndUnpacked) {
    Publish({});
    EXPECT_FALSE(Check(false));  // nothing is started: the new version waits beside the installation

    EXPECT_TRUE(host_.Errors.empty()) << host_.Errors.front();
    ASSERT_EQ(host_.Questions.size(), 1u);
    EXPECT_EQ(host_.Questions[0],
              U("Chcete Spoolgate aktualizovat na verzi [2.0.0] ?\r\n(stávající verze je [1.0.0])"));
    // The history is the text between COMMENT and ENDCOMMENT, each line ended with CRLF, the last
    // one included.
    EXPECT_EQ(host_.History, U("2.0.0 - tisk do PDF s podpisem\r\n - opravy tisku čárových kódů\r\n"));
    ASSERT_FALSE(host_.ProgressTexts.empty());
    EXPECT_EQ(host_.ProgressTexts[0], "Aktualizace programu z webu - stahuji novou verzi");
    EXPECT_FALSE(host_.progressOpen);

    EXPECT_EQ(unpacked_, NewFolder());
    EXPECT_EQ(test::ReadAll(NewFolder() + "spoolgate"), "#!/bin/sh\necho 2.0.0\n");
    EXPECT_EQ(fs::read_symlink(NewFolder() + "jobfeed"), "spoolgate");
    // The unpacked folder gets mode 0755.
    EXPECT_EQ(test::ModeOf(NewFolder()), 0755u);
    ASSERT_EQ(host_.Messages.size(), 1u);
    EXPECT_NE(host_.Messages[0].find(NewFolder()), std::string::npos);
    EXPECT_TRUE(TempFolderEmpty());
    // Exactly three requests: the version file first, then the archive, then its signature.
    EXPECT_EQ(server_.Requests(),
              (std::vector<std::string>{"/VERINFO.TXT", "/spoolgate.tar.gz", "/spoolgate.tar.gz.sig"}));

    // A second accepted update of the same version goes to a folder of its own.
    EXPECT_FALSE(Check(true));
    // As NewFolder already exists, the second unpack appends "-2".
    EXPECT_EQ(unpacked_, test::WithoutSlash(NewFolder()) + "-2/");
}

TEST_F(UpdateCheck, DamagedOrUnsignedArchivesAreRefusedAndNothingIsUnpacked) {
    const std::string wrongSize =
        U("Aktualizační soubor stažení z webu je zřejmě poškozený (soubor má nesprávnou velikost).");
    const std::string badSignature = U("Podpis aktualizačního souboru staženého z webu neplatí");
    struct Case {
        const char* name;
        std::function<void(Release&)> change;
        std::string error;
    } cases[] = {
        {"a byte changed", [](Release& r) { r.tamper = true; }, badSignature},
        {"one byte more announced", [](Release& r) { r.sizeOffset = 1; }, wrongSize},
        {"one byte less announced", [](Release& r) { r.sizeOffset = -1; }, wrongSize},
        {"no signature", [](Release& r) { r.signer = nullptr; }, U("Aktualizační soubor stažený z webu nemá podpis")},
        {"signed by a stranger", [](Release& r) { r.signer = "stranger"; }, badSignature},
        {"an older signed archive", [](Release& r) { r.carried = "1.5.0"; }, U("nese jinou verzi")},
        {"a link out of the folder", [](Release& r) { r.linkOut = true; }, U("obsahuje odkaz mimo svůj adresář")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is reset for each case so that errors and messages are counted per case.
        host_ = {};
        Release release;
        c.change(release);
        Publish(release);
        EXPECT_FALSE(Check(true));
        ASSERT_EQ(host_.Errors.size(), 1u);
        EXPECT_NE(host_.Errors[0].find(c.error), std::string::npos) << AnsiToUtf8(host_.Errors[0]);
        EXPECT_TRUE(host_.Messages.empty());
        EXPECT_FALSE(test::Exists(NewFolder()));
        // Only the installed program folder remains under opt, so no partial new folder was left.
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.Path() + "opt"), fs::directory_iterator()), 1);
        EXPECT_TRUE(TempFolderEmpty());
        EXPECT_FALSE(host_.progressOpen);
    }
}

TEST_F(UpdateCheck, OnlyTheManualCheckReportsNothingNewAndOffersAReinstall) {
    struct Case {
        const char* name;
        const char* offered;
        bool manual;
        std::string message;  // "" none
        bool offer;
    } cases[] = {
        {"older, manual", "0.9.12", true,
         U("Na internetu je k dispozici pouze starší verze programu [0.9.12] a není nutné program "
           "aktualizovat.\r\n(stávající verze je [1.0.0])"),
         false},
        {"older, automatic", "0.9.12", false, "", false},
        {"same, manual", "1.0.0", true, "", true},
        {"same, automatic", "1.0.0", false, "", false},
        {"newer in the third part", "1.0.10", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_ = {};
        host_.Answer = false;  // "Storno": nothing is downloaded
        // Each case moves the day on by one, so the once-a-day rule never holds back an automatic
        // check.
        today_ = year_month_day{sys_days(today_) + days(1)};
        WriteVersionFile(std::string("Verze=") + c.offered + "\r\nUpdFileSize=100\r\n");
        const std::size_t before = server_.Requests().size();
        EXPECT_FALSE(Check(c.manual));
        // Only the manual check of an older version tells the user so. An equal version offers a
        // reinstall only when manual. A newer version such as 1.0.10 against 1.0.0 is offered
        // either way, so each part is compared as a number.
        EXPECT_EQ(host_.Messages, c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
        EXPECT_EQ(host_.Questions.size(), c.offer ? 1u : 0u);
        EXPECT_EQ(server_.Requests().size(), before + 1);  // the version file alone
        EXPECT_TRUE(host_.Errors.empty());
    }
}

TEST_F(UpdateCheck, TheAutomaticCheckAsksTheServerOnceADay) {
    WriteVersionFile("Verze=0.5\r\n");
    EXPECT_FALSE(Check(false));
    EXPECT_EQ(server_.Requests().size(), 1u);
    const std::string state = scratch_.Path() + "state/SPOOLGATE.UPD";
    // The day of the check is recorded in the state file as LastCheckDate under [System].
    EXPECT_EQ(TGIniFile(state).ReadString("System", "LastCheckDate", ""), "14.12.2026");

    EXPECT_FALSE(Check(false));  // the same day: no request at all
    EXPECT_EQ(server_.Requests().size(), 1u);
    EXPECT_FALSE(Check(true));  // the user may always ask
    EXPECT_EQ(server_.Requests().size(), 2u);

    // With web checks off, the automatic check asks nothing the next day and leaves the recorded
    // day unchanged.
    TUpdateCheck::TOptions off = Options();
    off.CheckWebUpdates = false;
    today_ = year_month_day{sys_days(today_) + days(1)};
    EXPECT_FALSE(Check(false, off));
    EXPECT_EQ(server_.Requests().size(), 2u);
    EXPECT_EQ(TGIniFile(state).ReadString("System", "LastCheckDate", ""), "14.12.2026");

    EXPECT_FALSE(Check(false));  // the next day
    EXPECT_EQ(server_.Requests().size(), 3u);
    // A clock that was ahead left a date to come; the checks go on all the same.
    today_ = year_month_day{year{2026}, December, day{1}};
    EXPECT_FALSE(Check(false));
    EXPECT_EQ(server_.Requests().size(), 4u);
    EXPECT_EQ(host_.Messages.size(), 1u);  // the manual check's "only an older version"
    EXPECT_TRUE(host_.Errors.empty());
}

TEST_F(UpdateCheck, BadVersionFilesAndServersEndTheCheckWithTheirMessage) {
    const std::string nothing = U("Nelze se připojit k internetu nebo není žádná aktualizace k dispozici!");
    struct Case {
        const char* name;
        std::string versionFile;  // "-" for none on the server
        std::string server;       // "" the test's server
        std::string message;
    } cases[] = {
        {"empty", "", "", nothing},
        {"a web page", "<html><head><title>Spoolgate</title></head><body>Verze 2.0</body></html>", "", nothing},
        {"damaged version", "Verze=2.0.x\r\nUpdFileSize=12\r\n", "", nothing},
        {"binary", std::string("\0\xff\r\nVerze\0=", 10), "", nothing},
        {"huge", std::string(200000, 'V'), "", nothing},
        {"missing", "-", "", ""},
        {"plain http", "-", "http://127.0.0.1:9/spoolgate/", ""},
        {"server down", "-", test::LoopbackHttps::DeadUrl("/"), nothing},
        {"server stalls", "-", server_.Url("/stall/"), nothing},
    };
    // The missing-file message names the full address of the version file on the test server.
    cases[5].message = U("Na internetu není k dispozici soubor [") + server_.Url("/VERINFO.TXT") +
                       U("].\r\nAktualizaci nelze provést!");
    const std::string httpsOnly =
        U("Aktualizaci nelze provést: adresa serveru [http://127.0.0.1:9/spoolgate/] nezačíná "
          "\"https://\". Nové verze se stahují jen zabezpečeným spojením (HTTPS).");
    cases[6].message = httpsOnly;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_ = {};
        // The version file is removed in each case so that the "-" cases find none.
        fs::remove(server_.Root() + TUpdateCheck::kVersionFileName);
        if (c.versionFile != "-") WriteVersionFile(c.versionFile);
        TUpdateCheck::TOptions o = Options();
        // Short time-outs only for the other servers, so a dead or stalled one ends well inside
        // the ten-second bound checked below.
        if (!c.server.empty()) {
            o.UpdateServer = c.server;
            o.ConnectTimeoutMs = 2000;
            o.StallTimeoutMs = 1500;
        }
        const auto start = steady_clock::now();
        EXPECT_FALSE(Check(true, o));
        EXPECT_LT(steady_clock::now() - start, seconds(10));
        // Each case ends with exactly its one message and asks nothing; "" is the expected text
        // where no message is given.
        EXPECT_EQ(host_.Messages, std::vector{c.message});
        EXPECT_TRUE(host_.Questions.empty());
        EXPECT_TRUE(host_.Errors.empty());
        EXPECT_TRUE(TempFolderEmpty());
    }
    EXPECT_GT(host_.Pumps, 10);  // the stalled server: events ran all the while

    // Checked by itself once a day, the plain address goes to the error list.
    host_ = {};
    TUpdateCheck::TOptions plain = Options();
    plain.UpdateServer = "HTTP://127.0.0.1:9/spoolgate/";
    EXPECT_FALSE(Check(false, plain));
    EXPECT_TRUE(host_.Messages.empty());
    ASSERT_EQ(host_.Errors.size(), 1u);
    EXPECT_NE(host_.Errors[0].find("\"https://\""), std::string::npos);
}

TEST_F(UpdateCheck, StopAfterTheDownloadLeavesNothingBehind) {
    Publish({});
    // Stop counts only after the window's text changed, that is after the download finished.
    host_.StopAtEnd = true;
    EXPECT_FALSE(Check(true));
    EXPECT_TRUE(host_.Errors.empty());
    EXPECT_TRUE(host_.Messages.empty());
    EXPECT_FALSE(test::Exists(NewFolder()));
    EXPECT_TRUE(TempFolderEmpty());
}

TEST(VersionInfo, ReadsTheEntriesOutsideTheHistory) {
    // Keys match in any case and with spaces around them, and the first "Verze" wins over the
    // later "3.0". Lines between COMMENT and an endcomment in any case are history, not keys.
    const TVersionInfo info = TVersionInfo::Parse(
        " verze = 2.10.5 \nCOMMENT\nVerze=9.9.9\n  odsazený řádek\r\n\nendcomment\nUpdFileSize=4096\r\nVerze=3.0\n");
    EXPECT_EQ(info.Version, "2.10.5");
    EXPECT_EQ(info.UpdFileSize, 4096);
    // Each history line, blank ones included, ends with CRLF whether the input used LF or CRLF.
    EXPECT_EQ(info.History, "Verze=9.9.9\r\n  odsazený řádek\r\n\r\n");
    // A negative size gives 0 and a malformed version such as "1..2" gives an empty one.
    EXPECT_EQ(TVersionInfo::Parse("UpdFileSize=-5\nVerze=1..2\n").UpdFileSize, 0);
    EXPECT_EQ(TVersionInfo::Parse("Verze=1..2\n").Version, "");
    // A COMMENT without an end still yields its lines as history.
    EXPECT_EQ(TVersionInfo::Parse("COMMENT\nbez konce\n").History, "bez konce\r\n");
}

}  // namespace
}  // namespace sg
