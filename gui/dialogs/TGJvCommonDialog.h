#pragma once

namespace sg {

// The base of the dialog components: one modal run that answers whether the user chose.
class TGJvCommonDialog {
public:
    virtual ~TGJvCommonDialog() = default;
    virtual bool Execute() = 0;
};

}  // namespace sg
