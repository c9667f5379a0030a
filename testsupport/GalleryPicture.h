#pragma once

#include "testsupport/SmallestScreen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace sg::test {

// Shows the window offscreen, saves its picture as <folder>/<name>.png for a reviewer to look at,
// and answers whether the picture has content (is not one flat colour). Empty when saving failed.
inline bool SaveGalleryPicture(QWidget& window, const QString& folder, const QString& name, QString* error = nullptr) {
    window.show();
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (image.isNull() || !image.save(path)) {
        if (error) *error = QStringLiteral("cannot save ") + path;
        return false;
    }
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) != first) return true;
    if (error) *error = path + QStringLiteral(" is one flat colour");
    return false;
}

// The same inside a test: a failure is the test's, and the window is hidden again. A window of its
// own (not a part shown alone) must also fit the smallest screen.
inline void SaveGalleryPicture(QWidget& window, const char* name, const char* galleryDir) {
    QString error;
    EXPECT_TRUE(SaveGalleryPicture(window, QString::fromUtf8(galleryDir), QString::fromUtf8(name), &error))
        << error.toStdString();
    if (window.windowType() == Qt::Window || window.windowType() == Qt::Dialog) {
        EXPECT_TRUE(FitsTheSmallestScreen(window)) << name;
    }
    window.hide();
}

}  // namespace sg::test
