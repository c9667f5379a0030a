#pragma once

#include "base/drawing/Color.h"

#include <QFrame>

#include <string>

namespace sg {

// A raised panel with a centred one-line caption (Windows-1250, plain text) on its own colour.
class TGPanel : public QFrame {
    Q_OBJECT
public:
    explicit TGPanel(QWidget* parent = nullptr);

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    void SetColor(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string caption_;
};

}  // namespace sg
