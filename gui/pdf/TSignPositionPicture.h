#pragma once

#include <QWidget>

#include <functional>

namespace sg {

// Where a signature goes on a page, as a small picture (70 x 93): a yellow page with a black
// border, and either a blue "A" in the corner of a preset or a blue square with a red border at a
// free position. A click (or a drag with a button held) picks a free position.
class TSignPositionPicture : public QWidget {
    Q_OBJECT
public:
    explicit TSignPositionPicture(QWidget* parent = nullptr);

    // 0 right top, 1 right bottom, 2 left top, 3 left bottom, 4 free (x, y in percent).
    void SetPosition(int type, int x, int y);
    int Type() const { return type_; }

    // A free position picked with the mouse, in percent of the picture.
    std::function<void(int x, int y)> OnPick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Pick(QPoint point);

    int type_ = 0;
    int x_ = -1, y_ = -1;
};

}  // namespace sg
