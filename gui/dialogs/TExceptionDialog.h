#pragma once

#include <QDialog>

#include <exception>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace sg {

// The report of an unexpected exception: the message, a details block (exception class, the calls
// that led to it, system, processor, display, the chain of active controls) behind "Detaily", a
// button that prepares a mail to the maker in the user's mail program, and OK. Every report is also
// appended to the error log. Each thing is said once: below a prefix, the exception's text only
// where it adds to it; and the calls only for a fault of the program, not for our own errors
// (SpoolgateError and its kinds), whose messages say what went wrong. Texts are Windows-1250.
class TExceptionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ReportMaxColumns = 100;
    static constexpr char ReportSeparatorChar = '-';
    // Where SendBtn addresses the report.
    static constexpr const char* SupportAddress = "podpora@spoolgate.example";

    // logFile empty: the default error log.
    explicit TExceptionDialog(const std::string& logFile = {});

    // Builds the report, logs it and shows it modally.
    static void ShowExceptionReport(const std::exception& error, const std::string& prefix = {},
                                    const std::string& logFile = {});
    // Builds the report and only logs it.
    static void LogExceptionReport(const std::string& prefix, const std::exception& error,
                                   const std::string& logFile = {});

    // Steps of the report, public for the tests. reportFrames: how many calls of the report's own
    // lie between BuildReport and the code that handed the exception over.
    void BuildReport(const std::exception& error, const std::string& prefix, bool withActiveControls,
                     int reportFrames = 0);
    void CreateDetails();
    void WriteLog();
    // The message, an empty line, the details (Windows-1250, CR LF).
    std::string ReportText() const;
    bool DetailsShown() const;
    void SetDetailsShown(bool shown);

    QPlainTextEdit* TextLabel = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* SendBtn = nullptr;
    QPushButton* DetailsBtn = nullptr;
    QPlainTextEdit* DetailsMemo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CopyReport();
    void SendMail();

    std::string logFile_;
    std::string message_;
    std::string head_;
    std::string stack_;
    std::string details_;
    std::string controls_;
    bool detailsShown_ = true;
};

// The application's exception handling: a refused value (GCustomValidateException) is a warning
// box; any other exception a report, or the plain message box while a report is already open.
void HandleApplicationException(const std::exception& error);

}  // namespace sg
