#include "base/Format.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/EngineNumbers.h"
#include "engine/IPageSurface.h"
#include "engine/PageMetrics.h"
#include "engine/PageStamps.h"
#include "engine/TPageEngine.h"
#include "engine/input/CommandParams.h"
#include "engine/pictures/BarcodeEncoders.h"
#include "engine/stamps/TStampPen.h"
#include "platform/metafile/TCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sg {

namespace {

// Wide elements of two-width codes are two and a half narrow ones: the symbology standards want
// more than 2.2 for narrow elements below half a millimetre, and readers fail on 2 at low
// resolutions. MSI's wide elements are two modules by its own definition.
constexpr double kRatio = 2.5;
constexpr double kMsiRatio = 2;
// Without a wanted width a module is a third of a millimetre, the nominal size of EAN: a module
// of one device pixel would make a symbol no scanner reads.
constexpr double kDefaultModuleMm = 0.33;
constexpr double kDefaultHeightMm = 20;
// The human-readable line is at most this tall, and at most a quarter of the bars.
constexpr double kTextHeightMm = 3;
// POSTNET's short bars reach this part of the height.
constexpr double kShortBar = 0.4;

struct TBarcodeRequest {
    std::string data;
    TBarcodeType type = TBarcodeType::bcCodeEAN13;
    double widthMm = 0;  // 0: from the modules
    double heightMm = kDefaultHeightMm;
    bool showType = false, showCode = false, check = false, textOut = false, inlineUp = false;
    std::optional<double> xMm, yMm;
    bool atCursor = true;
    double angle = 0;  // degrees, clockwise on the page
};

TBarcodeRequest ParseRequest(std::string_view command) {
    std::string text = STrim(command);
    // An empty first field (the text begins with a separator) drops that separator.
    if (!text.empty() && SEmpty(GetParam(text, 1, 1))) text.erase(0, 1);
    TBarcodeRequest r;
    r.data = STrim(GetParam(text, 1, 1));
    r.type = BarcodeTypeFromWords(SUpper(GetParam(text, 2, 1)));
    const auto real = [&text](int n, const char* what) -> std::optional<double> {
        if (!HasParam(text, n, 1)) return std::nullopt;
        const auto value = GetParamReal(text, n, 1);
        if (!value) {
            throw BarcodeError(Format(Utf8ToAnsi("Hodnotu [%s] (%s) čárového kódu nelze převést na číslo.").c_str(),
                                      STrim(GetParam(text, n, 1)), Utf8ToAnsi(what)));
        }
        return value;
    };
    if (const auto w = real(3, "šířka")) r.widthMm = *w;
    if (const auto h = real(4, "výška")) r.heightMm = *h;
    const std::string options = SUpper(GetParam(text, 5, 1));
    r.showType = options.find("TYPE") != std::string::npos;
    r.showCode = options.find("CODE") != std::string::npos;
    r.check = options.find("CHECK") != std::string::npos;
    r.textOut = options.find("OUT") != std::string::npos;
    r.inlineUp = options.find("INLINE") != std::string::npos;
    r.atCursor = !HasParam(text, 6, 1) && !HasParam(text, 7, 1);
    r.xMm = real(6, "x");
    r.yMm = real(7, "y");
    if (const auto a = real(8, "úhel")) r.angle = *a;

    const auto within = [](double v, double low, double high) { return v >= low && v <= high; };
    if (!within(r.widthMm, 0, kMaxStampMm) || !within(r.heightMm, 0.1, kMaxStampMm) ||
        !within(r.xMm.value_or(0), -kMaxStampMm, kMaxStampMm) ||
        !within(r.yMm.value_or(0), -kMaxStampMm, kMaxStampMm) || !within(r.angle, -36000, 36000)) {
        throw BarcodeError(Format(Utf8ToAnsi("Rozměry, poloha nebo úhel čárového kódu [%s] jsou mimo rozsah.").c_str(),
                                  std::string(command)));
    }
    return r;
}

}  // namespace

void PrintBarcode(TPageEngine& page, std::string_view command) {
    const TBarcodeRequest r = ParseRequest(command);
    const TBarcodeSymbol symbol = EncodeBarcode(r.type, r.data, r.check);

    TCanvas& canvas = page.Canvas();
    const double kx = KoefX(canvas.PixelsPerInchX());
    const double ky = KoefY(canvas.PixelsPerInchY());
    const double ratio = r.type == TBarcodeType::bcCodeMSI ? kMsiRatio : kRatio;
    const double modules = SymbolModules(symbol, ratio);
    const double module = r.widthMm > 0 ? kx * r.widthMm / modules : kx * kDefaultModuleMm;
    const double height = ky * r.heightMm;

    std::string caption;
    if (r.showType) caption = BarcodeTypeName(r.type);
    if (r.showCode) caption += (caption.empty() ? "" : " ") + symbol.Text;
    const int textHeight = caption.empty() ? 0 : std::max(1, TruncCoordinate(std::min(ky * kTextHeightMm, height / 4)));
    // The line stands under the bars: inside the height, or below it with "OUT".
    const double barHeight = r.textOut ? height : height - textHeight;

    // The place of the symbol's unturned top-left corner.
    const bool pdf = page.Surface().IsPdf();
    double left = page.CursorX, top = page.CursorY;
    if (!r.atCursor) {
        left = r.xMm ? TruncCoordinate(kx * *r.xMm) + (pdf ? page.PdfLeftSpace : 0) : 0;
        top = r.yMm ? TruncCoordinate(ky * *r.yMm) + (pdf ? page.PdfTopSpace : 0) : 0;
    }
    if (r.inlineUp) top -= page.LineHeight;

    // The box that is turned holds the caption too, wherever it stands, so that a turned code
    // with its caption still starts at its x and y.
    page.BeginDrawing();
    TStampPen pen(canvas, left, top, module * modules, barHeight + textHeight, r.angle);
    double x = 0;
    for (const TBarElement& e : symbol.Elements) {
        const double w = module * (e.Wide ? ratio : e.Modules);
        if (e.Bar) pen.Bar(x, e.Short ? barHeight * (1 - kShortBar) : 0, x + w, barHeight);
        x += w;
    }
    if (!caption.empty()) pen.Caption(caption, module * modules / 2, barHeight, textHeight);
    pen.Finish();
    page.CountDrawn(1);
}

}  // namespace sg
