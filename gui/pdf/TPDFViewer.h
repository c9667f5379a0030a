#pragma once

#include "gui/dialogs/TBaseDialog.h"

#include <string>

class QMenuBar;
class QStatusBar;

namespace sg {

class TControlPDFViewer;
class TGFormPlacement;

// The program's own PDF viewer window ("PDF soubor"): the viewer control with a menu and a status
// bar that names the PDF, its place kept in the ini file given (section "PDFViewer"). The
// toolbar's print and close buttons are shown, and the window closes once the desktop's viewer
// took the file. "+" and "-" zoom; Esc and Ctrl+W close it, wherever the focus is.
class TPDFViewer : public TBaseDialog {
    Q_OBJECT
public:
    // Names and texts Windows-1250; a file that does not exist gives an empty viewer. reportName is
    // what the title and the status bar call the PDF (the report's name where the file is a
    // temporary copy); empty, the file's name.
    TPDFViewer(QWidget* owner, const std::string& fileName, const std::string& password, const std::string& iniFileName,
               const std::string& reportName = {});
    ~TPDFViewer() override;

    TControlPDFViewer& Viewer() { return *viewer_; }
    QMenuBar& Menu() { return *menu_; }
    QStatusBar& Status() { return *status_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TControlPDFViewer* viewer_;
    QMenuBar* menu_;
    QStatusBar* status_;
    TGFormPlacement* placement_;
};

}  // namespace sg
