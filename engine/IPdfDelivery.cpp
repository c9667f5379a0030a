/*
 * Provides the fallback PDF delivery that refuses every request. Each of the four operations
 * throws a DeliveryUnavailableError that names the operation, with the text converted to the
 * Windows code page, and one static instance serves every caller.
 */
#include "engine/IPdfDelivery.h"

#include "base/text/Ansi.h"
#include "engine/DeliveryUnavailableError.h"

namespace sg {

namespace {

class TUnavailablePdfDelivery final : public IPdfDelivery {
public:
    bool SaveDialog(TPrintObject&, const TDialogRequest&, bool&, bool&) override {
        Fail("Dialog pro uložení PDF souboru");
    }
    void SendMail(TPrintObject&, const TMail&) override { Fail("Odeslání PDF souboru mailem"); }
    bool Sign(TPrintObject&, const std::string&, const std::string&, int, int, bool) override {
        Fail("Podepsání PDF souboru");
    }
    void Show(TPrintObject&, const std::string&, const std::string&) override { Fail("Zobrazení PDF souboru"); }

private:
    // Being [[noreturn]] lets the bool-returning overrides end in this call without a return
    // statement.
    [[noreturn]] static void Fail(const char* what) {
        throw DeliveryUnavailableError(Utf8ToAnsi(what) + Utf8ToAnsi(" zatím není k dispozici"));
    }
};

}  // namespace

IPdfDelivery& UnavailablePdfDelivery() {
    static TUnavailablePdfDelivery delivery;
    return delivery;
}

}  // namespace sg
