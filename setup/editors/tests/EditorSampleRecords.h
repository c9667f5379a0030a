#pragma once

// The records the editors' gallery and end-to-end tests fill their editors with: a firm's stamp,
// a "paid" text, a signing setting and a folder signed on its own. Each test sets what is its
// own on top (more).

#include "settings/TAutoSignPathRec.h"
#include "settings/TPictureRec.h"
#include "settings/TSigningRec.h"
#include "settings/TTextRec.h"
#include "setup/editors/TfrmSigningSettingEdit.h"
#include "setup/editors/tests/EditorTestFiles.h"

#include <string>

namespace sg::test {

// 25 x 13 mm at 150, 260 mm from the page's corner.
template <class TMore>
TPictureRec StampPicture(const std::string& fileName, TMore more) {
    return Make<TPictureRec>([&](TPictureRec& r) {
        r.FileName = fileName;
        r.PositionType = 1;
        r.PositionX = 150;
        r.PositionY = 260;
        r.SizeType = 1;
        r.SizeWidth = 25;
        r.SizeHeight = 13;
        more(r);
    });
}

// 60 mm wide, printed after the total's line.
template <class TMore>
TTextRec PaidText(TMore more) {
    return Make<TTextRec>([&](TTextRec& r) {
        r.PositionType = 2;
        r.SizeWidth = 60;
        r.FontAttributes = 2;
        r.AutomatPrintText = 3;
        r.AutomatPrintTextAfterText = U("Celkem k úhradě");
        more(r);
    });
}

// Signed with a time stamp of the first server, the signature on page 1 at position 4.
template <class TMore>
TSigningRec AccountantSigning(TMore more) {
    return Make<TSigningRec>([&](TSigningRec& r) {
        r.DoSignType = 1;
        r.NeedTSAServer = true;
        r.SignOnPage = 1;
        r.SignPosition = 4;
        r.ContactInfo = "ucetni@firma.cz";
        r.Location = "Brno";
        r.TSAServerHTTP = DefaultTsaServers().front();
        more(r);
    });
}

// Active, the signed files moved into "podepsane".
template <class TMore>
TAutoSignPathRec SignedFolder(const std::string& path, const std::string& setting, TMore more) {
    return Make<TAutoSignPathRec>([&](TAutoSignPathRec& r) {
        r.Path = path;
        r.State = 1;
        r.DirectoryAfterSign = "podepsane";
        r.SignSettingName = setting;
        more(r);
    });
}

}  // namespace sg::test
