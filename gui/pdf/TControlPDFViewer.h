#pragma once

#include <QBuffer>
#include <QWidget>

#include <string>

class QPdfDocument;
class QToolBar;
class QToolButton;
class QAction;

namespace sg {

class TPdfPageView;

// A PDF viewer as a control: a toolbar (zoom, pages, fit, two pages, print, the desktop's own
// viewer, close) over the pages of one PDF. Used alone in the viewer window and inside the PDF
// save dialog as its preview.
class TControlPDFViewer : public QWidget {
    Q_OBJECT
public:
    explicit TControlPDFViewer(QWidget* parent = nullptr);
    ~TControlPDFViewer() override;

    // Shows the file (Windows-1250 name), opened with the password; false when it cannot be
    // opened (the view is then empty).
    bool LoadFile(const std::string& fileName, const std::string& password);
    const std::string& FileName() const { return fileName_; }

    void SetPrintVisible(bool visible);
    void SetCloseVisible(bool visible);
    // Close the window that holds the control once the desktop's viewer took the file.
    bool CloseAfterDefaultViewer = false;

    TPdfPageView& View() { return *view_; }
    QPdfDocument& Document() { return *document_; }
    QAction* Action(const char* name) const;

    // The commands of the toolbar and the menus.
    void ZoomIn();
    void ZoomOut();
    void FitWidth();
    void FullPage();
    void TwoPages();
    void PreviousPage();
    void NextPage();
    void FirstPage();
    void LastPage();
    // Prints the pages on a printer the user chooses; answers whether they went to it.
    bool Print();
    // Opens the file in the desktop's viewer; answers whether it took it.
    bool OpenInDefaultViewer();
    // The document's properties in a message box.
    void ShowProperties();

    // The 24 x 24 picture of a toolbar command by its resource name ("Z-ZOOMIN").
    static QIcon CommandIcon(const QString& name);

private:
    void PageChanged(int page);
    QAction* AddButton(const char* name, const char* hint, const char* icon, void (TControlPDFViewer::*command)());

    QPdfDocument* document_;
    TPdfPageView* view_;
    QToolBar* toolbar_;
    QToolButton* position_;
    QAction* printSeparator_ = nullptr;
    QAction* closeSeparator_ = nullptr;
    std::string fileName_;
    QBuffer shownCopy_;  // the copy of the file that is shown, when one was made
};

}  // namespace sg
