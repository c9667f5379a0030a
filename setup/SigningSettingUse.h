#pragma once

#include "settings/TAutoSignPathRec.h"
#include "setup/IRecordDataSet.h"

#include <string>
#include <vector>

namespace sg {

// The auto-sign folders (their "Path" texts, in table order) that sign by the signing setting of
// this name. Names match as the monitor matches them: blanks at the ends and letter case aside.
std::vector<std::string> AutoSignFoldersUsing(const std::string& settingName,
                                              const IRecordDataSet<TAutoSignPathRec>& autoSignTable);

// The question before a signing setting is deleted while auto-sign folders still name it; ""
// when none does. Windows-1250.
std::string DeleteSigningSettingQuestion(const std::string& settingName,
                                         const IRecordDataSet<TAutoSignPathRec>& autoSignTable);

}  // namespace sg
