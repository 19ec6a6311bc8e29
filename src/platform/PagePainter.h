#pragma once
// Draws a page model (reports/PageModel.h) on a paged device: a PDF file here, the chosen
// printer in the user interface. Only Qt Gui: kestrelon-cli writes PDF without a display.
// Face: DejaVu Sans Mono, the fixed-pitch Cyrillic face Debian ships (fonts-dejavu-core).

#include <string>

#include "reports/PageModel.h"

class QPagedPaintDevice;

namespace kestrelon {

inline constexpr const char* kListFontFamily = "DejaVu Sans Mono";

// Pages one by one on device (a new page before every page but the first). false when the
// device cannot be painted on (no printer, a file that cannot be written).
bool paintPages(const PageDocument& document, QPagedPaintDevice& device);

// A4 in the document's orientation. Needs a QGuiApplication. error: why it failed.
bool writePdf(const PageDocument& document, const std::string& path, std::string& error);

}  // namespace kestrelon
