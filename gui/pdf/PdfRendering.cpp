/*
 * Keeps one process-wide view-copier function, renders single pages with annotations, and builds a
 * PDF made only of page images for printing. RenderPdfForPrinting draws each page through
 * RenderPdfPage, so printed pages carry the same annotations as the viewer.
 */
#include "gui/pdf/PdfRendering.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfWriter>

#include <cmath>

namespace sg {

namespace {

// A function-local static is built on first use, so installing or reading the copier never depends
// on static initialization order.
TPdfViewCopier& Copier() {
    static TPdfViewCopier copier;
    return copier;
}

}  // namespace

TPdfViewCopier SetPdfViewCopier(TPdfViewCopier copier) {
    // The old copier is moved out before the new one goes in, so the caller can reinstall it
    // later.
    TPdfViewCopier previous = std::move(Copier());
    Copier() = std::move(copier);
    return previous;
}

const TPdfViewCopier& PdfViewCopier() { return Copier(); }

QImage RenderPdfPage(QPdfDocument& document, int page, QSize pixels) {
    // Qt PDF leaves annotations out unless asked.
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    return document.render(page, pixels, options);
}

std::string RenderPdfForPrinting(QPdfDocument& document, int dotsPerInch) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in this inner block so it is destroyed before the buffer's bytes are
        // read.
        QPdfWriter writer(&buffer);
        writer.setResolution(dotsPerInch);
        writer.setCreator(QStringLiteral("Spoolgate"));
        QPainter painter;
        for (int page = 0; page < document.pageCount(); ++page) {
            const QSizeF points = document.pagePointSize(page);
            writer.setPageSize(QPageSize(points, QPageSize::Point));
            // Each page gets its own size and zero margins, so the page image covers the whole
            // sheet.
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            if (page == 0) {
                // The painter can only begin after the first page size is set; if it fails, no
                // pages are drawn and whatever the buffer holds is returned.
                if (!painter.begin(&writer)) break;
            } else {
                writer.newPage();
            }
            // Points convert to pixels at 72 per inch: an A4 page of 595 × 842 points at 300 dpi
            // gives 2479 × 3508 pixels.
            const QSize pixels(static_cast<int>(std::lround(points.width() * dotsPerInch / 72.0)),
                               static_cast<int>(std::lround(points.height() * dotsPerInch / 72.0)));
            QImage image = RenderPdfPage(document, page, pixels);
            // Transparent parts print as paper.
            QImage paper(image.size(), QImage::Format_RGB32);
            paper.fill(Qt::white);
            QPainter(&paper).drawImage(0, 0, image);
            // The writer uses the same resolution as the render, so this rectangle fills the page.
            painter.drawImage(QRect(QPoint(0, 0), pixels), paper);
        }
        if (painter.isActive()) painter.end();
    }
    return buffer.data().toStdString();
}

}  // namespace sg
