#pragma once

#include "engine/TPrintObject.h"
#include "settings/TPathRec.h"

#include <string>

namespace sg {

// How the monitor and Jobfeed print one spool file: the folder's code page, control-code type and
// copies go to the engine, then PrintFile runs once per copy, and again (with the wait window)
// while a delivery dialog asks for the PDF to be made anew. An exception is reported as
// "Chyba při tisku souboru [%s]" and counts as a failure. Copies are for paper: a job that went
// into a PDF is made once. checked: the file the caller checked, which every run must find under
// the name (see TPrintObject::PrintFile). True when the file may be deleted.
bool PrintSpoolFile(TPrintObject& engine, const std::string& fileName, const TPathRec* path, bool forcePdf,
                    const TFileIdentity& checked = {});

}  // namespace sg
