/*
 * Edits one picture record: the file, its sequence number, how its position and size are set,
 * whether it prints automatically and on which text, and a comment. A preview of the file sits to
 * the right. LoadFromDataSet fills the controls, loads the preview and takes the width-to-height
 * ratio from the stored size. While "keep aspect ratio" is checked, editing one size field
 * recomputes the other; guard_ keeps each programmatic write from setting off the other field's
 * handler. picture_ holds the loaded picture for the preview and for measuring its size in
 * millimetres. Validate uses the table kept by LoadFromDataSet to refuse a duplicate sequence
 * number.
 */
#include "setup/editors/TfrmPictureEdit.h"

#include "base/process/WaitCursor.h"
#include "base/text/Ansi.h"
#include "engine/pictures/PictureFiles.h"
#include "gui/QtText.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/controls/TGLabel.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "gui/fields/TGMemo.h"
#include "setup/editors/EditorFields.h"
#include "setup/editors/PrinterResolution.h"
#include "setup/editors/RecordNumbers.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace sg {

std::string PictureFileFilter() {
    // Pairs of description and masks, all joined by '|': first every picture kind at once, then
    // each kind alone, and at the end all files.
    return Ansi(
               "Všechny soubory (*.BMP, *.GIF, *.JPG, *.JPEG, *.JPEG2000, *.WMF, *.EMF, *.ICO, *.PNG)|*.BMP;*.GIF;"
               "*.JPG;*.JPEG;*.JP2;*.J2K;*.JPF;*.JPX;*.JPM;*.MJ2;*.WMF;*.EMF;*.ICO;*.PNG|Bitové mapy (*.BMP)|*.BMP|"
               "GIF (*.GIF)|*.GIF|PNG (*.PNG)|*.PNG|JPG (*.JPG, *.JPEG, *.JPEG2000)|*.JPG;*.JPEG;*.JP2;*.J2K;*.JPF;"
               "*.JPX;*.JPM;*.MJ2|Metafile (*.WMF,*.EMF)|*.WMF;*.EMF|") +
           Ansi("Ikony (*.ICO)|*.ICO") + "|" + Ansi("Všechny soubory (*.*)|*.*");
}

TfrmPictureEdit::TfrmPictureEdit(QWidget* owner)
    : TRecordEditorForm(owner, QString::fromUtf8("Obrázek k vytištění"), 8) {
    setObjectName(QStringLiteral("frmPictureEdit"));
    // Asked only when the picture file gives no resolution of its own; it fills in the printer's
    // DPI and name and answers whether it found them.
    PrinterResolution = [](int& dpi, std::string& name) { return CurrentPrinterResolution(dpi, name); };

    auto* columns = new QHBoxLayout;
    auto* grid = new QGridLayout;
    columns->addLayout(grid, 1);
    Body()->addLayout(columns);

    edtFileName = new TGFilenameEdit(this);
    edtFileName->DialogKind = dkOpenPicture;
    edtFileName->DialogTitle = Ansi("Výběr obrázku");
    edtFileName->Filter = PictureFileFilter();
    edtFileName->SetDialogOptions(ofFileMustExist | ofHideReadOnly);
    edtFileName->setMinimumWidth(330);
    AddRow(*grid, "Soubor obrázku:", edtFileName);
    edtID = NewIntField(this, 0, 1000);
    AddRow(*grid, "Pořadové číslo:", edtID);
    cboPositionType = NewChoiceList(this, {"Polohou řídícího kódu v tiskové sestavě", "Napevno následujícími údaji",
                                           "Relativně k poloze řídícího kódu v tiskové sestavě"});
    AddRow(*grid, "Pozice levého horního rohu obrázku:", cboPositionType);
    edtPositionX = NewIntField(this, -1000, 1000);
    lblPositionX = AddRow(*grid, "Poloha od levého okraje (mm):", edtPositionX);
    edtPositionY = NewIntField(this, -1000, 1000);
    lblPositionY = AddRow(*grid, "Poloha od shora (mm):", edtPositionY);
    cboSizeType = NewChoiceList(this, {"Fyzickým rozměrem obrázku", "Napevno následujícími údaji"});
    AddRow(*grid, "Rozměr obrázku určen:", cboSizeType);
    edtSizeWidth = NewIntField(this, 0, 1000);
    AddRow(*grid, "Šířka obrázku (mm):", edtSizeWidth);
    edtSizeHeight = NewIntField(this, 0, 1000);
    AddRow(*grid, "Výška obrázku (mm):", edtSizeHeight);
    auto* sizeButtons = new QHBoxLayout;
    chkSaveRelation = new TGCheckBox(this);
    chkSaveRelation->setText(QString::fromUtf8("Zachovej poměr stran"));
    chkSaveRelation->SetValue(1);
    btnLoadPictureSize = new TGButton(QString::fromUtf8("Načti rozměr z obrázku"), this);
    sizeButtons->addWidget(chkSaveRelation);
    sizeButtons->addWidget(btnLoadPictureSize);
    sizeButtons->addStretch(1);
    // Placed in the field column of a new row below the height field.
    grid->addLayout(sizeButtons, grid->rowCount(), 1);
    // Hidden: the value passes through.
    chkTransparent = new TGCheckBox(this);
    AddRow(*grid, "Tisk transparentně:", chkTransparent)->hide();
    chkTransparent->hide();
    cboAutomatPrintPicture = NewChoiceList(this, {"Nikdy se automaticky netiskne", "Na první straně",
                                                  "Na všech stranách", "Při výskytu níže zadaného textu"});
    AddRow(*grid, "Obrázek automaticky tisknout:", cboAutomatPrintPicture);
    edtAutomatPrintPictureAfterText = new TGEdit(this);
    // The trigger text sits under its choice list without a caption of its own, enabled only for
    // entry 3.
    grid->addWidget(edtAutomatPrintPictureAfterText, grid->rowCount(), 1);
    mmoComment = new TGMemo(this);
    mmoComment->WantReturns = false;
    mmoComment->setMaximumHeight(60);
    AddRow(*grid, "Poznámka:", mmoComment);

    imgPreview = new QLabel(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setFixedSize(200, 200);
    imgPreview->setFrameShape(QFrame::Box);
    imgPreview->setAlignment(Qt::AlignCenter);
    columns->addWidget(imgPreview, 0, Qt::AlignTop);

    connect(cboPositionType, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(cboAutomatPrintPicture, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    // activated fires only on the user's own choice, so SetItemIndex while loading never starts
    // measuring the picture.
    connect(cboSizeType, &QComboBox::activated, this, [this] { cboSizeTypeChange(); });
    // textChanged also fires on programmatic writes, which is why the handlers check guard_.
    connect(edtSizeWidth, &QLineEdit::textChanged, this, [this] { edtSizeWidthChange(); });
    connect(edtSizeHeight, &QLineEdit::textChanged, this, [this] { edtSizeHeightChange(); });
    chkSaveRelation->OnChange = [this](TGCheckBox&) { chkSaveRelationChange(); };
    connect(btnLoadPictureSize, &QPushButton::clicked, this, [this] { btnLoadPictureSizeClick(); });
    edtFileName->OnAfterDialog = [this](TGFileDirEdit&, std::string& name, bool& action) {
        // The preview changes only when action is still set and the chosen name resolves to an
        // existing picture file.
        if (action && PictureFileExists(ResolvePicturePath(name, {}))) LoadPreview(name);
    };
    connect(edtFileName, &QLineEdit::editingFinished, this, [this] {
        // A name typed by hand shows its picture too.
        const std::string file = ResolvePicturePath(edtFileName->FileName(), {});
        // Skips a name that resolves to the picture already loaded, so leaving the field unchanged
        // does not reload it.
        if (!file.empty() && file != picture_.File && PictureFileExists(file)) LoadPreview(edtFileName->FileName());
    });
    UpdateControls();
}

void TfrmPictureEdit::SetDefaults() {
    cboPositionType->SetItemIndex(0);
    cboSizeType->SetItemIndex(0);
    edtFileName->SetText({});
    // A new picture gets NextFreeNumber; the position, size and comment fields keep what they
    // hold.
    SetFieldInt(*edtID, NextFreeNumber);
    cboAutomatPrintPicture->SetItemIndex(0);
    edtAutomatPrintPictureAfterText->SetText({});
}

void TfrmPictureEdit::LoadFromDataSet(IRecordDataSet<TPictureRec>* table) {
    // Kept for the duplicate check in Validate.
    table_ = table;
    const bool fromRow = Mode != mdNew && table && table->CurrentRow() >= 0;
    if (!fromRow) {
        SetDefaults();
    } else {
        const TPictureRec& rec = table->Record(table->CurrentRow());
        SetFieldInt(*edtID, rec.ID);
        edtFileName->SetText(rec.FileName);
        cboPositionType->SetItemIndex(rec.PositionType);
        SetFieldInt(*edtPositionX, rec.PositionX);
        SetFieldInt(*edtPositionY, rec.PositionY);
        cboSizeType->SetItemIndex(rec.SizeType);
        // The stored sizes are written under guard_, so a checked "keep aspect ratio" does not
        // recompute one size from the other.
        guard_ = true;
        SetFieldInt(*edtSizeWidth, rec.SizeWidth);
        SetFieldInt(*edtSizeHeight, rec.SizeHeight);
        guard_ = false;
        chkTransparent->SetValue(rec.Transparent > 0 ? 1 : 0);
        mmoComment->SetText(rec.Comment);
        cboAutomatPrintPicture->SetItemIndex(rec.AutomatPrintPicture);
        edtAutomatPrintPictureAfterText->SetText(rec.AutomatPrintPictureAfterText);
    }
    // Values no entry stands for select the first one; automatic printing has the four entries
    // 0 to 3.
    if (cboPositionType->ItemIndex() < 0) cboPositionType->SetItemIndex(0);
    if (cboSizeType->ItemIndex() < 0) cboSizeType->SetItemIndex(0);
    if (cboAutomatPrintPicture->ItemIndex() < 0) cboAutomatPrintPicture->SetItemIndex(0);
    UpdateControls();
    const std::string name = edtFileName->FileName();
    if (!name.empty() && PictureFileExists(ResolvePicturePath(name, {}))) LoadPreview(name);
    // Taken from the sizes just loaded; for example, 100 and 50 give a ratio of 2.
    UpdateAspectRatio();
}

void TfrmPictureEdit::SaveToDataSet(IRecordDataSet<TPictureRec>* table) {
    // Nothing is written without a table and a current row; the copy keeps fields this form does
    // not show.
    if (!table || table->CurrentRow() < 0) return;
    TPictureRec rec = table->Record(table->CurrentRow());
    rec.ID = FieldInt(*edtID);
    rec.FileName = edtFileName->FileName();
    rec.PositionType = cboPositionType->ItemIndex();
    rec.PositionX = FieldInt(*edtPositionX);
    rec.PositionY = FieldInt(*edtPositionY);
    rec.SizeType = cboSizeType->ItemIndex();
    rec.SizeWidth = FieldInt(*edtSizeWidth);
    rec.SizeHeight = FieldInt(*edtSizeHeight);
    rec.Transparent = chkTransparent->Value() == 1 ? 1 : 0;
    rec.Comment = mmoComment->Text();
    rec.AutomatPrintPicture = cboAutomatPrintPicture->ItemIndex();
    rec.AutomatPrintPictureAfterText = edtAutomatPrintPictureAfterText->Text();
    table->PostCurrent(rec);
}

bool TfrmPictureEdit::Validate() {
    auto fail = [](QWidget* control, const char* utf8) {
        control->setFocus();
        ExclMsgDlg(Ansi(utf8));
        return false;
    };
    std::string name = edtFileName->FileName();
    if (name.empty()) return fail(edtFileName, "Zadejte soubor obrázku k tisku.");
    // Quotes are removed before the existence check.
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    if (!PictureFileExists(ResolvePicturePath(name, {}))) {
        // Yes goes back to the file field; No accepts a file that is missing now.
        if (YesNoMsgDlg(Ansi("Chybný (neexistující) soubor obrázku.\r\nChcete jej opravit?"),
                        FromQString(windowTitle()))) {
            edtFileName->setFocus();
            return false;
        }
    }
    // A fixed size needs both dimensions non-zero.
    if (cboSizeType->ItemIndex() == 1 && (FieldInt(*edtSizeWidth) == 0 || FieldInt(*edtSizeHeight) == 0))
        return fail(cboSizeType, "Nastavte nenulovou šířku a výšku obrázku.");
    const int automat = cboAutomatPrintPicture->ItemIndex();
    if (automat == 3 && edtAutomatPrintPictureAfterText->Text().empty())
        return fail(edtAutomatPrintPictureAfterText, "Zadejte text po jehož výskytu bude obrázek vytištěn.");
    // Printing on the first page or on every page needs a fixed position, entry 1.
    if ((automat == 1 || automat == 2) && cboPositionType->ItemIndex() != 1)
        return fail(cboPositionType,
                    "Zvolte pevnou polohu obrázku na stránce\r\na zadejte pozici levého horního rohu obrázku.");
    // The flag tells NumberUsedElsewhere whether the form edits an existing row.
    if (table_ && NumberUsedElsewhere(*table_, FieldInt(*edtID), Mode == mdEdit))
        return fail(edtID, "Duplicitní pořadové číslo obrázku.");
    return true;
}

void TfrmPictureEdit::UpdateControls() {
    // Entries 1 and 2 both take coordinates; LabelPositionFields relabels them for the chosen
    // kind.
    const bool positioned = cboPositionType->ItemIndex() > 0;
    edtPositionX->setEnabled(positioned);
    edtPositionY->setEnabled(positioned);
    const bool sized = cboSizeType->ItemIndex() > 0;
    edtSizeWidth->setEnabled(sized);
    edtSizeHeight->setEnabled(sized);
    chkSaveRelation->setEnabled(sized);
    // Measuring the size also needs a loaded picture.
    btnLoadPictureSize->setEnabled(sized && !picture_.Empty());
    edtAutomatPrintPictureAfterText->setEnabled(cboAutomatPrintPicture->ItemIndex() == 3);
    LabelPositionFields(*lblPositionX, *lblPositionY, cboPositionType->ItemIndex());
}

void TfrmPictureEdit::LoadPreview(const std::string& fileName) {
    try {
        // If loading throws, picture_ keeps the previous picture, which the preview and size
        // measuring go on using.
        picture_ = LoadEditorPicture(ResolvePicturePath(fileName, {}));
    } catch (const std::exception&) {
        // A picture that cannot be read leaves the preview as it was; its size cannot be measured.
    }
    UpdateControls();
    ShowPreview();
}

void TfrmPictureEdit::ShowPreview() {
    // Read on every call, because the label's content size is settled only once it is laid out.
    const QSize box = imgPreview->contentsRect().size();
    if (picture_.Empty()) {
        imgPreview->setPixmap({});
        return;
    }
    QImage image;
    if (picture_.Format == TEditorPicture::TFormat::Metafile) {
        // A metafile is drawn as its frame: the preview shows its shape, not its drawing.
        const QSize shape = QSize(picture_.Width, picture_.Height).scaled(box - QSize(8, 8), Qt::KeepAspectRatio);
        image = QImage(shape, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawRect(0, 0, shape.width() - 1, shape.height() - 1);
        painter.drawText(image.rect(), Qt::AlignCenter,
                         QFileInfo(QString::fromStdString(picture_.File)).suffix().toUpper());
    } else {
        image = DibToImage(picture_.Pixels, 2 * std::max(box.width(), box.height()));
    }
    imgPreview->setPixmap(
        QPixmap::fromImage(image.scaled(box - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    imgPreview->update();
}

void TfrmPictureEdit::UpdateAspectRatio() {
    const int height = FieldInt(*edtSizeHeight);
    // A height of 0 gives ratio 0, which turns off the coupling in both size handlers.
    ratio_ = height > 0 ? static_cast<double>(FieldInt(*edtSizeWidth)) / height : 0;
}

void TfrmPictureEdit::SetSize(TGEdit& field, double mm) {
    guard_ = true;
    // guard_ keeps the other field's handler from answering. The value is clamped before rounding
    // so the conversion to int stays in range.
    SetFieldInt(field, static_cast<int>(std::nearbyint(std::clamp(mm, -1e6, 1e6))));
    guard_ = false;
}

void TfrmPictureEdit::edtSizeWidthChange() {
    if (guard_ || chkSaveRelation->Value() != 1 || ratio_ <= 0) return;
    // For example, with ratio 2, typing 120 as the width sets the height to 60.
    SetSize(*edtSizeHeight, FieldInt(*edtSizeWidth) / ratio_);
}

void TfrmPictureEdit::edtSizeHeightChange() {
    if (guard_ || chkSaveRelation->Value() != 1 || ratio_ <= 0) return;
    SetSize(*edtSizeWidth, FieldInt(*edtSizeHeight) * ratio_);
}

void TfrmPictureEdit::chkSaveRelationChange() {
    // Switching on re-reads the ratio from the current fields, so sizes edited while it was off
    // become the new proportion.
    if (chkSaveRelation->Value() == 1) UpdateAspectRatio();
}

void TfrmPictureEdit::cboSizeTypeChange() {
    // Choosing a fixed size with a picture loaded and both fields at 0 fills them from the picture
    // at once.
    if (cboSizeType->ItemIndex() == 1 && !picture_.Empty() && FieldInt(*edtSizeWidth) == 0 &&
        FieldInt(*edtSizeHeight) == 0) {
        UpdateControls();
        btnLoadPictureSizeClick();
    }
    UpdateControls();
}

void TfrmPictureEdit::btnLoadPictureSizeClick() {
    if (picture_.Empty()) {
        OKMsgDlg(Ansi("Obrázek není načten !"));
        UpdateAspectRatio();
        return;
    }
    // The picture file's own resolution comes first; 0, a negative value or NaN all count as
    // missing.
    double dpi = GetGraphicResolution(picture_, ResolvePicturePath(edtFileName->FileName(), {}));
    if (!(dpi > 0)) {
        int printerDpi = 0;
        std::string printer;
        bool havePrinter = false;
        {
            TWaitScope wait;
            // The printer is asked under a wait cursor; a missing callback counts as no printer.
            havePrinter = PrinterResolution && PrinterResolution(printerDpi, printer);
        }
        if (havePrinter) {
            dpi = printerDpi;
            OKMsgDlg(
                Ansi("Rozlišení obrázku nelze načít, proto bylo pro výpočet rozměru obrázku v mm použito rozlišení ") +
                "[" + std::to_string(printerDpi) + "]" + Ansi(" DPI výchozí tiskárny ") + "[" + printer + "]!\r\n" +
                Ansi("Rozměr obrázku si upravte dle vaší potřeby."));
        }
    }
    // Both sizes are converted with the same DPI, so the picture's proportions are kept.
    if (dpi > 0) {
        SetSize(*edtSizeWidth, PixelsToMm(picture_.Width, dpi));
        SetSize(*edtSizeHeight, PixelsToMm(picture_.Height, dpi));
    } else {
        OKMsgDlg(Ansi("Nepodařilo se zjistit rozlišení obrázku, velikost v mm nelze nastavit !"));
    }
    // The ratio is re-read after every attempt, so later edits keep the proportions just set.
    UpdateAspectRatio();
}

void TfrmPictureEdit::showEvent(QShowEvent* event) {
    TRecordEditorForm::showEvent(event);
    // Redrawn on each show, since the box's size is known only once the form is laid out.
    ShowPreview();
    if (shown_ || event->spontaneous()) return;
    shown_ = true;
    // A new picture starts with choosing its file.
    if (Mode == mdNew) QTimer::singleShot(0, this, [this] { edtFileName->ClickButton(); });
}

}  // namespace sg
