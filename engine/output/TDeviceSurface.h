#pragma once

#include "engine/IPageSurface.h"

namespace sg {

class TDeviceOutput;
class TPrintObject;

// The page engine's surface over the real output devices: the pages of the printer or of the
// internal PDF writer that the job's TDeviceOutput holds. A change asked for in mid-job is taken
// by the PDF writer on its page where it can (orientation, paper); anything else ends the
// document so far (or drops it when it holds nothing) and starts a new one with the job's page
// setup as the change leaves it.
class TDeviceSurface : public IPageSurface {
public:
    TDeviceSurface(TPrintObject& job, TDeviceOutput& output) : job_(job), output_(output) {}

    TCanvas& Canvas() override;
    void NewSheet() override;
    bool IsPdf() const override;
    bool IsLandscape() const override;
    std::optional<std::string> FindPrinter(const std::string& name) override;
    bool ChangeOutput(const TOutputChange& change, bool printedSomething) override;

private:
    bool TakeOnPdfPage(const TOutputChange& change);
    void Restart(const TOutputChange& change);

    TPrintObject& job_;
    TDeviceOutput& output_;
};

// The internal PDF writer's page code of a paper name ("A4", "A3", "Letter"); zero for any other
// name. A printer's paper of that name is looked up among the papers the printer has.
int PdfPageFormatOfPaper(const std::string& paper);

}  // namespace sg
