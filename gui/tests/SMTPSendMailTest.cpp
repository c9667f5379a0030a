// The mail composition dialog: its checks, its recent entries and its picture.
#include "gui/mail/TSMTPSendMail.h"

#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "gui/dialogs/TMessageForm.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGMemo.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace sg {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using test::U;

// Each test gets its own scratch folder holding the two files the dialog is built with, the
// settings file and the store of recent entries, and a FakeUiServices whose OnModal the tests set
// to answer boxes and whose HeadlessTexts they read back.
class SMTPSendMailTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureOffscreenApplication(); }
    // This is the store of recent entries, which the dialog reads when built and the tests read
    // after OK. Path() is joined without a separator, so it is expected to end with one.
    std::string Mru() const { return dir.Path() + "Registry.ini"; }
    std::string Ini() const { return dir.Path() + "SPOOLGATE.INI"; }

    test::ScratchFolder dir{"smtpdialog"};
    FakeUiServices ui;
};

TEST_F(SMTPSendMailTest, ChecksRecipientSubjectAndAddresses) {
    TSMTPSendMail dialog(Ini(), Mru());
    // Every box is answered with its default button (for the questions: Yes, mend it).
    ui.OnModal = [](QDialog& d) { static_cast<TMessageForm&>(d).DefaultButton()->click(); };
    // With nothing filled in, the recipient check fails first and gives the first recorded text.
    EXPECT_FALSE(dialog.Validate());
    dialog.SetRecipient("a@b.cz");
    EXPECT_FALSE(dialog.Validate());
    dialog.SetSubject(U("Předmět"));
    EXPECT_TRUE(dialog.Validate());
    // Two addresses in the copy box, split by a comma and a space, are not accepted; the question
    // is answered with its default, so Validate stays false.
    dialog.SetCopyTo("a@b.cz, c@d.cz");
    EXPECT_FALSE(dialog.Validate());
    // A recipient without an at sign fails its address check; the copy box is emptied so that only
    // this check speaks.
    dialog.SetRecipient("kdosi");
    dialog.SetCopyTo("");
    EXPECT_FALSE(dialog.Validate());
    // Each failing call left exactly one text, in the order the checks were hit.
    ASSERT_EQ(ui.HeadlessTexts.size(), 4u);
    EXPECT_THAT(ui.HeadlessTexts[0], HasSubstr(U("Zadejte příjemce!")));
    EXPECT_THAT(ui.HeadlessTexts[1], HasSubstr(U("Zadejte předmět!")));
    EXPECT_THAT(ui.HeadlessTexts[2], HasSubstr(U("Mail adresáta kopie je zřejmě chybně zadaný. Opravit?")));
    EXPECT_THAT(ui.HeadlessTexts[3], HasSubstr(U("Mail adresáta je zřejmě chybně zadaný. Opravit?")));
}

// OK keeps each entry as the newest of its list; a body keeps its line breaks through the store.
TEST_F(SMTPSendMailTest, RecentEntriesKeepTheNewestFifteen) {
    // Twenty entries pushed in order leave the newest fifteen, 19 down to 5. Pushing 15 again
    // moves it to the front without a duplicate, giving 15, 19, 18, 17, 16, 14 and so on, and the
    // empty entry changes nothing.
    std::vector<std::string> list;
    for (int i = 0; i < 20; ++i) TSMTPSendMail::UpdateMRU(list, std::to_string(i));
    TSMTPSendMail::UpdateMRU(list, "15");
    TSMTPSendMail::UpdateMRU(list, "");
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(list.front(), "15");
    EXPECT_EQ(list[1], "19");

    {
        TSMTPSendMail dialog(Ini(), Mru());
        dialog.SetRecipient("a@b.cz");
        dialog.SetSubject(U("Faktura"));
        dialog.SetBody(U("Dobrý den,\r\nposíláme fakturu."));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The store is a text file: its line breaks are written where a reader sees them.
    EXPECT_EQ(TGIniFile(Mru()).ReadString("SpoolgateMail\\Body", "0", ""), U("Dobrý den,#CRLF#posíláme fakturu."));
    // A fresh dialog on the same store offers the saved body as its only menu entry. Triggering it
    // restores CR LF, and the saved recipient is the combo's first item.
    TSMTPSendMail again(Ini(), Mru());
    ASSERT_EQ(again.BodyMenu()->actions().size(), 1);
    again.BodyMenu()->actions().front()->trigger();
    EXPECT_EQ(again.Body(), U("Dobrý den,\r\nposíláme fakturu."));
    EXPECT_EQ(again.findChild<TGComboBox*>(QStringLiteral("edtRecipient"))->itemText(0), QStringLiteral("a@b.cz"));
}

// A body that an earlier version stored with the byte 7 for its line breaks reads back with them,
// and sent again it is the same entry, now written as text.
TEST_F(SMTPSendMailTest, ABodyOfAnEarlierStoreKeepsItsLines) {
    TGIniFile::UpdateLocked(Mru(), [](TGIniFile& ini) {
        ini.WriteString("SpoolgateMail\\Body", "0", U("Dobrý den,\x07posíláme fakturu."));
    });
    TSMTPSendMail dialog(Ini(), Mru());
    ASSERT_EQ(dialog.BodyMenu()->actions().size(), 1);
    dialog.BodyMenu()->actions().front()->trigger();
    EXPECT_EQ(dialog.Body(), U("Dobrý den,\r\nposíláme fakturu."));
    dialog.SetRecipient("a@b.cz");
    dialog.SetSubject(U("Faktura"));
    dialog.accept();
    const TGIniFile store(Mru());
    EXPECT_EQ(store.ReadString("SpoolgateMail\\Body", "0", ""), U("Dobrý den,#CRLF#posíláme fakturu."));
    // There is no second entry: the body read with byte 7 and the one written back count as the
    // same.
    EXPECT_FALSE(store.ValueExists("SpoolgateMail\\Body", "1"));
}

// Enter in the body starts a new line; it neither moves on nor sends.
TEST_F(SMTPSendMailTest, EnterInTheBodyStartsALine) {
    TSMTPSendMail dialog(Ini(), Mru());
    // The dialog must be shown and active, or the key clicks below never reach the focused memo.
    ASSERT_TRUE(test::ShowActive(dialog));
    auto* body = dialog.findChild<TGMemo*>(QStringLiteral("edtBody"));
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("Dobry den,"));
    QTest::keyClick(body, Qt::Key_Return);
    QTest::keyClicks(body, QStringLiteral("faktura"));
    EXPECT_EQ(dialog.Body(), "Dobry den,\r\nfaktura");
    EXPECT_EQ(QApplication::focusWidget(), body);
    // The dialog is still shown, so Return was taken by the memo and did not trigger the default
    // button.
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
}

TEST_F(SMTPSendMailTest, AttachmentsAsLines) {
    TSMTPSendMail dialog(Ini(), Mru());
    // Attachments are given as lines, each ended by CR LF. AddFiles skips /b/y.PDF, already
    // listed, so three remain.
    dialog.SetAttachments("/a/x.PDF\r\n/b/y.PDF\r\n");
    dialog.AddFiles({"/b/y.PDF", "/c/z.PDF"});
    EXPECT_THAT(dialog.AttachmentList(), ElementsAre("/a/x.PDF", "/b/y.PDF", "/c/z.PDF"));
    ui.OnModal = [](QDialog& d) { static_cast<TMessageForm&>(d).DefaultButton()->click(); };
    // The confirmation is answered by its default button; /c/z.PDF goes, and the rest comes back
    // with CR LF after every line, the last included.
    dialog.DeleteSelectedFile();
    EXPECT_EQ(dialog.GetAttachments(), "/a/x.PDF\r\n/b/y.PDF\r\n");
}

TEST_F(SMTPSendMailTest, GalleryPicture) {
    // The store is seeded first, so the dialog's menus show a body kept with byte 7 and a saved
    // recipient.
    TGIniFile::UpdateLocked(Mru(), [](TGIniFile& ini) {
        ini.WriteString("SpoolgateMail\\Body", "0", U("Dobrý den,\x07v příloze posíláme fakturu."));
        ini.WriteString("SpoolgateMail\\Recipient", "0", "uctarna@odberatel.cz");
    });
    TSMTPSendMail dialog(Ini(), Mru());
    dialog.SetRecipient("jan.novak@odberatel.cz;uctarna@odberatel.cz");
    dialog.SetCopyTo("archiv@firma.cz");
    dialog.SetSubject(U("Faktura č. 2026/0815"));
    dialog.SetBody(
        U("Dobrý den,\r\n\r\nv příloze posíláme fakturu č. 2026/0815 ze dne 13.12.2026.\r\n\r\n"
          "S pozdravem\r\nKovovýroba Šťastný s.r.o."));
    dialog.SetSubjectAsDefault(true);
    dialog.SetAttachmentList({U("/home/uctarna/Dokumenty/PDF/FAKTURA 2026-0815.PDF")});
    dialog.show();
    // Events run once so that the shown dialog is laid out before it is grabbed.
    QCoreApplication::processEvents();
    const QImage image = dialog.grab().toImage();
    ASSERT_FALSE(image.isNull());
    QDir().mkpath(QStringLiteral(SG_GALLERY_DIR));
    ASSERT_TRUE(image.save(QStringLiteral(SG_GALLERY_DIR "/SMTPSendMail.png")));
    dialog.hide();
}

}  // namespace
}  // namespace sg
