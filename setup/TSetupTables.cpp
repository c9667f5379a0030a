/*
 * Moves the six record tables to and from the settings document and keeps the rules that link the
 * signing and auto-sign tables. LoadFrom fills each table and keeps the raw signing list in
 * LoadedSigning. StoreTo copies the rows back in their own order. KeepNewerSignPositions compares
 * against LoadedSigning, so it is meaningful only after LoadFrom.
 */
#include "setup/TSetupTables.h"

#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"

namespace sg {

void TSetupTables::LoadFrom(const TSettingsDocument& doc) {
    // Resetting the sort before Load makes the first row in the list's own order the current one,
    // because Load picks the first row of the view.
    Codes.ResetSort();
    Codes.Load(doc.CodeList);
    Paths.Load(doc.PathList);
    Pictures.Load(doc.PictureList);
    Texts.Load(doc.TextList);
    Signing.Load(doc.SigningList);
    LoadedSigning = doc.SigningList;
    AutoSignPaths.Load(doc.AutoSignPathList);
}

void TSetupTables::StoreTo(TSettingsDocument& doc) {
    Codes.ResetSort();
    doc.CodeList = Codes.Records();
    // The bytes derive from the visual code, as at loading.
    for (TCodeRec& rec : doc.CodeList) rec.Code.clear();
    doc.PathList = Paths.Records();
    doc.PictureList = Pictures.Records();
    doc.TextList = Texts.Records();
    doc.SigningList = Signing.Records();
    doc.AutoSignPathList = AutoSignPaths.Records();
}

void TSetupTables::SetCodeTypeFilter(int entry) {
    // Entries outside 1 to 5 become 0: entry 3 keeps codes of type 3 or 0, and entry 7 shows every
    // code.
    codeTypeFilter_ = entry >= 1 && entry <= 5 ? entry : 0;
    if (codeTypeFilter_ == 0) {
        Codes.SetFilter({});
        return;
    }
    const int type = codeTypeFilter_;
    Codes.SetFilter([type](const TCodeRec& rec) { return rec.ControlCodeType == type || rec.ControlCodeType == 0; });
}

void TSetupTables::RenameSignSetting(const std::string& oldName, const std::string& newName) {
    if (oldName.empty() || oldName == newName) return;
    for (int row = 0; row < AutoSignPaths.RecordCount(); ++row) {
        TAutoSignPathRec& rec = AutoSignPaths.MutableRecord(row);
        if (rec.SignSettingName == oldName) rec.SignSettingName = newName;
    }
    AutoSignPaths.Refresh();
}

std::vector<std::string> TSetupTables::OrphanedAutoSignPaths() const {
    std::vector<std::string> orphans;
    for (const TAutoSignPathRec& rec : AutoSignPaths.Records()) {
        if (rec.State <= 0) continue;
        bool found = false;
        // The name match is exact and case-sensitive, and a folder that matches no setting is
        // reported by its path.
        for (const TSigningRec& s : Signing.Records()) found = found || s.Name == rec.SignSettingName;
        if (!found) orphans.push_back(rec.Path);
    }
    return orphans;
}

TDefaultSignChoice TSetupTables::DefaultSignChoice(int keepId, const std::string& defaultName) const {
    TDefaultSignChoice choice;
    choice.Entries.emplace_back(Utf8ToAnsi("Nepodepisovat"), -1);
    // keep stays keepId unless keepId < -1; then it takes the ID of the first setting named
    // defaultName, ignoring case. Example: keepId -2, rows B (ID 7) and b (ID 9), defaultName b
    // gives keep 7 and Selected 1. With no match, Selected stays 0, the no-signing entry.
    int keep = keepId;
    for (int row = 0; row < Signing.RecordCount(); ++row) {
        choice.Entries.emplace_back(Signing.Record(row).Name, Signing.Id(row));
        if (keepId < -1 && keep < -1 && !defaultName.empty() &&
            SUpperCase(Signing.Record(row).Name) == SUpperCase(defaultName))
            keep = Signing.Id(row);
    }
    for (std::size_t i = 0; i < choice.Entries.size(); ++i)
        if (choice.Entries[i].second == keep) {
            choice.Selected = static_cast<int>(i);
            break;
        }
    return choice;
}

int TSetupTables::CountActiveAutoSignPaths() const {
    int count = 0;
    for (const TAutoSignPathRec& rec : AutoSignPaths.Records()) count += rec.State > 0 ? 1 : 0;
    return count;
}

void TSetupTables::KeepNewerSignPositions(TSigningList& list, const TSigningList& onDisk) const {
    const auto byName = [](const TSigningList& from, const std::string& name) -> const TSigningRec* {
        for (const TSigningRec& r : from)
            if (r.Name == name) return &r;
        return nullptr;
    };
    for (TSigningRec& rec : list) {
        const TSigningRec* loaded = byName(LoadedSigning, rec.Name);
        const TSigningRec* now = byName(onDisk, rec.Name);
        // Settings that are new, renamed or no longer in the file keep the position the list
        // holds.
        if (!loaded || !now) continue;
        // Load stores each record in its entering form, so an untouched position matches shown
        // rather than the raw loaded record.
        const TSigningRec shown = TRecordKind<TSigningRec>::Entering(*loaded);
        if (rec.SignPosition != shown.SignPosition || rec.LeftMargin != shown.LeftMargin ||
            rec.BottomMargin != shown.BottomMargin)
            continue;
        rec.SignPosition = now->SignPosition;
        rec.LeftMargin = now->LeftMargin;
        rec.BottomMargin = now->BottomMargin;
    }
}

}  // namespace sg
