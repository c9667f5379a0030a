/*
 * Builds the factory control-code table and restores its fixed entries into a user's table.
 * DefaultPrintCodes empties the list and appends the PCL and Epson rows, which are written as
 * VisualCode and turned into bytes. It then appends the embedded command rows, which are written
 * as bytes, and sorts the result. The sort is stable and the matcher takes the first applicable
 * row, so the order within these arrays decides between rows with equal codes. ChceckSpecCodes and
 * ChceckT602SpecCodes append selected rows only where no row with the same bytes and action
 * exists.
 */
#include "settings/FactoryCodes.h"

#include "base/text/Ansi.h"
#include "settings/CodeTable.h"
#include "settings/VisualCode.h"

#include <string_view>

namespace sg {
namespace {

// This is the comment of the PCL row "027 069" (type 1, NoAction). An Epson FontBoldOn row has the
// same code. PCL rows come first and the sort keeps equal codes in table order, so a type-0 job
// meets the NoAction row first. A type-2 job skips the type-1 row in CodeApplies and reaches the
// Epson bold row.
constexpr const char* kCommentReset =
    "Pokud jsou v tiskových souborech příkazy standardu Epson (obvykle se používá pro jehličkové "
    "tiskárny) a program se nepřepíná do tučného písma, vymažte tento příkaz (Inicializace "
    "tiskárny). Koliduje totiž s povelem pro tučné písmo Epson.";
// This is the comment of the PCL InpCode895 row, whose code the user is asked to set to the
// sequence their DOS program sends. Like every comment text, it can be searched by
// FindCodeByComment.
constexpr const char* kCommentUserSequence =
    "Uživatelská sekvence. Nastavte si ji dle povelů používaných programemv DOSu.";
// This is the comment of the PCL UpperIndexOn row.
constexpr const char* kCommentSuperscript = "Zapnutí horního indexu";
// This is the comment of the second of two PCL rows with the same code and the same IndexOff
// action. The matcher meets the first of them; FindCodeByComment can reach this one through its
// comment, and it yields the same bytes.
constexpr const char* kCommentIndexOff = "Vypnutí horního i spodního indexu";
// Used by most Epson NoAction rows and also by some Epson rows that carry an action ("014", "027
// 014", "020", "027 084" and the "027 114 ..." colour rows). Matching never reads Comment; only
// the setup program and FindCodeByComment do.
constexpr const char* kCommentNotExecuted = "Povel se neprovádí.";
// This is the comment of the ESC "{PICT}" row, whose parameter ends at end character 1. For
// PrintPicture, MatchCodeRow falls back to the parameter's leading digits when the parameter is
// not a number.
constexpr const char* kCommentPicture =
    "Tisk obrázku."
    " Za kódem následuje úplný název (včetně cesty) obrázku k vytištění. Za ním může být volitelně "
    "šířka obrázku, výška obrázku, levý okraj a horní okraj. Všechny údaje jsou zadány v mm a "
    "vzájemně odděleny znakem chr(9) nebo chr(2).";
// This is the comment of the ESC "{PICT" row, whose parameter ends at end character 125. Its code
// is a prefix of the "{PICT}" row's code, so both can start at the same bytes, and their order in
// the list decides which one is tried first.
constexpr const char* kCommentPicture2 =
    "Tisk obrázku 2.varianta."
    " Za kódem následuje úplný název (včetně cesty) obrázku k vytištění. Za ním může být volitelně "
    "šířka obrázku, výška obrázku, levý okraj a horní okraj. Všechny údaje jsou zadány v mm a "
    "vzájemně odděleny znakem chr(9) nebo chr(2).";

// One factory row. Texts are UTF-8 here and become Windows-1250 when the row is added.
struct FactoryRow {
    // MakeRow passes VisualCode strings through VisualCodeToCode and copies every other code byte
    // for byte, so each array must be fed to MakeRow with the matching flag.
    std::string_view code;  // VisualCode for PCL and Epson rows, the bytes for the others
    // A UTF-8 display name, converted with Utf8ToAnsi in MakeRow.
    const char* name;
    // The ControlCodeType: 0 for the command rows, 1 for PCL, 2 for Epson and 3 for T602.
    // CodeApplies compares it with the job's type.
    int type;
    // An action name, copied without conversion. MatchCodeRow tests it for the "LineHeightN/"
    // prefix and for "PrintPicture".
    const char* action;
    // The number of bytes read after the code when endChar is 0. The Epson "027 051" row
    // (LineHeightN/180, charsAfter 1) takes the next byte, and that byte's value becomes the
    // number.
    int charsAfter;
    // 0 means a fixed-length parameter; above 0 it is the byte that ends the parameter. Six PCL
    // rows share code "027 038 108" and differ only here (88, 68, 67, 69, 70, 102). For a numeric
    // action, ParamEnd stops at the first byte that is not a digit, ".", "," or ESC, so only a row
    // whose end character equals that byte, letter case ignored, can match.
    int endChar;
    // nullptr gives an empty Comment, and FindCodeByComment can never find such a row.
    const char* comment;
};

// PCL rows first, those that do something before those that do nothing, then the Epson rows.
// A stable sort keeps this order among equal codes: ESC ( s 2 0 h 3 T sets 20 cpi and
// ESC ( 1 7 U the code page 852, and ESC E stays the PCL reset for folders of every type, as its
// comment tells the user.
constexpr FactoryRow kPrinterRows[] = {
    {"027 040 115 053 072", "Dvojitá šířka písma zapnout (HP)", 1, "DoubleWidthOn", 0, 0, nullptr},
    {"027 040 115 049 048 072", "Reset písma a písmo 10 CPI (HP)", 1, "10CPI+RESET", 0, 0, nullptr},
    {"027 040 115 049 048 104 048 098 049 081", "Reset písma a písmo 10 CPI (HP)", 1, "10CPI+RESET", 0, 0, nullptr},
    {"027 040 115 049 050 072", "Písmo 12 CPI (Elite) (HP)", 1, "FontSize12CPI", 0, 0, nullptr},
    {"027 038 107 052 083", "Písmo 12 CPI (Elite) (HP)", 1, "FontSize12CPI", 0, 0, nullptr},
    {"027 038 107 052 115", "Písmo 12 CPI (Elite) (HP)", 1, "FontSize12CPI", 0, 0, nullptr},
    {"027 040 115 049 050 104 051 084", "Písmo 12 CPI (Elite) (HP)", 1, "FontSize12CPI", 0, 0, nullptr},
    {"027 040 115 049 050 104 054 084", "Písmo 12 CPI (Elite) (HP)", 1, "FontSize12CPI", 0, 0, nullptr},
    {"027 040 115 049 050 104 054 118 051 084", "Písmo 12 CPI (Elite) (HP)", 1, "FontSize12CPI", 0, 0, nullptr},
    {"027 040 115 049 053 072", "Písmo 15 CPI (HP)", 1, "FontSize15CPI", 0, 0, nullptr},
    {"027 040 115 049 054 046 054 072", "Písmo 17 CPI (Condensed) (HP)", 1, "FontSize17CPI", 0, 0, nullptr},
    {"027 040 115 049 055 072", "Písmo 17 CPI (Condensed) (HP)", 1, "FontSize17CPI", 0, 0, nullptr},
    {"027 040 115 049 054", "Písmo 17 CPI (Condensed) (HP)", 1, "FontSize17CPI", 0, 72, nullptr},
    {"027 040 115 049 055", "Písmo 17 CPI (Condensed) (HP)", 1, "FontSize17CPI", 0, 72, nullptr},
    {"027 038 107 050 083", "Písmo 17 CPI (Condensed) (HP)", 1, "FontSize17CPI", 0, 0, nullptr},
    {"027 038 107 050 115", "Písmo 17 CPI (Condensed) (HP)", 1, "FontSize17CPI", 0, 0, nullptr},
    {"027 040 115 049 054 046 055 055 104 051 084", "Písmo 17 CPI (Condensed) (HP)", 1, "FontSize17CPI", 0, 0, nullptr},
    {"027 040 115 049 054 046 055 055 104 054 084", "Písmo 17 CPI (Condensed) (HP)", 1, "FontSize17CPI", 0, 0, nullptr},
    {"027 040 115 048 112 049 053 104 048 115 051 098 052 049 048 050 084", "Písmo 17 CPI (Condensed) (HP)", 1,
     "FontSize17CPI", 0, 0, nullptr},
    {"027 040 115 049 054 046 054 055 104 057 046 053 118 051 084", "Písmo 17 CPI (Condensed) (HP)", 1, "FontSize17CPI",
     0, 0, nullptr},
    {"027 040 115 050 048 072", "Písmo 20 CPI (HP)", 1, "FontSize20CPI", 0, 0, nullptr},
    {"027 040 115 050 048 104 051 084", "Písmo 20 CPI (HP)", 1, "FontSize20CPI", 0, 0, nullptr},
    {"027 040 115 050 048 104 054 084", "Písmo 20 CPI (HP)", 1, "FontSize20CPI", 0, 0, nullptr},
    {"027 040 115 050 051 072", "Písmo 23 CPI (HP)", 1, "FontSize23CPI", 0, 0, nullptr},
    {"027 038 107 048 083", "Písmo 10 CPI (Normální) (HP)", 1, "FontSize10CPI", 0, 0, nullptr},
    {"027 038 107 048 115", "Písmo 10 CPI (Normální) (HP)", 1, "FontSize10CPI", 0, 0, nullptr},
    {"027 040 115 049 048 104 051 084", "Písmo 10 CPI (Normální) (HP)", 1, "FontSize10CPI", 0, 0, nullptr},
    {"027 040 115 049 048 104 054 084", "Písmo 10 CPI (Normální) (HP)", 1, "FontSize10CPI", 0, 0, nullptr},
    {"027 040 115 049 048 104 049 050 118 051 084", "Písmo 10 CPI (Normální) (HP)", 1, "FontSize10CPI", 0, 0, nullptr},
    {"027 040 115 049 066", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 050 066", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 051 066", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 052 066", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 053 066", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 054 066", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 055 066", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 049 098", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 050 098", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 051 098", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 052 098", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 053 098", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 054 098", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 055 098", "Nastavit písmo bold (HP)", 1, "FontBoldOn", 0, 0, nullptr},
    {"027 040 115 045 055 066", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 054 066", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 053 066", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 052 066", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 051 066", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 050 066", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 049 066", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 055 098", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 054 098", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 053 098", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 052 098", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 051 098", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 050 098", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 045 049 098", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 048 066", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 048 098", "Zrušit písmo bold (HP)", 1, "FontBoldOff", 0, 0, nullptr},
    {"027 040 115 049 083", "Nastavit písmo italic (HP)", 1, "FontItalicOn", 0, 0, nullptr},
    {"027 040 115 049 115", "Nastavit písmo italic (HP)", 1, "FontItalicOn", 0, 0, nullptr},
    {"027 040 115 048 083", "Zrušit písmo italic (HP)", 1, "FontItalicOff", 0, 0, nullptr},
    {"027 040 115 048 115", "Zrušit písmo italic (HP)", 1, "FontItalicOff", 0, 0, nullptr},
    {"027 038 100 048 068", "Nastavit podtržení písma (HP)", 1, "FontUnderlineOn", 0, 0, nullptr},
    {"027 038 100 048 068 100", "Nastavit podtržení písma (HP)", 1, "FontUnderlineOn", 0, 0, nullptr},
    {"027 038 100 051 068", "Zrušit podtržení písma (HP)", 1, "FontUnderlineOff", 0, 0, nullptr},
    {"027 038 100 051 068 100", "Zrušit podtržení písma (HP)", 1, "FontUnderlineOff", 0, 0, nullptr},
    // ESC & d D and ESC & d @: the underline pair most DOS programs send
    {"027 038 100 068", "Nastavit podtržení písma (HP)", 1, "FontUnderlineOn", 0, 0, nullptr},
    {"027 038 100 064", "Zrušit podtržení písma (HP)", 1, "FontUnderlineOff", 0, 0, nullptr},
    {"027 038 108 048 079", "Orientace stránky - na výšku (HP)", 1, "PaperPortrait", 0, 0, nullptr},
    {"027 038 108 048 111", "Orientace stránky - na výšku (HP)", 1, "PaperPortrait", 0, 0, nullptr},
    {"027 038 108 049 079", "Orientace stránky - na šířku (HP)", 1, "PaperLandscape", 0, 0, nullptr},
    {"027 038 108 049 111", "Orientace stránky - na šířku (HP)", 1, "PaperLandscape", 0, 0, nullptr},
    {"027 040 049 055 085", "Dokument je v kódování LatinII (HP)", 1, "InpCode852", 0, 0, nullptr},
    {"027 040 049 254 085", "Dokument je v kódování Kamenických (HP)", 1, "InpCode895", 0, 0, kCommentUserSequence},
    {"027 038 108 052 068", "Řádkování 1/4 palce (HP)", 1, "LineHeight1/4", 0, 0, nullptr},
    {"027 038 108 056 068", "Řádkování 1/8 palce (HP)", 1, "LineHeight1/8", 0, 0, nullptr},
    {"027 038 108 049 050 068", "Řádkování 1/12 palce (HP)", 1, "LineHeight1/12", 0, 0, nullptr},
    {"027 038 108 050 052 068", "Řádkování 1/24 palce (HP)", 1, "LineHeight1/24", 0, 0, nullptr},
    {"027 038 108", "Počet kopií (HP)", 1, "Copies", 0, 88, nullptr},
    {"027 040 115", "Počet znaků na palec (HP)", 1, "CharsPerInch", 0, 72, nullptr},
    {"027 038 108", "Počet řádků na palec (HP)", 1, "LinesPerInch", 0, 68, nullptr},
    {"027 038 108 048 072", "Nová stránka (HP)", 1, "NewPage", 0, 0, nullptr},
    {"027 038 108 048 104", "Nová stránka (HP)", 1, "NewPage", 0, 0, nullptr},
    {"027 038 108 050 054 065", "Formát strany A4 (HP)", 1, "PaperFormatA4", 0, 0, nullptr},
    {"027 038 108 050 054 097", "Formát strany A4 (HP)", 1, "PaperFormatA4", 0, 0, nullptr},
    {"027 038 108 050 055 065", "Formát strany A3 (HP)", 1, "PaperFormatA3", 0, 0, nullptr},
    {"027 038 108 050 055 097", "Formát strany A3 (HP)", 1, "PaperFormatA3", 0, 0, nullptr},
    {"027 042 118 048 083", "Barva textu - bílá (HP)", 1, "ColorWhite", 0, 0, nullptr},
    {"027 042 118 049 083", "Barva textu - černá (HP)", 1, "ColorBlack", 0, 0, nullptr},
    {"027 042 118 049 052 083", "Barva textu - černá (HP)", 1, "ColorBlack", 0, 0, nullptr},
    {"027 042 118 050 083", "Barva textu - fialová (HP)", 1, "ColorPurple", 0, 0, nullptr},
    {"027 042 118 052 083", "Barva textu - magenta (HP)", 1, "ColorMagenta", 0, 0, nullptr},
    {"027 042 118 054 083", "Barva textu - modrá (HP)", 1, "ColorBlue", 0, 0, nullptr},
    {"027 042 118 056 083", "Barva textu - žlutá (HP)", 1, "ColorYellow", 0, 0, nullptr},
    {"027 042 118 058 083", "Barva textu - zelená (HP)", 1, "ColorGreen", 0, 0, nullptr},
    {"027 042 118 049 050 083", "Barva textu - červená (HP)", 1, "ColorRed", 0, 0, nullptr},
    {"027 038 097 045 052 053 086", "Superscript On (HP)", 1, "UpperIndexOn", 0, 0, kCommentSuperscript},
    {"027 038 097 043 052 053 086", "Subscript On (HP)", 1, "IndexOff", 0, 0, nullptr},
    {"027 038 097 043 052 053 086", "Vypnutí superscriptu / subscriptu (HP)", 1, "IndexOff", 0, 0, kCommentIndexOff},
    {"027 038 097 043", "Vertikální mikroposuv (HP)", 1, "DecipointForwardY", 0, 86, nullptr},
    {"027 038 108 048 083", "Jednostranný tisk (HP)", 1, "ModeSimplex", 0, 0, nullptr},
    {"027 038 108 048 115", "Jednostranný tisk (HP)", 1, "ModeSimplex", 0, 0, nullptr},
    {"027 038 108 049 083", "Oboustranný tisk - vertikální vazba (HP)", 1, "ModeDuplexVertical", 0, 0, nullptr},
    {"027 038 108 049 115", "Oboustranný tisk - vertikální vazba (HP)", 1, "ModeDuplexVertical", 0, 0, nullptr},
    {"027 038 108 050 083", "Oboustranný tisk - horizontální vazba (HP)", 1, "ModeDuplexHorizontal", 0, 0, nullptr},
    {"027 038 108 050 115", "Oboustranný tisk - horizontální vazba (HP)", 1, "ModeDuplexHorizontal", 0, 0, nullptr},
    {"027 038 097", "Horizontální pozice (HP)", 1, "HorizontalPosition", 0, 67, nullptr},
    {"027 038 108", "Vertical Motion Index (VMI) (HP)", 1, "VerticalMotionIndex", 0, 67, nullptr},
    {"027 038 108", "Horní okraj strany (v řádcích) (HP)", 1, "PageTopMargin", 0, 69, nullptr},
    {"027 069", "Inicializace tiskárny (HP)", 1, "NoAction", 0, 0, kCommentReset},
    {"027 122", "Vypnutí zobrazení řídicích kódů (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 049 072", "Zásobník papíru 1 (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 049 104", "Zásobník papíru 1 (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 050 072", "Ruční podávání papíru (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 050 104", "Ruční podávání papíru (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 051 072", "Ruční podávání obálek (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 051 104", "Ruční podávání obálek (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 056 072", "Zásobník papíru 8 (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 056 104", "Zásobník papíru 8 (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 049 065", "Formát papíru Executive (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 049 097", "Formát papíru Executive (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 056 065", "Formát papíru 8 (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 056 097", "Formát papíru 8 (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 050 065", "Formát papíru Letter (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 050 097", "Formát papíru Letter (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 051 065", "Formát papíru Legal (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 051 097", "Formát papíru Legal (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 054 065", "Formát papíru Ledger (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 054 097", "Formát papíru Ledger (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 050 052 065", "Formát papíru 24 (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 050 052 097", "Formát papíru 24 (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 050 081", "Kvalita tisku (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 049 081", "Kvalita tisku (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 050 048 104 051 084", "Počet mezer zprava (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 097 048 108 056 048 077", "Levý a pravý okraj (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 055 067", "Vertikální rozteč řádků (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 054 067", "Vertikální rozteč řádků (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 052 046 053 067", "Vertikální rozteč řádků (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 054 056 080", "Délka stránky (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 049 048 085", "Znaková sada (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 056 085", "Znaková sada (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 049 050 085", "Znaková sada (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 049 069", "Znaková sada (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 048 085", "Znaková sada (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 049 085", "Znaková sada (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 049 055", "Znaková sada (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 107 049 087", "Režim tisku textu (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108 049 069", "Horní okraj (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 049 055 085", "Neidentifikovaný (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 097 049 076", "Levý okraj (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 048 080", "Pevná rozteč písma (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 048 112", "Pevná rozteč písma (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 050 084", "Typ písma (HP)", 1, "NoAction", 0, 0, nullptr},
    {"026", "Konec dokumentu (HP)", 1, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 040 115 048 112 049 048", "Pevná rozteč písma (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 048 112 049 053 104 048 115 048 098 052 049 048 050 084", "Výběr písma (HP)", 1, "NoAction", 0, 0,
     nullptr},
    {"027 040 115 048 112 049 053 104 048 115 051 098 052 049 048 050 084 048 049 052 048 055 051 048 098",
     "Výběr písma (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 037 045 049 050 051 052 053 088", "Ukončení tiskové úlohy (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 053 104 049 050 118 051 084", "Výběr písma (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 051 084", "Typ písma (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 054 084", "Typ písma (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 038 108", "Text length", 1, "NoAction", 0, 70, nullptr},
    {"027 038 108", "Text length", 1, "NoAction", 0, 102, nullptr},
    {"027 040 115 049 080", "Proporcionální písmo (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 049 112", "Proporcionální písmo (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 052 048 057 057 084", "Typeface Family\tCourier (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 052 048 057 057 116", "Typeface Family\tCourier (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 052 049 052 056 084", "Typeface Family\tUnivers (HP)", 1, "NoAction", 0, 0, nullptr},
    {"027 040 115 052 049 052 056 116", "Typeface Family\tUnivers (HP)", 1, "NoAction", 0, 0, nullptr},
    {"007", "Pípnutí (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 064", "Inicializace tiskárny (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"024", "Zrušení řádku (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 120 001", "Kvalita tisku (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 120 049", "Kvalita tisku (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 120 000", "Kvalita tisku (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 120 048", "Kvalita tisku (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 107 000", "Typ písma (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 107 001", "Typ písma (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 107 002", "Typ písma (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 107 003", "Typ písma (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 107 004", "Typ písma (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 107 005", "Typ písma (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 107 006", "Typ písma (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 067 000", "Délka stránky v palcích (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 067", "Délka stránky v řádcích (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 078", "Přeskočení perforace (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 079", "Zrušení přeskočení perforace (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 081", "Pravý okraj (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 108", "Levý okraj (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 036", "Absolutní vodorovná pozice (Epson)", 2, "NoAction", 2, 0, kCommentNotExecuted},
    {"027 092", "Relativní vodorovná pozice (Epson)", 2, "NoAction", 2, 0, kCommentNotExecuted},
    {"027 040 086", "Absolutní svislá pozice (Epson)", 2, "NoAction", 4, 0, kCommentNotExecuted},
    {"027 040 118", "Relativní svislá pozice (Epson)", 2, "NoAction", 4, 0, kCommentNotExecuted},
    {"027 074", "Posun papíru o n/180 palce (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"009", "Vodorovný tabulátor (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"011", "Svislý tabulátor (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 102", "Vodorovný nebo svislý skok (Epson)", 2, "NoAction", 2, 0, kCommentNotExecuted},
    {"008", "Návrat o znak (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 040 085", "Jednotka posunu (Epson)", 2, "NoAction", 3, 0, kCommentNotExecuted},
    {"027 047", "Kanál svislých tabulátorů (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 101", "Krok tabulátorů (Epson)", 2, "NoAction", 2, 0, kCommentNotExecuted},
    {"027 097", "Zarovnání textu (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 116", "Znaková tabulka (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 082", "Mezinárodní znaková sada (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 088", "Výběr písma (Epson)", 2, "NoAction", 3, 0, kCommentNotExecuted},
    {"027 088", "Výběr písma (Epson)", 2, "NoAction", 3, 0, kCommentNotExecuted},
    {"027 112", "Proporcionální písmo (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 032", "Mezera mezi znaky (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 040 045", "Čáry v textu (Epson)", 2, "NoAction", 5, 0, kCommentNotExecuted},
    {"027 113 000", "Styl znaků (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 113 001", "Styl znaků (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 113 002", "Styl znaků (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 113 003", "Styl znaků (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 054", "Tisknutelné znaky (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 055", "Tisknutelné znaky (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 073 000", "Řídicí znaky (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 073 001", "Řídicí znaky (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 109 000", "Grafické znaky (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 109 004", "Grafické znaky (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 085", "Jednosměrný tisk (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 025", "Podavač listů (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 060", "Jednosměrný tisk řádku (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 056", "Čidlo konce papíru vypnout (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 057", "Čidlo konce papíru zapnout (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 115 000", "Poloviční rychlost tisku (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 115 001", "Poloviční rychlost tisku (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 115 048", "Poloviční rychlost tisku (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 115 049", "Poloviční rychlost tisku (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 106", "Zpětný posun papíru (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"026", "Konec dokumentu (Epson)", 2, "NoAction", 0, 0, kCommentNotExecuted},
    {"027 037", "Uživatelská znaková sada (Epson)", 2, "NoAction", 1, 0, kCommentNotExecuted},
    {"027 077 018", "Písmo 12 CPI (Elite) (Epson)", 2, "FontSize12CPI", 0, 0, nullptr},
    {"027 077", "Písmo 12 CPI (Elite) (Epson)", 2, "FontSize12CPI", 0, 0, nullptr},
    {"027 080", "Písmo 10 CPI (Normální) (Epson)", 2, "FontSize10CPI", 0, 0, nullptr},
    {"027 103", "Písmo 15 CPI (Epson)", 2, "FontSize15CPI", 0, 0, nullptr},
    {"015", "Kondenzované písmo zapnout (Epson)", 2, "CondensedOn", 0, 0, nullptr},
    {"027 015", "Kondenzované písmo zapnout (Epson)", 2, "CondensedOn", 0, 0, nullptr},
    {"018", "Kondenzované písmo vypnout (Epson)", 2, "CondensedOff", 0, 0, nullptr},
    {"027 018", "Kondenzované písmo vypnout (Epson)", 2, "CondensedOff", 0, 0, nullptr},
    {"027 069", "Nastavit písmo bold (Epson)", 2, "FontBoldOn", 0, 0, nullptr},
    {"027 071", "Nastavit písmo bold (Epson)", 2, "FontBoldOn", 0, 0, nullptr},
    {"027 070", "Zrušit písmo bold (Epson)", 2, "FontBoldOff", 0, 0, nullptr},
    {"027 072", "Zrušit písmo bold (Epson)", 2, "FontBoldOff", 0, 0, nullptr},
    {"027 052", "Nastavit písmo italic (Epson)", 2, "FontItalicOn", 0, 0, nullptr},
    {"027 053", "Zrušit písmo italic (Epson)", 2, "FontItalicOff", 0, 0, nullptr},
    {"027 045 001", "Nastavit podtržení písma (Epson)", 2, "FontUnderlineOn", 0, 0, nullptr},
    {"027 045 049", "Nastavit podtržení písma (Epson)", 2, "FontUnderlineOn", 0, 0, nullptr},
    {"027 045 000", "Zrušit podtržení písma (Epson)", 2, "FontUnderlineOff", 0, 0, nullptr},
    {"027 045 048", "Zrušit podtržení písma (Epson)", 2, "FontUnderlineOff", 0, 0, nullptr},
    {"027 051 008", "Řádkování 1/24 palce (Epson)", 2, "LineHeight1/24", 0, 0, nullptr},
    {"027 051 009", "Řádkování 1/24 palce (Epson)", 2, "LineHeight1/24", 0, 0, nullptr},
    {"027 051 018", "Řádkování 1/12 palce (Epson)", 2, "LineHeight1/12", 0, 0, nullptr},
    {"027 045 026", "Řádkování 1/8 palce (Epson)", 2, "LineHeight1/8", 0, 0, nullptr},
    {"027 045 029", "Řádkování 1/8 palce (Epson)", 2, "LineHeight1/8", 0, 0, nullptr},
    {"027 048", "Řádkování 1/8 palce (Epson)", 2, "LineHeight1/8", 0, 0, nullptr},
    {"027 051 035", "Řádkování 1/6 palce (Epson)", 2, "LineHeight1/6", 0, 0, nullptr},
    {"027 050", "Řádkování 1/6 palce (Epson)", 2, "LineHeight1/6", 0, 0, nullptr},
    {"027 051 054", "Řádkování 1/4 palce (Epson)", 2, "LineHeight1/4", 0, 0, nullptr},
    {"027 051", "Řádkování n/180 palce (Epson)", 2, "LineHeightN/180", 1, 0, nullptr},
    {"027 049", "Řádkování 7/72 palce (Epson)", 2, "LineHeight7/72", 0, 0, nullptr},
    {"027 065", "Řádkování n/60 palce (Epson)", 2, "LineHeightN/60", 1, 0, nullptr},
    {"027 043", "Řádkování n/360 palce (Epson)", 2, "LineHeightN/360", 1, 0, nullptr},
    {"027 087 001", "Dvojitá šířka písma zapnout (Epson)", 2, "DoubleWidthOn", 0, 0, nullptr},
    {"027 087 049", "Dvojitá šířka písma zapnout (Epson)", 2, "DoubleWidthOn", 0, 0, nullptr},
    {"014", "Dvojitá šířka písma zapnout (Epson)", 2, "DoubleWidthOn", 0, 0, kCommentNotExecuted},
    {"027 014", "Dvojitá šířka písma zapnout (Epson)", 2, "DoubleWidthOn", 0, 0, kCommentNotExecuted},
    {"027 087 000", "Dvojitá šířka písma vypnout (Epson)", 2, "DoubleWidthOff", 0, 0, nullptr},
    {"027 087 048", "Dvojitá šířka písma vypnout (Epson)", 2, "DoubleWidthOff", 0, 0, nullptr},
    {"020", "Dvojitá šířka písma vypnout (Epson)", 2, "DoubleWidthOff", 0, 0, kCommentNotExecuted},
    {"027 119 001", "Dvojitá výška písma zapnout (Epson)", 2, "DoubleHeightOn", 0, 0, nullptr},
    {"027 119 049", "Dvojitá výška písma zapnout (Epson)", 2, "DoubleHeightOn", 0, 0, nullptr},
    {"027 119 000", "Dvojitá výška písma vypnout (Epson)", 2, "DoubleHeightOff", 0, 0, nullptr},
    {"027 119 048", "Dvojitá výška písma vypnout (Epson)", 2, "DoubleHeightOff", 0, 0, nullptr},
    {"027 040 116 003 000 000 010 000", "Dokument je v kódování LatinII (Epson)", 2, "InpCode852", 0, 0, nullptr},
    {"027 040 116 003 001 000 010 000", "Dokument je v kódování LatinII (Epson)", 2, "InpCode852", 0, 0, nullptr},
    {"027 040 116 003 000 000 028 000", "Dokument je v kódování Kamenických (Epson)", 2, "InpCode895", 0, 0, nullptr},
    {"027 040 116 003 001 000 028 000", "Dokument je v kódování Kamenických (Epson)", 2, "InpCode895", 0, 0, nullptr},
    {"027 033", "Bitové nastavení fontu (Epson)", 2, "BitFont", 1, 0, nullptr},
    {"027 083 000", "Horní index zapnout (Epson)", 2, "UpperIndexOn", 0, 0, nullptr},
    {"027 083 048", "Horní index zapnout (Epson)", 2, "UpperIndexOn", 0, 0, nullptr},
    {"027 083 001", "Dolní index zapnout (Epson)", 2, "DownIndexOn", 0, 0, nullptr},
    {"027 083 049", "Dolní index zapnout (Epson)", 2, "DownIndexOn", 0, 0, nullptr},
    {"027 084", "Horní a dolní index vypnout (Epson)", 2, "IndexOff", 0, 0, kCommentNotExecuted},
    {"027 114 000", "Barva textu - černá (Epson)", 2, "ColorBlack", 0, 0, kCommentNotExecuted},
    {"027 114 001", "Barva textu - magenta (Epson)", 2, "ColorMagenta", 0, 0, kCommentNotExecuted},
    {"027 114 002", "Barva textu - tyrkysová (Epson)", 2, "ColorCyan", 0, 0, kCommentNotExecuted},
    {"027 114 003", "Barva textu - fialová (Epson)", 2, "ColorPurple", 0, 0, kCommentNotExecuted},
    {"027 114 004", "Barva textu - žlutá (Epson)", 2, "ColorYellow", 0, 0, kCommentNotExecuted},
    {"027 114 005", "Barva textu - červená (Epson)", 2, "ColorRed", 0, 0, kCommentNotExecuted},
    {"027 114 006", "Barva textu - zelená (Epson)", 2, "ColorGreen", 0, 0, kCommentNotExecuted},
    {"002", "Zapnutí/vypnutí bold (Epson)", 2, "ChangeBoldOnOff", 0, 0, nullptr},
    {"001", "Zapnutí/vypnutí italic (Epson)", 2, "ChangeItalicOnOff", 0, 0, nullptr},
    {"023", "Zapnutí/vypnutí italic (Epson)", 2, "ChangeItalicOnOff", 0, 0, nullptr},
    {"005", "Záměna fontu mezi 10CPI a 17CPI (Epson)", 2, "Change17CPI10CPI", 0, 0, nullptr},
    {"017", "Záměna dvojité a jednoduché velikosti fontu (Epson)", 2, "ChangeDoubleSize", 0, 0, nullptr},
    {"004", "Záměna dvojité a jednoduché šířky fontu (Epson)", 2, "ChangeDoubleWidth", 0, 0, nullptr},
    {"019", "Záměna fontu podškrtnutého a normálního (Epson)", 2, "ChangeUnderlineOnOff", 0, 0, nullptr},

};

// The ESC byte as a string literal to be joined with the literals next to it. Each macro is a
// literal of its own, so its hex escape ends there and cannot take in the characters that follow.
#define ESC "\x1b"
// Byte 1. Most commands appear twice below, once with this byte and once with ":" after the
// command word, as separate rows.
#define B1 "\x01"

// Rows for every printer: the embedded commands, in the form with the byte 1 and with ":".
constexpr FactoryRow kCommandRows[] = {
    {ESC "{PICT}", "Tisk obrázku", 0, "PrintPicture", 0, 1, kCommentPicture},
    {ESC "{PICT", "Tisk obrázku - 2.varianta", 0, "PrintPicture", 0, 125, kCommentPicture2},
    {ESC "#TM", "Nastavení horního okraje stránky", 0, "SetTopMargin", 0, 35, nullptr},
    {ESC "#LM", "Nastavení levého okraje stránky", 0, "SetLeftMargin", 0, 35, nullptr},
    {ESC "{PDF}", "Tisk na PDF tiskárnu", 0, "PrintToPDFPrinter", 0, 0, nullptr},
    {ESC "{PDF" B1, "Tisk na PDF tiskárnu s určením názvu souboru", 0, "PrintToPDFPrintName", 0, 125, nullptr},
    {ESC "{PDF:", "Tisk na PDF tiskárnu s určením názvu souboru", 0, "PrintToPDFPrintName", 0, 125, nullptr},
    {ESC "{MAIL" B1, "Mailová adresa pro odeslání PDF souboru", 0, "Mail", 0, 125, nullptr},
    {ESC "{MAIL:", "Mailová adresa pro odeslání PDF souboru", 0, "Mail", 0, 125, nullptr},
    {ESC "{PDFFILENAME" B1, "Jméno výstupního PDF souboru", 0, "PDFFileName", 0, 125, nullptr},
    {ESC "{PDFFILENAME:", "Jméno výstupního PDF souboru", 0, "PDFFileName", 0, 125, nullptr},
    {ESC "{PDFOUTFILE" B1, "Výstup do PDF se zadáním jména souboru", 0, "PDFOutFile", 0, 125, nullptr},
    {ESC "{PDFOUTFILE:", "Výstup do PDF se zadáním jména souboru 2", 0, "PDFOutFile", 0, 125, nullptr},
    {ESC "{PDFOUTMAIL" B1, "Výstup do mailu (příloha PDF) se zadáním mailu", 0, "PDFOutMail", 0, 125, nullptr},
    {ESC "{PDFOUTMAIL:", "Výstup do mailu (příloha PDF) se zadáním mailu 2", 0, "PDFOutMail", 0, 125, nullptr},
    {ESC "{PDFOUTVIEW}", "Zobrazení výstupního PDF v prohlížeči", 0, "PDFOutView", 0, 0, nullptr},
    {ESC "{PDFOUTVIEWOFF}", "Vypnutí zobrazení PDF v prohlížeči", 0, "PDFOutViewOff", 0, 0, nullptr},
    {ESC "{PDFOUTFORM}", "Zobrazení formuláře pro uložení, odeslání PDF", 0, "PDFOutForm", 0, 0, nullptr},
    {ESC "{CODE" B1, "Zpracovat sadu řídících kódů", 0, "CodeMode", 0, 125, nullptr},
    {ESC "{CODE:", "Zpracovat sadu řídících kódů 2", 0, "CodeMode", 0, 125, nullptr},
    {ESC "{BARCODE" B1, "Čárový kód", 0, "BarCode", 0, 125, nullptr},
    {ESC "{BARCODE", "Čárový kód", 0, "BarCode", 0, 125, nullptr},
    {ESC "{QRCODE" B1, "QR kód", 0, "QRCode", 0, 125, nullptr},
    {ESC "{QRCODE", "QR kód", 0, "QRCode", 0, 125, nullptr},
    {ESC "{PDFSIGN" B1, "Podpis PDF", 0, "PDFSign", 0, 125, nullptr},
    {ESC "{PRNNAME" B1, "Název tiskárny (příkaz uvést na začátku dokumentu)", 0, "PrinterName", 0, 125, nullptr},
    {ESC "{PRNNAME:", "Název tiskárny (příkaz uvést na začátku dokumentu)", 0, "PrinterName", 0, 125, nullptr},
    {ESC "{FONT" B1, "Zadat font jménem", 0, "SetFont", 0, 125, nullptr},
    {ESC "{FONT:", "Zadat font jménem", 0, "SetFont", 0, 125, nullptr},
    {ESC "{PRINTTEXT" B1, "Tisk textu zadaného povelem", 0, "PrintText", 0, 125, nullptr},
    {ESC "{PRINTTEXT:", "Tisk textu zadaného povelem", 0, "PrintText", 0, 125, nullptr},
    {ESC "{PRINTLISTTEXT" B1, "Tisk textu zadaného povelem", 0, "PrintListText", 0, 125, nullptr},
    {ESC "{PRINTLISTTEXT:", "Tisk textu zadaného povelem", 0, "PrintListText", 0, 125, nullptr},
};

// The built-in commands that every load adds back, in their order, as they stand among the
// rows above; the first three serve PCL and type-0 folders only.
struct BuiltIn {
    // Compared byte for byte with the codes of kCommandRows; an entry with no equal code and
    // action there adds nothing.
    std::string_view code;
    // Compared exactly with the kCommandRows action, together with the code.
    const char* action;
    // Replaces the row's kCommandRows type, which is 0 for every command row.
    int type;
};

// The picture, margin, CODE and FONT rows of kCommandRows are not listed here, so only
// DefaultPrintCodes adds them. DefaultPrintCodes gives ESC "{PDF}" type 0. A later ChceckSpecCodes
// finds that row by its code and action and adds nothing, so the type 1 below only takes effect
// after the user has deleted the row.
constexpr BuiltIn kBuiltIns[] = {
    {ESC "{PDF}", "PrintToPDFPrinter", 1},
    {ESC "{PDF" B1, "PrintToPDFPrintName", 1},
    {ESC "{PDF:", "PrintToPDFPrintName", 1},
    {ESC "{MAIL" B1, "Mail", 0},
    {ESC "{MAIL:", "Mail", 0},
    {ESC "{PDFFILENAME" B1, "PDFFileName", 0},
    {ESC "{PDFOUTFILE" B1, "PDFOutFile", 0},
    {ESC "{PDFOUTFILE:", "PDFOutFile", 0},
    {ESC "{PDFOUTMAIL" B1, "PDFOutMail", 0},
    {ESC "{PDFOUTMAIL:", "PDFOutMail", 0},
    {ESC "{PDFOUTVIEW}", "PDFOutView", 0},
    {ESC "{PDFOUTVIEWOFF}", "PDFOutViewOff", 0},
    {ESC "{PDFOUTFORM}", "PDFOutForm", 0},
    {ESC "{PDFFILENAME:", "PDFFileName", 0},
    {ESC "{BARCODE" B1, "BarCode", 0},
    {ESC "{BARCODE", "BarCode", 0},
    {ESC "{QRCODE" B1, "QRCode", 0},
    {ESC "{QRCODE", "QRCode", 0},
    {ESC "{PDFSIGN" B1, "PDFSign", 0},
    {ESC "{PRNNAME" B1, "PrinterName", 0},
    {ESC "{PRNNAME:", "PrinterName", 0},
    {ESC "{PRINTTEXT" B1, "PrintText", 0},
    {ESC "{PRINTTEXT:", "PrintText", 0},
    {ESC "{PRINTLISTTEXT" B1, "PrintListText", 0},
    {ESC "{PRINTLISTTEXT:", "PrintListText", 0},
};

#undef ESC
#undef B1

// Six single-byte rows of type 3, added by ChceckT602SpecCodes and not by DefaultPrintCodes. Their
// codes are raw bytes, so MakeRow gets visualCode false for them.
constexpr FactoryRow kT602Rows[] = {
    {"\x02", "T602 Tučné písmo zap/vyp", 3, "ChangeBoldOnOff", 0, 0, nullptr},
    {"\x0f", "T602 Dvojitá šířka zap/vyp", 3, "ChangeDoubleWidth", 0, 0, nullptr},
    {"\x13", "T602 Podšrtnuté písmo zap/vyp", 3, "ChangeUnderlineOnOff", 0, 0, nullptr},
    {"\x11", "T602 Písmo 17 znaků na palec", 3, "FontSize17CPI", 0, 0, nullptr},
    {"\x03", "T602 Zhuštěné řádkování 1/6 palce", 3, "LineHeight1/6", 0, 0, nullptr},
    {"\x14", "T602 Horní index zap/vyp", 3, "UpperIndexOnOff", 0, 0, nullptr},
};

// Converts one factory entry into the argument form of AddCode and ChceckCode; ActAddInfo stays
// empty. For the Epson "027 051" entry it yields that code's bytes, CharsAfterCode 1 and EndChar
// 0, which MatchCodeRow reads as a one-byte parameter.
TCodeRow MakeRow(const FactoryRow& f, bool visualCode) {
    TCodeRow row;
    row.Code = visualCode ? VisualCodeToCode(f.code) : std::string(f.code);
    // Name and comment become Windows-1250 here; the action name is copied unchanged.
    row.Name = Utf8ToAnsi(f.name);
    row.ControlCodeType = f.type;
    row.Action = f.action;
    // A null comment becomes an empty string rather than being passed to Utf8ToAnsi.
    row.Comment = f.comment ? Utf8ToAnsi(f.comment) : std::string();
    row.CharsAfterCode = f.charsAfter;
    row.EndChar = f.endChar;
    return row;
}

}  // namespace

// Discards every row already in the list, user rows included, and rebuilds the factory set:
// printer rows first, then command rows, then a sort. The T602 rows and the types of kBuiltIns are
// not used here, so every command row comes out with type 0.
void DefaultPrintCodes(TCodeList& list, bool ascending) {
    list.clear();
    // Only a capacity hint; the list still grows past it if more rows are added.
    list.reserve(FactoryCodeCount);
    for (const FactoryRow& f : kPrinterRows) AddCode(list, MakeRow(f, true));
    for (const FactoryRow& f : kCommandRows) AddCode(list, MakeRow(f, false));
    // After this stable sort, rows with equal VisualCode stay in array order; for example, the PCL
    // "026" row stays before the Epson "026" row.
    SortprintCodes(list, ascending);
}

// For each built-in it finds the kCommandRows source with the same code and action and passes a
// copy with the built-in's type to ChceckCode. New rows land at the end of the list in kBuiltIns
// order, and nothing sorts the list again, so they are tried after every row already present.
void ChceckSpecCodes(TCodeList& list) {
    for (const BuiltIn& b : kBuiltIns) {
        for (const FactoryRow& f : kCommandRows) {
            // Both the code and the action must be equal, byte for byte.
            if (f.code != b.code || std::string_view(f.action) != b.action) continue;
            TCodeRow row = MakeRow(f, false);
            // The type comes from kBuiltIns, so the first three entries serve only PCL and type-0
            // jobs.
            row.ControlCodeType = b.type;
            // The result is ignored. A row whose bytes and action are already present is not
            // added, whatever type the existing row has.
            ChceckCode(list, row);
            // Each code and action pair occurs once in kCommandRows, so the search stops at the
            // first hit.
            break;
        }
    }
}

void ChceckT602SpecCodes(TCodeList& list) {
    // Appends the T602 rows in table order, without sorting. A row is skipped when the list
    // already holds the same bytes and action under any type, and the existing row keeps its own
    // type.
    for (const FactoryRow& f : kT602Rows) ChceckCode(list, MakeRow(f, false));
}

}  // namespace sg
