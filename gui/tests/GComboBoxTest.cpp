// The validating combo box in a dialog, driven offscreen: a refused choice keeps the focus and
// swallows a click on OK, Esc brings the accepted choice back, the colours show in the pixels,
// and items with tags are drawn by the tag routines.
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGHtItemDelegate.h"
#include "gui/fields/TGComboBox.h"
#include "gui/tests/FakeUiServices.h"
#include "gui/tests/WindowClicks.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

namespace sg {
namespace {

using test::U;

// Holds two validating combo boxes and an OK button, all children of the dialog, which therefore
// deletes them. The printer box refuses one item, the paper box must be filled in, and a click on
// OK accepts the dialog.
class ComboDialog : public QDialog {
public:
    ComboDialog() {
        setWindowTitle(QStringLiteral("Tiskárna"));
        printer = new TGComboBox(this);
        // The items take indexes 0, 1 and 2 in this order, so SetText selects index 0 and the
        // tests can reach "Žádná" with End and "Epson LQ-570" with Down.
        for (const char* name : {"HP LaserJet 4", "Epson LQ-570", "Žádná"}) printer->AddItem(U(name));
        printer->SetText("HP LaserJet 4");
        // The validator sets error only for "Žádná" and leaves error and errorText untouched for
        // every other value, so all other items pass.
        printer->OnValidate = [](TGCustomComboBox&, std::string& value, std::string& errorText, bool& error) {
            if (value == U("Žádná")) {
                errorText = U("Vyberte tiskárnu");
                error = true;
            }
        };
        paper = new TGComboBox(this);
        paper->SetStyle(csDropDown);
        // An editable box marked required, which starts empty and so shows the required colour
        // until the user types into it.
        paper->SetRequired(true);
        ok = new TGButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        // The OK button closes the dialog only through accept, so a click that never emits clicked
        // leaves the dialog open.
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(printer);
        layout->addWidget(paper);
        layout->addWidget(ok);
        resize(260, 120);
    }
    TGComboBox* printer;
    TGComboBox* paper;
    TGButton* ok;
};

using test::ClickThroughWindow;

// How many pixels of the picture are clearly red.
int RedPixels(const QImage& image) {
    // A pixel counts only when red is above 180 while green and blue are below 90: pure red
    // (255,0,0) counts, but white and the required yellow (255,255,0) do not.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++n;
        }
    return n;
}

// Members are built in the order they are declared, so the fake services exist before the dialog
// and outlive it; the combo's messages land in ui.Messages.
class GComboBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    // The dialog must be shown and active before setFocus, or the key clicks would not reach the
    // printer box.
    void SetUp() override {
        ASSERT_TRUE(test::ShowActive(dialog));
        dialog.printer->setFocus();
    }
    FakeUiServices ui;
    ComboDialog dialog;
};

TEST_F(GComboBoxTest, RefusedChoiceKeepsTheFocusAndEscRestores) {
    int changes = 0;
    dialog.printer->OnChange = [&](TGCustomComboBox&) { ++changes; };
    QTest::keyClick(dialog.printer, Qt::Key_End);  // the user picks "Žádná"
    EXPECT_EQ(dialog.printer->Text(), U("Žádná"));
    EXPECT_EQ(changes, 1);
    // Enter is taken as Tab: leaving the box runs the validator, which refuses "Žádná", so the
    // focus stays and its error text is shown once.
    QTest::keyClick(dialog.printer, Qt::Key_Return);  // Enter as Tab: refused
    EXPECT_EQ(QApplication::focusWidget(), dialog.printer);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0], U("Vyberte tiskárnu"));

    QSignalSpy clicked(dialog.ok, &QPushButton::clicked);
    // While the printer box holds a refused choice, the click on OK is swallowed, so the dialog
    // cannot be accepted with it.
    ClickThroughWindow(dialog.ok);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog.printer);

    // Esc brings back the last accepted value without firing OnChange, and it is used up by the
    // box rather than closing the dialog.
    QTest::keyClick(dialog.printer, Qt::Key_Escape);
    EXPECT_EQ(dialog.printer->Text(), "HP LaserJet 4");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(changes, 1);  // the restore is no change of the user's
    // Down moves from index 0 to "Epson LQ-570"; Tab then accepts it, moves the focus to paper,
    // and makes it the new OrigValue.
    QTest::keyClick(dialog.printer, Qt::Key_Down);
    QTest::keyClick(dialog.printer, Qt::Key_Tab);  // "Epson LQ-570" is accepted
    EXPECT_EQ(QApplication::focusWidget(), dialog.paper);
    EXPECT_EQ(dialog.printer->OrigValue(), std::optional<std::string>("Epson LQ-570"));
    // Unchanged, Esc is the dialog's again.
    QTest::keyClick(dialog.paper, Qt::Key_Escape);
    // The paper box holds no pending change, so its Esc reaches the dialog, which hides.
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(GComboBoxTest, TextSelectsExactItemsOnly) {
    TGComboBox* c = dialog.printer;
    struct Case {
        const char* text;
        int index;
    } cases[] = {{"Epson LQ-570", 1}, {"epson lq-570", -1}, {"", -1}, {"Žádná", 2}, {"HP", -1}};
    for (const Case& k : cases) {
        c->SetText(U(k.text));
        EXPECT_EQ(c->ItemIndex(), k.index) << k.text;
        EXPECT_EQ(c->OrigValue(), std::optional<std::string>(c->Text())) << k.text;
    }
    c->SetItemIndex(0);
    EXPECT_EQ(c->OrigValue(), std::optional<std::string>("HP LaserJet 4"));
    // The drop width becomes the popup view's minimum width; 0 brings that minimum back to 0.
    c->SetDropWidth(300);
    EXPECT_EQ(c->view()->minimumWidth(), 300);
    c->SetDropWidth(0);
    EXPECT_EQ(c->view()->minimumWidth(), 0);
}

TEST_F(GComboBoxTest, RequiredFocusedAndDisabledColoursInThePixels) {
    // Takes one pixel a third of the way across and halfway down the grabbed box.
    auto background = [](QWidget* w) {
        const QImage image = w->grab().toImage();
        return image.pixelColor(image.width() / 3, image.height() / 2);
    };
    TGComboBox* paper = dialog.paper;
    // Required and empty gives (255,255,0), focused (255,255,193), filled and left clWindow,
    // disabled (192,192,192).
    EXPECT_EQ(background(paper), QColor(255, 255, 0));
    paper->setFocus();
    EXPECT_EQ(background(paper), QColor(255, 255, 193));
    QTest::keyClicks(paper, QStringLiteral("A4"));
    QTest::keyClick(paper, Qt::Key_Tab);
    EXPECT_EQ(paper->CurrentColor(), clWindow);
    paper->setEnabled(false);
    EXPECT_EQ(background(paper), QColor(192, 192, 192));
    // A character Windows-1250 cannot hold is refused as it is typed.
    paper->setEnabled(true);
    paper->setFocus();
    for (const char* typed : {"\xE2\x82\xAC", "\xE2\x9C\x93"}) {  // "€" fits, "✓" does not
        // Key code 0 leaves only the event's text to decide what is typed.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(typed));
        QApplication::sendEvent(paper, &key);
    }
    EXPECT_EQ(paper->currentText(), QString::fromUtf8("A4€"));
}

TEST_F(GComboBoxTest, ItemsWithTagsAreDrawnByTheTagRoutines) {
    QStandardItemModel model;
    model.appendRow(new QStandardItem(ToQString(U("Tiskárna <c:red>offline</c>"))));
    TGHtItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 20);
    option.font = QApplication::font();
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    // Each call paints row 0 into a fresh white 200×20 image, with DrawTags and the extra state
    // flags set first, so the calls cannot affect one another.
    auto draw = [&](bool tags, QStyle::State extra) {
        delegate.DrawTags = tags;
        QStyleOptionViewItem o = option;
        o.state |= extra;
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, o, model.index(0, 0));
        return image;
    };
    EXPECT_GT(RedPixels(draw(true, {})), 10);  // the colour tag acts
    EXPECT_EQ(RedPixels(draw(false, {})), 0);  // Qt's drawing shows the tag as text
    // Selected, the highlight colours win over the tag unless HideSel.
    EXPECT_EQ(RedPixels(draw(true, QStyle::State_Selected)), 0);
    delegate.HideSel = true;
    EXPECT_GT(RedPixels(draw(true, QStyle::State_Selected)), 10);

    // The closed combo box shows the chosen item through the same routines.
    dialog.printer->AddItem(U("<b>Výchozí</b> <c:red>PDF</c>"));
    // Three items already exist, so index 3 is the added tagged item; it shows red only once
    // SetHtmlTextDraw routes the closed box through the tag drawing.
    dialog.printer->SetItemIndex(3);
    EXPECT_EQ(RedPixels(dialog.printer->grab().toImage()), 0);
    dialog.printer->SetHtmlTextDraw(true);
    EXPECT_GT(RedPixels(dialog.printer->grab().toImage()), 10);
}

}  // namespace
}  // namespace sg
