#pragma once

#include <bitset>
#include <initializer_list>
#include <string_view>

namespace sg {

// A set of bytes, such as the delimiters of a record ("#", or ",;").
class TCharSet {
public:
    TCharSet() = default;
    TCharSet(std::initializer_list<char> chars) {
        for (char c : chars) Include(c);
    }
    // Every byte of the text.
    explicit TCharSet(std::string_view chars) {
        for (char c : chars) Include(c);
    }

    bool Contains(char c) const { return bits_.test(Index(c)); }
    TCharSet& Include(char c) {
        bits_.set(Index(c));
        return *this;
    }
    TCharSet& Exclude(char c) {
        bits_.reset(Index(c));
        return *this;
    }
    bool Empty() const { return bits_.none(); }

    friend bool operator==(const TCharSet&, const TCharSet&) = default;

private:
    static size_t Index(char c) { return static_cast<unsigned char>(c); }

    std::bitset<256> bits_;
};

}  // namespace sg
