// The memo: CR LF out, Enter as Tab or for the dialog, characters outside Windows-1250 refused.
#include "base/text/Ansi.h"
#include "gui/fields/TGMemo.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace sg {
namespace {

// The paste entry points, open for the test.
struct OpenMemo : TGMemo {
    using TGMemo::canInsertFromMimeData;
    using TGMemo::insertFromMimeData;
    using TGMemo::TGMemo;
};

TEST(GMemo, LinesEnterAndForeignCharacters) {
    test::EnsureOffscreenApplication();
    QDialog dialog;
    auto* memo = new OpenMemo(&dialog);
    auto* next = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(memo);
    layout->addWidget(next);
    layout->addWidget(ok);
    ASSERT_TRUE(test::ShowActive(dialog));
    memo->setFocus();

    // Enter moves on like Tab, unless the form wants lines typed.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next);
    memo->setFocus();
    memo->EnterIsTab = false;

    memo->SetText(Utf8ToAnsi("Vážený zákazníku,\r\nfaktura je v příloze."));
    EXPECT_EQ(memo->blockCount(), 2);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("S pozdravem"));
    EXPECT_EQ(AnsiToUtf8(memo->Text()), "Vážený zákazníku,\r\nfaktura je v příloze.\r\nS pozdravem");

    QKeyEvent snowman(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xE2\x98\x83"));
    QApplication::sendEvent(memo, &snowman);
    QMimeData pasted;
    pasted.setText(QString::fromUtf8(" \xE2\x98\x83"));
    EXPECT_FALSE(memo->canInsertFromMimeData(&pasted));
    memo->insertFromMimeData(&pasted);
    QMimeData euro;
    euro.setText(QString::fromUtf8(" \xE2\x82\xAC"));  // the euro sign has a Windows-1250 code
    EXPECT_TRUE(memo->canInsertFromMimeData(&euro));
    memo->insertFromMimeData(&euro);
    EXPECT_EQ(AnsiToUtf8(memo->Text()), "Vážený zákazníku,\r\nfaktura je v příloze.\r\nS pozdravem \xE2\x82\xAC");

    memo->EnterIsTab = true;
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next);

    memo->EnterIsTab = false;
    memo->WantReturns = false;
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);  // the dialog's default button
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace sg
