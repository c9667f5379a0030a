#pragma once

#include "gui/fields/TGCustomComboEdit.h"

#include <functional>
#include <string>

namespace sg {

class TGFileDirEdit;

// Name and Action in and out: the name the dialog starts with or brought back, and whether to go on.
using TExecOpenDialogEvent = std::function<void(TGFileDirEdit& sender, std::string& name, bool& action)>;

// An edit with a button for a file or folder: the button opens a dialog, and files dropped from
// the file manager are taken (the first one, or all with multi-select).
class TGFileDirEdit : public TGCustomComboEdit {
    Q_OBJECT
public:
    explicit TGFileDirEdit(QWidget* parent = nullptr);

    TExecOpenDialogEvent OnBeforeDialog;
    TExecOpenDialogEvent OnAfterDialog;
    std::function<void(TGFileDirEdit& sender)> OnDropFiles;

    bool AcceptFiles() const { return acceptDrops(); }
    void SetAcceptFiles(bool accept) { setAcceptDrops(accept); }

    // Takes dropped names (Windows-1250): the first one, or each with multi-select.
    void DropFiles(const std::vector<std::string>& names);

    virtual std::string GetLongName() const = 0;
    virtual std::string GetShortName() const = 0;
    virtual void AcceptFileDir(const std::string& name) = 0;
    virtual void ClearFileList() {}

protected:
    virtual void DoBeforeDialog(std::string& name, bool& action);
    virtual void DoAfterDialog(std::string& name, bool& action);

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    bool multiSelect_ = false;
};

}  // namespace sg
