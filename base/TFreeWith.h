#pragma once

namespace sg {

// The deleter of a std::unique_ptr that holds an object of a C library: Free is the library's own
// function for it (std::unique_ptr<FcPattern, TFreeWith<FcPatternDestroy>>).
template <auto Free>
struct TFreeWith {
    template <typename T>
    void operator()(T* p) const {
        Free(p);
    }
};

}  // namespace sg
