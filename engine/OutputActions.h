#pragma once

#include <string>
#include <string_view>

namespace sg {

class TPageEngine;
class TPrintObject;

// The actions of the print data that record requests for the finished PDF or change the output
// in mid-job (into a PDF, onto another printer, orientation, paper, duplex).

// Answers false when the action is none of these.
bool ExecuteOutputAction(TPageEngine& page, const std::string& action, const std::string& param, double value);

// A text of the print data (a mail field, a PDF name) in the Windows code page, as every text of
// a job: read in the data's code page. A code page without a table leaves it as it is.
std::string DataText(std::string_view text, int codePage);

// MailBody from the data's text: "#RIGHTBRACE#" is "}", then "#CRLF#", "#CR#" and "#LF#" the line
// ends.
void SetMailBody(TPrintObject& job, std::string_view text);

// A PDF file name asked for by the print data (Windows-1250, see DataText), its blanks around
// trimmed; one whose last part
// (behind the last "/", "\" or ":") is empty or dots alone names no file and is empty. A folder
// part stays as the data gave it: the finishing keeps it below the PDF folder as far as it is
// relative and drops the rest (ConfinedDataName), so the data never reach outside that folder.
std::string PdfNameFromData(std::string_view name);

}  // namespace sg
