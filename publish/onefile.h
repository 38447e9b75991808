// A published folder as one HTML file: its scripts and style inline (allowed by their digests
// in the page's policy), its pictures and sounds as data. No Qt.
#pragma once

#include <string>

namespace vemo {

class OutFolder;

// Why a page is not made one file: larger than max_bytes.
std::string OneFileTooLargeText(long long max_bytes);
// The page of the folder as one file, in *html; false with the reason when it would be larger
// than max_bytes or a file cannot be read.
bool OneFilePage(const OutFolder& folder, long long max_bytes, std::string* html,
                 std::string* error);

}  // namespace vemo
