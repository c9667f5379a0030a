#pragma once

#include <string_view>

namespace sg {

// The page and character engine as the job's line loop drives it: it lays the lines out on the
// canvas of the output, executes control codes and breaks pages.
class IPageEngine {
public:
    virtual ~IPageEngine() = default;

    // Resets cursor, counters and page state before the first line (and the font with resetFont).
    virtual void InitLayout(bool resetFont) = 0;
    // Prints one line as the line reader gave it.
    virtual void PrintLine(std::string_view line) = 0;
    // Glyphs and figures drawn in the document so far; 0 means the document is blank.
    virtual long long DocCharCount() const = 0;
    // Glyphs and figures drawn in the whole job, in every document the output was restarted into;
    // those of the document for an engine that never restarts it.
    virtual long long JobCharCount() const { return DocCharCount(); }
};

}  // namespace sg
