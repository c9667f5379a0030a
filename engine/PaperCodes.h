#pragma once

namespace sg {

// A job's PageFormat speaks one of two vocabularies: the Windows paper numbers of printers (A4 =
// 9, Letter = 1 ...) and the internal PDF writer's page codes (Letter = 1, A4 = 2 ...). Where a
// number passes from one kind of output to the other it is translated by the size of the sheet;
// 0 (the default paper) stays 0, and so does a size the other side does not know.

// The writer's page code of a Windows paper number.
int PdfPageCodeOfPaper(int paper);
// The Windows paper number of a writer's page code.
int PaperOfPdfPageCode(int pageCode);
// The writer's page code of a sheet in points, either way round; 0 when no size is near.
int PdfPageCodeOfSheet(int widthPt, int heightPt);

}  // namespace sg
