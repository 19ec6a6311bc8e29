#pragma once
// The colours of a card's verdict, the same in the readout panel and the status bar.

#include <QColor>

namespace kestrelon::ui {

inline QColor goodVerdictColour() { return QColor(0, 128, 0); }
inline QColor badVerdictColour() { return QColor(200, 0, 0); }

}  // namespace kestrelon::ui
