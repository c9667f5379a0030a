#pragma once

#include <QDialog>

class QHBoxLayout;
class QVBoxLayout;

namespace sg {

class TGButton;

// What the record editors of the settings window share: a modal form centred on its owner with
// "&OK" (the default button) and "&Storno" after its fields in the Tab order, opening on its
// first field, the mode it was opened in, and the OK button that closes the form only when the
// editor's checks pass. Its fields scroll where the screen is smaller than they need, the buttons
// below them always in sight. Each editor lays out its controls in Body(), reads its record in
// LoadFromDataSet, stores it in SaveToDataSet (both on an IRecordDataSet of its record kind) and
// checks the controls in Validate.
class TRecordEditorForm : public QDialog {
    Q_OBJECT
public:
    enum TMode { mdNew = 0, mdEdit = 1, mdCopy = 2 };

    TRecordEditorForm(QWidget* owner, const QString& caption, int helpContext);

    // Set by the settings window right after creating the editor.
    TMode Mode = mdNew;
    int HelpContext() const { return helpContext_; }

    // Checks the controls in their order; on the first failure focuses the control, shows the
    // warning and answers false.
    virtual bool Validate() = 0;

    TGButton* OkButton() const { return btnOK_; }
    TGButton* CancelButton() const { return btnCancel_; }

    // Pressing OK: closes with Accepted when Validate passes.
    void btnOKClick();

protected:
    // The layout the editor fills with its controls, above the buttons.
    QVBoxLayout* Body() const { return body_; }
    // Some editors show an error raised by Validate in an error box and stay open; the others
    // leave it to the application's error report.
    bool CatchValidateErrors = false;

    void showEvent(QShowEvent* event) override;

private:
    void FocusFirstField();

    bool focusChosen_ = false;
    int helpContext_;
    QVBoxLayout* body_;
    TGButton* btnOK_;
    TGButton* btnCancel_;
};

}  // namespace sg
