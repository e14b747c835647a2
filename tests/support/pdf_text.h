// The text of a PDF file, page by page, as pdftotext (poppler-utils) extracts it.
#pragma once

#include <string>
#include <vector>

namespace tamtest
{
// One string per page, lines kept in their layout; empty when the file cannot be read.
std::vector<std::string> pdf_pages(const std::string& pdfPath);
// The page's lines with trailing blanks removed.
std::vector<std::string> page_lines(const std::string& page);
// The document's title as pdfinfo (poppler-utils) reads it; empty when it has none or the file
// cannot be read.
std::string pdf_title(const std::string& pdfPath);
// Renders one page (1-based) to a PNG file next to `pngBase` ("base.png"); false on failure.
bool pdf_page_png(const std::string& pdfPath, int page, const std::string& pngBase);
} // namespace tamtest
