#pragma once

#include <QValidator>

namespace sg {

// Refuses input holding a character that Windows-1250 cannot hold: the settings and the print
// data are Windows-1250, and such a character would otherwise become "?" on the way there.
class TAnsiValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};

// Whether every character of the text has a Windows-1250 code.
bool FitsAnsi(const QString& text);

}  // namespace sg
