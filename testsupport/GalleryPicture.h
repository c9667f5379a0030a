#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <string>

namespace sg::test {

// Shows the window offscreen and saves its picture as <folder>/<name>.png for a reviewer to look
// at (the gallery), checking that something was drawn: not one flat colour.
inline void SaveGalleryPicture(QWidget& window, const std::string& name, const std::string& folder) {
    window.show();
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull()) << name;
    QDir().mkpath(QString::fromStdString(folder));
    const QString path = QString::fromStdString(folder + "/" + name + ".png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 2)
        for (int x = 0; x < image.width() && !varied; x += 2) varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied) << name;
    window.hide();
}

}  // namespace sg::test
