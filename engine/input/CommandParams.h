#pragma once

#include <string>
#include <string_view>

namespace sg {

// Word n (from 1) of the parameter of an embedded command (mail, PDF name, signing, printer):
// words are separated by ";", TAB or the byte 2, each separator ending one word, so an empty word
// keeps its place. Inside a word "#STREDNIK#" stands for ";" and "#RIGHTBRACE#" for "}". Empty
// when there is no such word.
std::string GetCommandParam(std::string_view param, int n);

}  // namespace sg
