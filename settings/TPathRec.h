#pragma once

#include <string>
#include <vector>

namespace sg {

// One watched print folder; its spool files arrive in the sub-folder "KTISKU/".
struct TPathRec {
    std::string Path;
    std::string FileSpec;     // masks separated by ";", for example "*.TXT"
    int CodePage = 0;         // 852, 895 or 1250
    int Status = 0;           // above 0: watched
    int ControlCodeType = 0;  // which code rows apply: 0 all, 1 PCL, 2 Epson, 3 to 5 user sets
    std::string Comment;
    std::string Printer;
    int PageOrientation = 0;  // 0 as the printer is set, 1 portrait, 2 landscape
    int PrinterPageFormat = 0;
    int PrinterBin = 0;
    int DuplexMode = 0;
    int Copies = 0;

    void Assign(const TPathRec& other) { *this = other; }
    bool operator==(const TPathRec&) const = default;
};

using TPathList = std::vector<TPathRec>;

}  // namespace sg
