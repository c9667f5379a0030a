#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

namespace sg {

// Saves the window's picture into the gallery (build/gallery/<name>.png) and checks that
// something was drawn.
inline void SaveGalleryPicture(QWidget& window, const char* name) {
    window.show();
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull()) << name;
    QDir().mkpath(QStringLiteral(SG_GALLERY_DIR));
    const QString path = QStringLiteral(SG_GALLERY_DIR "/%1.png").arg(QLatin1String(name));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    // Not one flat colour: the window's content is there.
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 2)
        for (int x = 0; x < image.width() && !varied; x += 2) varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied) << name;
    window.hide();
}

}  // namespace sg
