#pragma once

#include "gui/TGFileDirEdit.h"

#include <string>

namespace sg {

// A folder field with a browse button: the folder dialog through the desktop services. The text
// is the folder as the settings hold it (Windows-1250).
class TFolderEdit : public TGFileDirEdit {
    Q_OBJECT
public:
    explicit TFolderEdit(QWidget* parent = nullptr);

    std::string DialogTitle;

    std::string GetLongName() const override { return Text(); }
    std::string GetShortName() const override { return Text(); }
    void AcceptFileDir(const std::string& name) override { SetTextValue(name, false); }

protected:
    void ButtonClick() override;
    QIcon GetDefaultBitmap() const override;
};

}  // namespace sg
