/*
 * Checks how TErrorRow::Of joins a message, an optional SpoolgateError and a reported file into
 * the one line that standard error gets. Each case's expected line shows the rules: an exception
 * equal to the message is dropped, otherwise it follows after " :: ", and the file follows after "
 * – " unless the message or exception already names it. Line breaks become spaces. Each row is
 * compared after conversion to UTF-8, and no '\n' may remain.
 */
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "monitor/TErrorRow.h"
#include "testsupport/AnsiLiterals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sg {
namespace {

using test::U;

const std::string kSpool = "/srv/tisk/prodej/KTISKU/FAKTURA.TXT";
// Built from the path alone, this file is labelled "tiskový soubor" in the expected lines; the
// SignedPdf case gives TKind::Pdf and gets "PDF soubor" instead.
const TReportedFile kJob{kSpool};

struct RowCase {
    const char* name;
    std::string message;
    // std::nullopt stands for no exception at all, which reaches Of as a null pointer, unlike an
    // empty text.
    std::optional<std::string> exception;
    TReportedFile file;
    std::string line;  // what standard error gets
};

// A row says each thing once: the exception's text only where it adds to the message, and the
// file of the job where neither names it.
TEST(ErrorRowTest, EachThingIsSaidOnce) {
    const RowCase cases[] = {
        {"ExceptionSameAsMessage",
         U("Soubor [/a/F.PDF] nelze uložit (Not a directory)"),
         U("Soubor [/a/F.PDF] nelze uložit (Not a directory)"),
         {},
         U("Soubor [/a/F.PDF] nelze uložit (Not a directory)")},
        {"HeadlineAndReasonWithTheSpoolFile", U("Tiskárnu [Odmita] nelze otevřít."),
         U("Tiskárnu [Odmita] nelze otevřít. Tiskárna [Odmita] nepřijala tiskovou úlohu"), kJob,
         U("Tiskárnu [Odmita] nelze otevřít. – tiskový soubor [") + kSpool +
             U("] :: Tiskárna [Odmita] nepřijala tiskovou úlohu")},
        {"MessageNamesTheSpoolFile", U("Chyba při tisku souboru [") + kSpool + "]", U("Disk je\r\nplný"), kJob,
         U("Chyba při tisku souboru [") + kSpool + U("] :: Disk je plný")},
        {"ExceptionNamesTheSpoolFile", U("Chyba při tisku"), U("Tiskový soubor [") + kSpool + U("] je příliš velký"),
         kJob, U("Chyba při tisku :: Tiskový soubor [") + kSpool + U("] je příliš velký")},
        {"NoJob", U("Nastavení Spoolgate nelze spustit."), std::nullopt, {}, U("Nastavení Spoolgate nelze spustit.")},
        {"CommandAndItsError", U("Chyba při vykonání příkazu Font\r\nFont \"X\" is not installed"),
         U("Font \"X\" is not installed"), kJob,
         U("Chyba při vykonání příkazu Font Font \"X\" is not installed – tiskový soubor [") + kSpool + "]"},
        // The auto-sign pass signs PDFs, and says so.
        {"SignedPdf",
         U("Nelze načíst certifikát [Firma]."),
         std::nullopt,
         {"/srv/pdf/F.PDF", TReportedFile::TKind::Pdf},
         U("Nelze načíst certifikát [Firma]. – PDF soubor [/srv/pdf/F.PDF]")},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The optional owns the error for the whole iteration, so the pointer handed to Of stays
        // valid while the row is built.
        const std::optional<SpoolgateError> error =
            c.exception ? std::optional<SpoolgateError>(SpoolgateError(*c.exception)) : std::nullopt;
        const TErrorRow row = TErrorRow::Of(c.message, error ? &*error : nullptr, c.file);
        EXPECT_EQ(AnsiToUtf8(row.Line()), AnsiToUtf8(c.line));
        // "Disk je\r\nplný" must come out as "Disk je plný": a row always stays on one line.
        EXPECT_EQ(row.Line().find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace sg
