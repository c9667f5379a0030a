#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sg {

// The text of a content stream as it grows: one byte buffer, numbers written in place without
// allocation, every line ended by CR LF.
class TPDFContent {
public:
    // The number in the short form ("0.##") or the long form ("0.#####"), then a blank.
    void Number(double value, bool longForm = false);
    // A whole number, then a blank.
    void Integer(std::int64_t value);
    // The operator and the line end: "m" after "10 20 " makes the line "10 20 m".
    void Operator(std::string_view op);
    // A whole line (the line end is added).
    void Line(std::string_view text);
    // Bytes as they are, without a line end.
    void Raw(std::string_view text) { text_.append(text); }
    // Bytes as a literal string ("(...)", see AppendPDFLiteral), without a line end.
    void Literal(std::string_view bytes);
    // Room for at most size bytes at the end, to be written through the pointer returned; Shorten
    // then ends the text where the writing ended. Nothing else is written in between.
    char* Extend(std::size_t size) {
        const std::size_t at = text_.size();
        text_.resize(at + size);
        return text_.data() + at;
    }
    void Shorten(const char* end) { text_.resize(static_cast<std::size_t>(end - text_.data())); }

    const std::string& Text() const { return text_; }
    bool Empty() const { return text_.empty(); }
    std::size_t Size() const { return text_.size(); }
    // Hands the text over and leaves the content empty.
    std::string Take();
    void Clear() { text_.clear(); }
    // Gives the memory back (after a page is written).
    void Release();

private:
    std::string text_;
};

}  // namespace sg
