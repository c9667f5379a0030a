#pragma once

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QString>

namespace sg::test {

// A PDF of A4 pages, each with "Strana n" in large letters.
inline void WritePdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPixelSize(48);
    painter.setFont(font);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) writer.newPage();
        painter.drawText(QRect(0, 100, 595, 100), Qt::AlignCenter, QStringLiteral("Strana %1").arg(page));
        painter.drawRect(QRect(40, 40, 515, 760));
    }
}

// The same PDF protected by a user password (RC4, 128 bits) with qpdf; false without qpdf. The
// password's bytes are its UTF-8, as our writer takes them.
inline bool EncryptPdf(const QString& in, const QString& out, const QString& password) {
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--allow-weak-crypto"), QStringLiteral("--password-mode=bytes"),
                QStringLiteral("--encrypt"), password, password, QStringLiteral("128"), QStringLiteral("--"), in, out});
    return qpdf.waitForFinished(20000) && qpdf.exitCode() == 0 && QFile::exists(out);
}

}  // namespace sg::test
