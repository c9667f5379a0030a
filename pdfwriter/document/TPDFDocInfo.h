#pragma once

#include <string>

#include "pdfwriter/document/TPDFEnvironment.h"

namespace sg {

// The document information dictionary. Texts are Windows-1250, like all text in the system.
class TPDFDocInfo {
public:
    std::string Author = "Windows 9x/NT/2000/XP User";
    std::string Creator = "Quillpage program";
    std::string Keywords = "Quillpage";
    std::string Subject = "None";
    std::string Title = "No Title";
    TPDFDateTime CreationDate;

    // Every file names the writer itself as its producer; there is no setter.
    static const char* Producer() { return "Quillpage 3.x"; }
};

}  // namespace sg
