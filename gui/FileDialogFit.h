#pragma once

#include <QRect>
#include <QString>

class QFileDialog;

namespace sg {

// Qt's own file dialog opened large enough for what it shows: the places beside the files whole
// ("Počítač", the home folder) and the columns of the file list as wide as their texts in the
// user's locale (a size such as "999,99 KiB", a date with its time), the file names taking the
// rest; all within available. A dialog not made of Qt's own widgets is left as it is.
void FitFileDialog(QFileDialog& dialog, const QRect& available);

// The filter ("PDF (*.pdf);;Všechny soubory (*)") with each pattern also in capitals and in small
// letters ("PDF (*.pdf *.PDF)"): names match their masks whatever their case, as the DOS programs'
// files are named ("FAKTURA.PDF"), while Qt's file dialog tells the cases apart.
QString CaseBlindFilter(const QString& filter);

}  // namespace sg
