// The link label: what a click opens, the shadow, hovering.
#include "gui/TQtUiServices.h"
#include "gui/controls/TGLinkLabel.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>

namespace sg {
namespace {

TEST(GLinkLabel, ClickOpensTheLinkOfItsStyle) {
    test::EnsureOffscreenApplication();
    FakeUiServices ui;
    TGLinkLabel label;
    label.SetCaption("www.spoolgate.example");
    label.resize(200, 20);
    int clicks = 0;
    // OnClick counts every click, including those that open nothing.
    label.OnClick = [&clicks] { ++clicks; };
    struct Case {
        TGLinkLabelStyle style;
        const char* link;
        const char* opened;
    } cases[] = {
        {lsInternetLink, "https://www.spoolgate.example", "https://www.spoolgate.example"},
        {lsMailTo, "podpora@spoolgate.example", "mailto:podpora@spoolgate.example"},
        {lsStandard, "https://www.spoolgate.example", nullptr},
        {lsInternetLink, "", nullptr},
    };
    // Each case sets style and link and clicks; lsMailTo adds the "mailto:" prefix, while
    // lsStandard and an empty link open nothing.
    for (const Case& c : cases) {
        ui.Urls.clear();
        label.LabelStyle = c.style;
        label.Link = c.link;
        QTest::mouseClick(&label, Qt::LeftButton);
        if (c.opened) {
            ASSERT_EQ(ui.Urls.size(), 1u) << c.link;
            EXPECT_EQ(ui.Urls[0], c.opened);
        } else {
            EXPECT_TRUE(ui.Urls.empty()) << c.link;
        }
    }
    // All four clicks reach OnClick, whether or not a URL was opened.
    EXPECT_EQ(clicks, 4);
    // The desktop is handed web and mail addresses only, never a program.
    EXPECT_FALSE(IsOpenableUrl("file:///bin/sh"));
}

TEST(GLinkLabel, ShadowAndHover) {
    test::EnsureOffscreenApplication();
    // The shadow lies the given size away toward the named corner: left and top negative, right
    // and bottom positive.
    EXPECT_EQ(TGLinkLabel::ShadowOffset(slTopLeft, 2), QPoint(-2, -2));
    EXPECT_EQ(TGLinkLabel::ShadowOffset(slTopRight, 2), QPoint(2, -2));
    EXPECT_EQ(TGLinkLabel::ShadowOffset(slBottomLeft, 2), QPoint(-2, 2));
    EXPECT_EQ(TGLinkLabel::ShadowOffset(slBottomRight, 2), QPoint(2, 2));
    TGLinkLabel label;
    // A size of 9 is cut to 5, and a later -1 leaves the 5 in place.
    label.SetShadowSize(9);
    EXPECT_EQ(label.ShadowSize(), 5);
    label.SetShadowSize(-1);
    EXPECT_EQ(label.ShadowSize(), 5);

    label.LabelStyle = lsInternetLink;
    // An enter event starts hovering and sets the pointing-hand cursor for a link style.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&label, &enter);
    EXPECT_TRUE(label.Hovering());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    label.setEnabled(false);  // disabled while hovered: the hover ends, the cursor returns
    EXPECT_FALSE(label.Hovering());
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace sg
