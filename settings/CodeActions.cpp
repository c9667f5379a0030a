/*
 * Keeps the table of print-code actions, each an internal name paired with a Czech description,
 * and the lookups between the two forms. The descriptions are stored as UTF-8. On the first lookup
 * they are converted once with Utf8ToAnsi into a cached pair of parallel vectors. Lists are filled
 * with the converted texts, and a chosen text is mapped back to its name by its position.
 * IsCodeAction checks names against the raw table, and IsTextAction checks them against a separate
 * list of names.
 */
#include "settings/CodeActions.h"

#include "base/text/Ansi.h"

#include <array>

namespace sg {
namespace {

struct ActionText {
    const char* name;
    const char* description;  // UTF-8
};

// An entry's position ties its name to its description. The converted tables keep this order, so
// descriptions[i] belongs to names[i]. The order here is also the order in which lists show the
// descriptions.
constexpr std::array<ActionText, CodeActionCount> kActions = {{
    {"NoAction", "Žádná akce"},
    {"FontSize10CPI", "Nastav velikost písma 10 CPI (Normální)"},
    {"FontSize12CPI", "Nastav velikost písma 12 CPI (Elite)"},
    {"FontSize15CPI", "Nastav velikost písma 15 CPI"},
    {"FontSize17CPI", "Nastav velikost písma 17 CPI (Condensed)"},
    {"FontSize20CPI", "Nastav velikost písma 20 CPI"},
    {"FontSize23CPI", "Nastav velikost písma 23 CPI"},
    {"10CPI+RESET", "Po resetu fontu nastav písmo 10 CPI (Normální)"},
    {"10CPI+RESETWIDTH", "Nastav velikost písma 10 CPI + zruš dvojitou šířku"},
    {"12CPI+RESETWIDTH", "Nastav velikost písma 12 CPI + zruš dvojitou šířku"},
    {"15CPI+RESETWIDTH", "Nastav velikost písma 15 CPI + zruš dvojitou šířku"},
    {"17CPI+RESETWIDTH", "Nastav velikost písma 17 CPI + zruš dvojitou šířku"},
    {"20CPI+RESETWIDTH", "Nastav velikost písma 20 CPI + zruš dvojitou šířku"},
    {"CondensedOn", "Zapni kondenzované písmo)"},
    {"CondensedOff", "Vypni kondenzované písmo)"},
    {"FontBoldOn", "Zapni tučné písmo (Bold On)"},
    {"FontBoldOff", "Vypni tučné písmo (Bold Off)"},
    {"FontUnderlineOn", "Zapni podškrtnutí písma (Underline On)"},
    {"FontUnderlineOff", "Vypni podškrtnutí písma (Underline Off)"},
    {"FontItalicOn", "Zapni písmo Italic (Italic On)"},
    {"FontItalicOff", "Vypni písmo italic (Italic Off)"},
    {"LineHeight1/24", "Nastav řádkování na 1/24 palce"},
    {"LineHeight1/12", "Nastav řádkování na 1/12 palce"},
    {"LineHeight1/8", "Nastav řádkování na 1/8 palce"},
    {"LineHeight1/6", "Nastav řádkování na 1/6 palce"},
    {"LineHeight1/4", "Nastav řádkování na 1/4 palce"},
    {"LineHeight7/72", "Řádkování 7/72"},
    {"LineHeightN/180", "Řádkování n/180"},
    {"LineHeightN/60", "Řádkování n/60"},
    {"LineHeightN/360", "Řádkování n/360"},
    {"PaperPortrait", "Nastavení papíru svisle (Portrait)"},
    {"PaperLandscape", "Nastavení papíru vodorovně (Landscape)"},
    {"InpCode895", "Vstupní soubor je v diakritice Kamenických (895)"},
    {"InpCode852", "Vstupní soubor je v diakritice LatinII (852)"},
    {"DoubleWidthOn", "Zapni dvojitou šířku písma"},
    {"DoubleWidthOff", "Vypni dvojitou šířku písma"},
    {"DoubleHeightOn", "Zapni dvojitou výšku písma"},
    {"DoubleHeightOff", "Vypni dvojitou výšku písma"},
    {"Reset", "Reset"},
    {"Copies", "Počet kopií"},
    {"CharsPerInch", "Počet znaků na palec"},
    {"LinesPerInch", "Počet řádků na palec"},
    {"ChangeBoldOnOff", "Zapnutí/vypnutí bold"},
    {"ChangeItalicOnOff", "Zapnutí/vypnutí italic"},
    {"Change17CPI10CPI", "Záměna fontu mezi 10CPI a 17CPI"},
    {"ChangeDoubleWidth", "Záměna dvojité a jednoduché šířky fontu"},
    {"ChangeDoubleSize", "Záměna dvojité a jednoduché velikosti fontu"},
    {"NewPage", "Nová stránka"},
    {"PrintPicture", "Tisk obrázku"},
    {"ChangeEliteOnOff", "Záměna fontu mezi 10CPI a 12CPI"},
    {"ChangeUnderlineOnOff", "Záměna fontu podškrtnutého a normálního"},
    {"SetTopMargin", "Nastavení horního okraje stránky"},
    {"SetLeftMargin", "Nastavení levého okraje stránky"},
    {"DecipointForwardY", "Vertikální mikroposuv"},
    {"ModeDuplexVertical", "Oboustranný tisk - vertikální vazba"},
    {"ModeDuplexHorizontal", "Oboustranný tisk - horizontální vazba"},
    {"ModeSimplex", "Jednostranný tisk"},
    {"PrintToPDFPrinter", "Tisk na PDF tiskárnu"},
    {"PrintToPDFPrintName", "Tisk na PDF tiskárnu s určením názvu souboru"},
    {"Mail", "Mailová adresa pro odeslání PDF souboru"},
    {"PDFOutFile", "Výstup do PDF se zadáním jména souboru"},
    {"PDFOutMail", "Výstup do mailu (příloha PDF) se zadáním mailu"},
    {"PDFOutView", "Zobrazení výstupního PDF v prohlížeči"},
    {"PDFOutForm", "Zobrazení formuláře pro uložení, odeslání PDF"},
    {"PDFOutViewOff", "Vypnutí zobrazení PDF v prohlížeči"},
    {"PDFFileName", "Jméno výstupního PDF souboru"},
    {"PaperFormatA4", "Formát strany A4"},
    {"PaperFormatA3", "Formát strany A3"},
    {"PaperFormatLetter", "Formát strany letter"},
    {"HorizontalPosition", "Horizontální pozice"},
    {"VerticalMotionIndex", "Vertical Motion Index (VMI)"},
    {"PageTopMargin", "Horní okraj strany (v řádcích)"},
    {"CodeMode", "Zpracovat sadu řídících kódů"},
    {"BarCode", "Čárový kód"},
    {"PDFSign", "Podpis PDF"},
    {"PrinterName", "Název tiskárny (příkaz uvést na začátku dokumentu)"},
    {"UpperIndexOnOff", "Horní index zapnout/vypnout"},
    {"UpperIndexOn", "Horní index zapnout"},
    {"DownIndexOn", "Dolní index zapnout"},
    {"IndexOff", "Horní a dolní index vypnout"},
    {"BitFont", "Bitové nastavení fontu"},
    {"QRCode", "QR kód"},
    {"ColorWhite", "Barva textu - bílá"},
    {"ColorBlack", "Barva textu - černá"},
    {"ColorPurple", "Barva textu - fialová"},
    {"ColorMagenta", "Barva textu - magenta"},
    {"ColorBlue", "Barva textu - modrá"},
    {"ColorYellow", "Barva textu - žlutá"},
    {"ColorRed", "Barva textu - červená"},
    {"ColorCyan", "Barva textu - tyrkysová"},
    {"ColorGreen", "Barva textu - zelená"},
    {"SetFont", "Zadat font jménem"},
    {"PrintText", "Tisk textu zadaného povelem"},
    {"PrintListText", "Tisk textu ze seznamu textů"},
}};

// One loop over kActions fills both vectors, so they have the same length and matching indices.
// TxtActionToAction and ActionToStrAction rely on this.
struct ActionTables {
    std::vector<std::string> names;
    std::vector<std::string> descriptions;  // Windows-1250
};

const ActionTables& Tables() {
    // The lambda runs once, on the first call of any lookup, and C++ runs such an initialisation
    // once even when first calls are concurrent. Every later call returns the same object, so the
    // reference that CodeActionNames hands out stays valid.
    static const ActionTables tables = [] {
        ActionTables t;
        for (const ActionText& a : kActions) {
            t.names.emplace_back(a.name);
            // The texts are converted here so that lookups compare against the text a list in that
            // code page hands back, not against UTF-8.
            t.descriptions.push_back(Utf8ToAnsi(a.description));
        }
        return t;
    }();
    return tables;
}

// Each of these names also appears in kActions. The 14 in the type must match the count of names
// listed.
constexpr std::array<std::string_view, 14> kTextActions = {
    "PrintPicture", "PrintToPDFPrintName", "Mail",        "CodeMode",
    "PDFOutFile",   "PDFOutMail",          "PDFFileName", "BarCode",
    "PDFSign",      "PrinterName",         "QRCode",      "SetFont",
    "PrintText",    "PrintListText",
};

}  // namespace

// The names come in table order, and the vector is returned by reference, not copied.
const std::vector<std::string>& CodeActionNames() { return Tables().names; }

// The list is replaced, not appended to, so its old entries are lost.
void LoadActionsToList(std::vector<std::string>& list) { list = Tables().descriptions; }

// Expects the converted text, as LoadActionsToList gives it; a UTF-8 description with diacritics
// does not match. The first equal entry wins, and an unknown text gives an empty string. Example:
// the converted "Počet kopií" gives "Copies".
std::string TxtActionToAction(std::string_view description) {
    const ActionTables& t = Tables();
    for (size_t i = 0; i < t.descriptions.size(); ++i)
        if (t.descriptions[i] == description) return t.names[i];
    return {};
}

// The reverse lookup is exact and case-sensitive: "Copies" gives the converted "Počet kopií",
// while "copies" gives an empty string.
std::string ActionToStrAction(std::string_view name) {
    const ActionTables& t = Tables();
    for (size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == name) return t.descriptions[i];
    return {};
}

// Reads kActions directly, so it neither builds nor needs the converted tables. The comparison is
// exact, so "reset" is not a code action.
bool IsCodeAction(std::string_view name) {
    for (const ActionText& a : kActions)
        if (name == a.name) return true;
    return false;
}

// Only exact matches against kTextActions count, so a name outside kActions is never a text
// action.
bool IsTextAction(std::string_view name) {
    for (std::string_view a : kTextActions)
        if (name == a) return true;
    return false;
}

}  // namespace sg
