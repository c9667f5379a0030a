#pragma once

#include <QDialog>
#include <QIcon>

#include <string>

namespace sg {

// The base of the programs' dialog windows (PDF save and password, viewer, mail, error list,
// About): a top-level window of its own (its own taskbar entry), the product's icon, 641 x 339 to
// start with. When shown it stays above the other windows if TopMost is set, and is otherwise
// brought to the front.
class TBaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit TBaseDialog(QWidget* parent = nullptr);

    bool TopMost = false;

    // The product's icon by its resource name ("Z-SPOOLGATE"); a drawn stand-in where the
    // program carries no icon of that name.
    static QIcon LoadResIcon(const std::string& name);

    void setVisible(bool visible) override;
};

}  // namespace sg
