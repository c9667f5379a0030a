/*
 * Finds the auto-sign folders that name a signing setting and builds the delete question from
 * them. Both functions walk the auto-sign table in row order through IRecordDataSet, and they
 * match names after trimming and upper-casing each side.
 */
#include "setup/SigningSettingUse.h"

#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"

namespace sg {

std::vector<std::string> AutoSignFoldersUsing(const std::string& settingName,
                                              const IRecordDataSet<TAutoSignPathRec>& autoSignTable) {
    std::vector<std::string> folders;
    const std::string wanted = SUpperCase(STrim(settingName));
    // A blank setting name matches nothing, so folders whose setting name is empty never make a
    // setting look in use.
    if (wanted.empty()) return folders;
    for (int row = 0; row < autoSignTable.RecordCount(); ++row) {
        const TAutoSignPathRec& rec = autoSignTable.Record(row);
        if (SUpperCase(STrim(rec.SignSettingName)) == wanted) folders.push_back(rec.Path);
    }
    return folders;
}

std::string DeleteSigningSettingQuestion(const std::string& settingName,
                                         const IRecordDataSet<TAutoSignPathRec>& autoSignTable) {
    const std::vector<std::string> folders = AutoSignFoldersUsing(settingName, autoSignTable);
    if (folders.empty()) return {};
    std::string text = Utf8ToAnsi("Podle nastavení [") + settingName +
                       Utf8ToAnsi("] se automaticky podepisují PDF soubory v adresářích:");
    // At most nine folders are listed, each on its own indented CRLF line; with twelve folders the
    // question shows nine and then "...".
    for (std::size_t i = 0; i < folders.size() && i < 9; ++i) text += "\r\n          " + folders[i];
    if (folders.size() > 9) text += "\r\n          ...";
    text += Utf8ToAnsi("\r\nPo vymazání nastavení se v nich podepisovat nebude.\r\nOpravdu nastavení vymazat?");
    return text;
}

}  // namespace sg
