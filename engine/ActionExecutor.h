#pragma once

#include "settings/TCodeRec.h"

#include <string>

namespace sg {

class TPageEngine;

// Runs the action of a control code that matched in the print data: pitch, font, spacing,
// position and page changes on the page engine, output changes, and the requests that PDF
// finishing carries out after the document closes. param is the code's parameter as the matcher
// cut it, value its number (-1 for a text that is no number). Actions that need a number do
// nothing unless it is above 0; every number is clamped before it becomes an integer. An action
// that fails throws; the matcher reports it and printing goes on.
void ExecuteAction(TPageEngine& page, const TCodeRec& row, const std::string& param, double value);

}  // namespace sg
