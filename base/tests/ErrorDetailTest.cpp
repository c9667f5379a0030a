/*
 * Checks ExceptionDetail, which returns only the part of an exception's text that the message
 * shown to the user does not already say.
 */
#include "base/ErrorDetail.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

// The name labels each case in failure output through SCOPED_TRACE.
struct DetailCase {
    const char* name;
    const char* message;
    const char* exception;
    const char* detail;
};

TEST(ErrorDetailTest, TheExceptionAddsOnlyWhatTheMessageDoesNotSay) {
    // If the texts are equal apart from blanks and line breaks, or the message contains the
    // exception text, nothing is added. If the exception text starts with the message, the rest
    // after ". " or ": " is the detail. An unrelated exception text is kept whole, and an empty
    // one adds nothing.
    const DetailCase cases[] = {
        {"Same", "Soubor [a.PDF] nelze uložit (Not a directory)", "Soubor [a.PDF] nelze uložit (Not a directory)", ""},
        {"SameWithBlanks", "Disk je plný", " Disk je plný\r\n", ""},
        {"InsideTheMessage", "Chyba při vykonání příkazu Font\r\nFont \"X\" is not installed",
         "Font \"X\" is not installed", ""},
        {"HeadlineAndReason", "Tiskárnu [Odmita] nelze otevřít.",
         "Tiskárnu [Odmita] nelze otevřít. Tiskárna [Odmita] nepřijala tiskovou úlohu",
         "Tiskárna [Odmita] nepřijala tiskovou úlohu"},
        {"ReasonAfterAColon", "Nelze založit adresář", "Nelze založit adresář: Not a directory", "Not a directory"},
        {"Unrelated", "Chyba při tisku souboru [F.TXT]", "Chyba při ukládání PDF souboru!",
         "Chyba při ukládání PDF souboru!"},
        {"EmptyMessage", "", "Disk je plný", "Disk je plný"},
        {"EmptyException", "Chyba", "", ""},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExceptionDetail(c.message, c.exception), c.detail);
    }
}

}  // namespace
}  // namespace sg
