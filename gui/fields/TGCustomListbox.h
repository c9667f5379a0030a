#pragma once

#include "base/drawing/Color.h"

#include <QListWidget>

#include <functional>
#include <string>

namespace sg {

class TGCustomListbox;
class TGHtItemDelegate;

// The width a list item asks for: its text width with tabs expanded, plus a margin of 10 pixels,
// kept to 16 bits.
int ListboxItemExtent(int tabbedTextWidth);

// A list box that scrolls sideways as far as its widest item, draws items with tags
// (HtmlTextDraw), moves on by Enter like Tab (with any modifiers), and shows the focused and
// required colours: a required list with items and nothing chosen is yellow.
class TGCustomListbox : public QListWidget {
    Q_OBJECT
public:
    explicit TGCustomListbox(QWidget* parent = nullptr);

    bool EnterIsTab = true;
    std::function<void(TGCustomListbox& sender, Qt::KeyboardModifiers shift)> OnTabExit;
    bool SizeAfterDel = true;
    // Off after construction: nothing widens the list unless the form turns it on.
    bool SizeAfterInsert = false;

    void AddItem(const std::string& text);
    void DeleteItem(int index);
    std::string Item(int index) const;
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index) { setCurrentRow(index); }

    // The widest measured item, the list's scrolling width.
    int HorizontalExtent() const { return extent_; }
    // The width of the text with its tabs expanded to the one tab stop (32 dialog units).
    int TabbedTextWidth(const std::string& text) const;

    TColor FocusedColor() const { return focusedColor_; }
    void SetFocusedColor(TColor color);
    bool Required() const { return required_; }
    void SetRequired(bool required);
    TColor RequiredColor() const { return requiredColor_; }
    TColor CurrentColor() const { return color_; }
    bool HtmlTextDraw() const { return htmlTextDraw_; }
    void SetHtmlTextDraw(bool on);
    bool HideSel() const;
    void SetHideSel(bool on);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Inserted(int first, int last);
    void AboutToRemove(int first, int last);
    void Removed();
    void ApplyColor(TColor color);
    bool ShowsRequired() const;

    TGHtItemDelegate* delegate_;
    int extent_ = 0;
    std::vector<int> removedWidths_;
    bool doTabExit_ = false;
    Qt::KeyboardModifiers shift_ = Qt::NoModifier;
    bool htmlTextDraw_ = false;
    TColor normalColor_ = clWindow;
    TColor color_ = clWindow;
    TColor focusedColor_ = 12713983;
    bool required_ = false;
    TColor requiredColor_ = 65535;
};

}  // namespace sg
