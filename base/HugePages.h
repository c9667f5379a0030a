#pragma once

#include <cstddef>
#include <string>

namespace sg {

// Memory for data of megabytes that is filled once and then read (a spool file read whole). Each
// small page of fresh memory costs a fault when it is first written, and in a virtual machine such
// a fault is dear: a report of 5 MB took 1,200 of them, more time than laying out its pages. The
// system can back such memory with huge pages (2 MiB, one fault each) when asked to; it is only a
// request, and without it the memory works the same.

// The size of a huge page.
inline constexpr std::size_t HugePageSize = std::size_t{2} << 20;

// Makes room in text for size bytes (text must be empty) and asks for huge pages under it: the
// capacity reaches a huge page further, so that every whole huge page from the first boundary in
// the text up to the end of the size bytes lies inside it and is asked for. Below one huge page
// it only reserves.
void ReserveInHugePages(std::string& text, std::size_t size);

}  // namespace sg
