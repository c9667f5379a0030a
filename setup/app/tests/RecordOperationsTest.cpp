#include "setup/app/RecordOperations.h"

#include "base/text/Ansi.h"
#include "setup/SetupError.h"
#include "setup/TSetupTables.h"
#include "setup/app/tests/SetupUiScript.h"
#include "setup/editors/TRecordEditorForm.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

// An editor of print folders as the real ones behave: reads the current row unless new, stores
// its folder into the current row.
class FolderEditor : public TRecordEditorForm {
public:
    FolderEditor() : TRecordEditorForm(nullptr, QStringLiteral("Adresář"), 2) {}
    std::string Folder;
    std::string Loaded;
    bool Validate() override { return true; }
    void LoadFromDataSet(IRecordDataSet<TPathRec>* rows) {
        if (Mode != mdNew) Loaded = rows->Record(rows->CurrentRow()).Path;
    }
    void SaveToDataSet(IRecordDataSet<TPathRec>* rows) {
        TPathRec rec = rows->Record(rows->CurrentRow());
        rec.Path = Folder;
        rows->PostCurrent(rec);
    }
};

TEST(RecordOperations, NewEditCopyAndAStoreThatFails) {
    test::EnsureOffscreenApplication();
    SetupUiScript ui;
    bool ok = true;
    ui.OnModal = [&](QDialog& d) { ok ? d.accept() : d.reject(); };
    TPathTable table;
    FolderEditor editor;

    EXPECT_FALSE(EditRecord(table, editor, 1, 0));  // nothing to edit yet
    editor.Folder = "/srv/a";
    ASSERT_TRUE(EditRecord(table, editor, 0, table.NextFreeId()));
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.Record(0).FileSpec, "*.txt");  // the new row's defaults under the editor's values
    EXPECT_EQ(table.Id(0), 1);

    editor.Folder = "/srv/b";
    ASSERT_TRUE(EditRecord(table, editor, 2, table.NextFreeId()));
    EXPECT_EQ(editor.Loaded, "/srv/a");  // a copy starts from the current row
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.Id(1), 2);
    EXPECT_EQ(table.CurrentRow(), 1);

    ok = false;  // Storno changes nothing
    EXPECT_FALSE(EditRecord(table, editor, 1, 0));
    ok = true;

    // A store that fails: the new row goes again, the user is told, the current row comes back.
    editor.Folder = "";
    EXPECT_FALSE(EditRecord(table, editor, 0, table.NextFreeId()));
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.CurrentRow(), 1);
    ASSERT_FALSE(ui.Questions.empty());
    EXPECT_NE(ui.Questions.back().find(Utf8ToAnsi("musí být vyplněno")), std::string::npos) << ui.Questions.back();
}

}  // namespace
}  // namespace sg
