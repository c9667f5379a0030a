#pragma once

#include "gui/fields/TGMemo.h"

#include <functional>
#include <string>

namespace sg {

// The comment memo of the record editors: the memo of the forms with Enter as Tab (OnTabExit
// after a Tab or Enter exit) and, on gaining the focus, the caret at the start with nothing
// selected. DataField names the record field it shows.
class TGDBMemo : public TGMemo {
    Q_OBJECT
public:
    explicit TGDBMemo(QWidget* parent = nullptr);

    std::string DataField = "comment";
    std::function<void(TGDBMemo& sender, Qt::KeyboardModifiers shift)> OnTabExit;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace sg
