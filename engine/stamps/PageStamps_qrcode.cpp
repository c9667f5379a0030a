/*
 * Encodes a command's text as a QR symbol with libqrencode and draws it as filled runs of dark
 * modules through TStampPen, followed by an optional framed caption. PrintQRCode parses and checks
 * the command. Encode then lets Payload choose the bytes and mode and returns the module grid
 * without the quiet zone. The grid plus the quiet zone is scaled into the requested square. Every
 * failure is thrown as QRCodeError through Fail.
 */
#include "base/Format.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/EngineNumbers.h"
#include "engine/IPageSurface.h"
#include "engine/PageMetrics.h"
#include "engine/PageStamps.h"
#include "engine/TPageEngine.h"
#include "engine/input/CommandParams.h"
#include "engine/pictures/QRCodeError.h"
#include "engine/stamps/TStampPen.h"
#include "platform/metafile/TCanvas.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

namespace sg {

namespace {

// The quiet zone around the symbol, in modules, as the QR standard asks.
constexpr int kQuietZone = 4;
// Without a size a module is half a millimetre: one device pixel would be unreadable.
constexpr double kDefaultModuleMm = 0.5;

enum class TQREncoding { Alphanumeric, Numeric, Iso88591, Utf8NoBom, Utf8, Default };

// The order matters: ALPHANUMERIC contains NUMERIC and UTF8NOBOM contains UTF8, so the longer word
// must be tested first or UTF8NOBOM would select Utf8. Unknown words give Default.
TQREncoding EncodingFromWords(const std::string& upper) {
    if (upper.find("ALPHANUMERIC") != std::string::npos) return TQREncoding::Alphanumeric;
    if (upper.find("NUMERIC") != std::string::npos) return TQREncoding::Numeric;
    if (upper.find("ISO88591") != std::string::npos) return TQREncoding::Iso88591;
    if (upper.find("UTF8NOBOM") != std::string::npos) return TQREncoding::Utf8NoBom;
    if (upper.find("UTF8") != std::string::npos) return TQREncoding::Utf8;
    return TQREncoding::Default;
}

// The format must hold exactly one %s for data; callers that have no data pass an empty string.
[[noreturn]] void Fail(const char* utf8Format, const std::string& data) {
    throw QRCodeError(Format(Utf8ToAnsi(utf8Format).c_str(), data));
}

// Windows-1250 text as ISO 8859-1 bytes; false when a character has no place there (č, ř, ...).
bool ToLatin1(const std::string& ansi, std::string& out) {
    // Code points up to 0xFF are the ISO 8859-1 byte values themselves, so é (U+00E9) becomes the
    // byte 0xE9. On false, out keeps the characters converted before the one that failed.
    out.clear();
    for (const char c : ansi) {
        const char16_t u = AnsiCharToUnicode(c);
        if (u > 0xFF) return false;
        out += static_cast<char>(u);
    }
    return true;
}

// The bytes and the mode the symbol carries. An error-correction level of L and no ECI header:
// what readers expect of plain byte data. Data that the default Latin-1 cannot hold goes as
// UTF-8 instead of losing its Czech letters; a forced Latin-1 or mode that the data does not
// fit is an error.
std::pair<std::string, QRencodeMode> Payload(const std::string& data, TQREncoding encoding) {
    std::string bytes;
    switch (encoding) {
    // Only the digits 0 to 9 pass. An empty text would also pass here, but Encode refuses it
    // first.
    case TQREncoding::Numeric:
        if (!std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            Fail("Text [%s] QR kódu nelze zakódovat v číselném režimu.", data);
        }
        return {data, QR_MODE_NUM};
    case TQREncoding::Alphanumeric: {
        // The QR alphanumeric set: lower-case letters fail, so "abc" must be given as "ABC".
        static const std::string kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
        if (data.find_first_not_of(kAlphabet) != std::string::npos) {
            Fail("Text [%s] QR kódu nelze zakódovat v alfanumerickém režimu.", data);
        }
        return {data, QR_MODE_AN};
    }
    case TQREncoding::Iso88591:
        if (!ToLatin1(data, bytes)) Fail("Text [%s] QR kódu nelze zakódovat v kódování ISO 8859-1.", data);
        return {bytes, QR_MODE_8};
    case TQREncoding::Default:
        // Latin-1 when every character fits, UTF-8 otherwise.
        if (ToLatin1(data, bytes)) return {bytes, QR_MODE_8};
        return {AnsiToUtf8(data), QR_MODE_8};
    case TQREncoding::Utf8NoBom:
        return {AnsiToUtf8(data), QR_MODE_8};
    case TQREncoding::Utf8:
        // Prepends the UTF-8 byte order mark, the only difference from Utf8NoBom.
        return {"\xEF\xBB\xBF" + AnsiToUtf8(data), QR_MODE_8};
    }
    return {bytes, QR_MODE_8};
}

// One deleter serves both unique_ptr types: overloading picks the free function by the pointer's
// type.
struct TQRFree {
    void operator()(QRinput* p) const { QRinput_free(p); }
    void operator()(QRcode* p) const { QRcode_free(p); }
};

// The symbol's modules without the quiet zone, row by row: true for dark.
std::vector<std::vector<bool>> Encode(const std::string& data, TQREncoding encoding) {
    if (data.empty()) Fail("Prázdný text nelze zakódovat QR kódem.%s", "");
    const auto [bytes, mode] = Payload(data, encoding);
    // Version 0 leaves libqrencode to choose the smallest symbol version that holds the data.
    std::unique_ptr<QRinput, TQRFree> input(QRinput_new2(0, QR_ECLEVEL_L));
    if (!input) throw QRCodeError(Utf8ToAnsi("Nedostatek paměti pro QR kód."));
    if (QRinput_append(input.get(), mode, static_cast<int>(bytes.size()),
                       reinterpret_cast<const unsigned char*>(bytes.data())) != 0) {
        Fail("Text [%s] QR kódu nelze zakódovat.", data);
    }
    // errno is cleared first, so that an ERANGE seen after a null result comes from this call;
    // libqrencode reports data too large for any version that way.
    errno = 0;
    std::unique_ptr<QRcode, TQRFree> code(QRcode_encodeInput(input.get()));
    if (!code) {
        if (errno == ERANGE) Fail("Text [%s] QR kódu je příliš dlouhý.", data);
        Fail("Text [%s] QR kódu nelze zakódovat.", data);
    }
    std::vector<std::vector<bool>> rows(static_cast<std::size_t>(code->width));
    for (int y = 0; y < code->width; ++y) {
        // code->data holds width * width bytes row by row; only bit 0 of each byte is the dark
        // flag, and the other bits carry libqrencode's own marks.
        for (int x = 0; x < code->width; ++x) rows[y].push_back((code->data[y * code->width + x] & 1) != 0);
    }
    return rows;
}

// The caption box under the symbol: a bold sans-serif line, shrunk until it fits between the
// quiet zones.
void DrawCaption(TPageEngine& page, const TRect& rect, double k, const std::string& caption) {
    // The symbol's rectangle is first outlined with a clear brush, inside its own save and
    // restore, so the clear brush does not carry into the text box.
    TCanvas& canvas = page.Canvas();
    const int level = canvas.SaveDC();
    canvas.SetBrush({.Style = TBrushStyle::Clear});
    canvas.Rectangle(rect);
    canvas.RestoreDC(level);

    const int keep = canvas.SaveDC();
    TLogFont font;
    font.FaceName = "Arial";
    font.Weight = 700;
    font.CharSet = 238;
    const int lineHeight = page.LineHeight;
    // A tenth of the symbol's height, but at most one and a half lines: for a symbol 400 pixels
    // tall and a line of 50, min(40, 75) = 40.
    font.Height = std::min(rect.Height() / 10, TruncCoordinate(1.5 * lineHeight));
    const int quiet = TruncCoordinate(kQuietZone * k);
    // The box spans the symbol minus both quiet zones, with two pixels of slack on each side, and
    // starts with zero height at the symbol's bottom edge.
    TRect box{rect.Left + quiet - 2, rect.Bottom, rect.Right - quiet + 2, rect.Bottom};
    canvas.SetFont(font);
    // Shrinks one pixel at a time until the text fits with two pixels of padding on each side; if
    // the height reaches zero, the font falls back to the page's line height (at least 1) and the
    // loop stops.
    while (font.Height > 0 && canvas.TextWidth(caption) > box.Width() - 4) {
        --font.Height;
        if (font.Height == 0) {
            font.Height = std::max(1, lineHeight);
            canvas.SetFont(font);
            break;
        }
        canvas.SetFont(font);
    }
    // The box is as tall as the letter N in the final font.
    box.Bottom = box.Top + canvas.TextHeight("N");
    const int width = canvas.TextWidth(caption);
    // A line narrower than the box shrinks the box to the text plus its padding, so the box keeps
    // its left edge.
    if (width < box.Width() - 4) box.Right = box.Left + width + 4;
    // Filled with the canvas's current brush before the text goes on it.
    canvas.FillRect(box);
    const int brushKept = canvas.SaveDC();
    // A clear brush, so TextOut paints no background over the filled box.
    canvas.SetBrush({.Style = TBrushStyle::Clear});
    canvas.TextOut(box.Left + 2, box.Top, caption);
    canvas.RestoreDC(brushKept);
    canvas.RestoreDC(keep);
}

}  // namespace

void PrintQRCode(TPageEngine& page, std::string_view command) {
    std::string text = STrim(command);
    // As with bar codes, an empty first field means the text begins with a separator, which is
    // dropped.
    if (!text.empty() && SEmpty(GetParam(text, 1, 2))) text.erase(0, 1);
    std::string data = STrim(GetParam(text, 1, 2));
    std::string caption = GetParam(text, 6, 2);
    // Data and caption are converted character by character with the page's ToWindows before
    // encoding, so Payload and ToLatin1 see Windows text.
    for (char& c : data) c = page.ToWindows(c);
    for (char& c : caption) c = page.ToWindows(c);
    const TQREncoding encoding = EncodingFromWords(SUpper(GetParam(text, 2, 2)));
    // A missing size is 0, which selects the default module size below.
    const double size = GetParamReal(text, 3, 2).value_or(0);
    const auto xMm = GetParamReal(text, 4, 2), yMm = GetParamReal(text, 5, 2);
    if (size < 0 || size > kMaxStampMm || std::fabs(xMm.value_or(0)) > kMaxStampMm ||
        std::fabs(yMm.value_or(0)) > kMaxStampMm) {
        Fail("Rozměr nebo poloha QR kódu [%s] jsou mimo rozsah.", std::string(command));
    }
    const auto modules = Encode(data, encoding);

    TCanvas& canvas = page.Canvas();
    const double kx = KoefX(canvas.PixelsPerInchX());
    const double ky = KoefY(canvas.PixelsPerInchY());
    const bool pdf = page.Surface().IsPdf();
    double x = page.CursorX, y = page.CursorY;
    // Each coordinate applies on its own: a given one is a page position with the PDF margin, and
    // a missing one keeps the cursor's.
    if (xMm) x = TruncCoordinate(kx * *xMm) + (pdf ? page.PdfLeftSpace : 0);
    if (yMm) y = TruncCoordinate(ky * *yMm) + (pdf ? page.PdfTopSpace : 0);

    // The grid plus four quiet modules on each side: a version 1 symbol of 21 modules gives n =
    // 29.
    const int n = static_cast<int>(modules.size()) + 2 * kQuietZone;
    // Without a size each module is half a millimetre, so 29 modules take 14.5 mm.
    const double w = size > 0 ? TruncCoordinate(kx * size) : kx * kDefaultModuleMm * n;
    const double h = size > 0 ? TruncCoordinate(ky * size) : ky * kDefaultModuleMm * n;
    // The smaller side sets the module size, so the square symbol fits inside both requested
    // lengths: with kx and ky at 10 pixels per millimetre and a size of 29, k is 290 / 29 = 10.
    const double k = (w < h ? w : h) / n;
    const TRect rect{TruncCoordinate(x), TruncCoordinate(y), TruncCoordinate(n * k + x), TruncCoordinate(n * k + y)};

    page.BeginDrawing();
    TStampPen pen(canvas, rect.Left, rect.Top, n * k, n * k, 0);
    for (std::size_t row = 0; row < modules.size(); ++row) {
        const double top = (kQuietZone + static_cast<double>(row)) * k;
        // Adjacent dark modules are merged into one bar, so no seams show between neighbours: a
        // row of dark, dark, light, dark gives bars over columns 0 to 2 and 3 to 4.
        for (std::size_t col = 0; col < modules[row].size();) {
            if (!modules[row][col]) {
                ++col;
                continue;
            }
            std::size_t end = col;
            while (end < modules[row].size() && modules[row][end]) ++end;
            pen.Bar((kQuietZone + static_cast<double>(col)) * k, top, (kQuietZone + static_cast<double>(end)) * k,
                    top + k);
            col = end;
        }
    }
    // The pen is finished before the caption, so DrawCaption works with the canvas state restored
    // and without the pen's sub-pixel transform.
    pen.Finish();
    if (!SEmpty(caption)) DrawCaption(page, rect, k, caption);
    page.CountDrawn(1);
}

}  // namespace sg
