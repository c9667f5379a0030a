#pragma once

#include "settings/TSettingsDocument.h"
#include "setup/TRecordTable.h"

#include <string>
#include <utility>
#include <vector>

namespace sg {

using TCodeTable = TRecordTable<TCodeRec>;
using TPathTable = TRecordTable<TPathRec>;
using TPictureTable = TRecordTable<TPictureRec>;
using TTextTable = TRecordTable<TTextRec>;
using TSigningTable = TRecordTable<TSigningRec>;
using TAutoSignPathTable = TRecordTable<TAutoSignPathRec>;

// The list "Výchozí nastavení pro podpis PDF:": "Nepodepisovat" (-1), then every signing setting's
// name with its "ID", and the entry to select.
struct TDefaultSignChoice {
    std::vector<std::pair<std::string, int>> Entries;
    int Selected = 0;
};

// The six record tables of the settings window, and what is done to them as a whole: the copies
// from the lists at loading and back into the lists at saving, the control-code filter, and the
// rules that tie the signing settings to the auto-sign folders.
struct TSetupTables {
    TCodeTable Codes;
    TPathTable Paths;
    TPictureTable Pictures;
    TTextTable Texts;
    TSigningTable Signing;
    TAutoSignPathTable AutoSignPaths;

    // List to table, for all six.
    void LoadFrom(const TSettingsDocument& doc);
    // Table to list, for all six: the rows in their own order (never the sorted or filtered one);
    // the code table's sort is reset first.
    void StoreTo(TSettingsDocument& doc);

    // "Zobrazit kódy:" entry 0 shows every code; entry n (1 to 5) the codes of type n and of type 0.
    void SetCodeTypeFilter(int entry);
    int CodeTypeFilter() const { return codeTypeFilter_; }

    // Auto-sign folders whose setting name is exactly oldName get newName.
    void RenameSignSetting(const std::string& oldName, const std::string& newName);
    // Active auto-sign folders (state above 0) that name no existing signing setting.
    std::vector<std::string> OrphanedAutoSignPaths() const;
    // The default-signing list: keeps the setting whose "ID" is keepId when it still exists;
    // without one (keepId < -1), the setting named defaultName without regard to case.
    TDefaultSignChoice DefaultSignChoice(int keepId, const std::string& defaultName) const;
    int CountActiveAutoSignPaths() const;

    // The engine stores a signing setting's position (SignPosition, LeftMargin, BottomMargin) in
    // the file while the window is open. For every setting whose position the user left as it was
    // loaded, the list takes the position the file holds now (onDisk), so a save keeps it.
    void KeepNewerSignPositions(TSigningList& list, const TSigningList& onDisk) const;

    // The signing settings as they were loaded.
    TSigningList LoadedSigning;

private:
    int codeTypeFilter_ = 0;
};

}  // namespace sg
