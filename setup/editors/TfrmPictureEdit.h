#pragma once

#include "settings/TPictureRec.h"
#include "setup/IRecordDataSet.h"
#include "setup/editors/PictureResolution.h"
#include "setup/editors/TRecordEditorForm.h"

#include <functional>
#include <string>

class QLabel;

namespace sg {

class TGButton;
class TGCheckBox;
class TGComboBox;
class TGEdit;
class TGFilenameEdit;
class TGLabel;
class TGMemo;

// The editor of one picture stamp ("Obrázek k vytištění"): its file with a preview, its number,
// where it goes on the page and how big it is. The size in millimetres can be read from the
// picture itself, from the resolution the file stores.
class TfrmPictureEdit : public TRecordEditorForm {
    Q_OBJECT
public:
    explicit TfrmPictureEdit(QWidget* owner);

    // The number a new picture gets, given by the settings window in mode 0.
    int NextFreeNumber = 1;
    // The current printer's horizontal resolution and name, for pictures that store no
    // resolution; false when there is no printer. The default asks the print scheduler.
    std::function<bool(int& dpi, std::string& printerName)> PrinterResolution;

    void LoadFromDataSet(IRecordDataSet<TPictureRec>* table);
    void SaveToDataSet(IRecordDataSet<TPictureRec>* table);
    bool Validate() override;

    void SetDefaults();
    void UpdateControls();
    // Loads the picture (a name as the field holds it) into the preview; a picture that cannot be
    // read leaves the preview as it was.
    void LoadPreview(const std::string& fileName);
    void UpdateAspectRatio();
    void btnLoadPictureSizeClick();
    void cboSizeTypeChange();
    void edtSizeWidthChange();
    void edtSizeHeightChange();
    void chkSaveRelationChange();

    double AspectRatio() const { return ratio_; }
    const TEditorPicture& Picture() const { return picture_; }

    TGFilenameEdit* edtFileName;
    TGEdit* edtID;
    TGComboBox* cboPositionType;
    TGEdit* edtPositionX;
    TGEdit* edtPositionY;
    TGLabel* lblPositionX;
    TGLabel* lblPositionY;
    TGComboBox* cboSizeType;
    TGEdit* edtSizeWidth;
    TGEdit* edtSizeHeight;
    TGCheckBox* chkSaveRelation;
    TGButton* btnLoadPictureSize;
    TGCheckBox* chkTransparent;
    TGComboBox* cboAutomatPrintPicture;
    TGEdit* edtAutomatPrintPictureAfterText;
    TGMemo* mmoComment;
    QLabel* imgPreview;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowPreview();
    // Sets a size field while the editor itself changes it.
    void SetSize(TGEdit& field, double mm);

    IRecordDataSet<TPictureRec>* table_ = nullptr;
    TEditorPicture picture_;
    double ratio_ = 0;
    bool guard_ = false;
    bool shown_ = false;
};

// The file filter of the picture dialog, in the forms' filter syntax (Windows-1250).
std::string PictureFileFilter();

}  // namespace sg
